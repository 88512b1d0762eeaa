// The text rules of the conversations: markers by language, the answer's bracketed tag,
// placeholders, and the graph's shared lists.
#include <gtest/gtest.h>

#include "chat/dialogue_graph.h"

namespace pp {
namespace {

TEST(ChatWords, MarkersAreTheLanguagesOwnAndChineseUsesFullWidthBrackets) {
    struct Case {
        const char* code;
        const char* text;
        ChatEnding ending;
    } cases[] = {
        {"EN", "See you! (Win)", ChatEnding::Win},
        {"EN", "(Lost)", ChatEnding::Lose},
        {"EN", "(Win) and (Lost)", ChatEnding::Win}, // the win marker decides first
        {"EN", "(Sieg)", ChatEnding::None},
        {"DE", "Tschüss (Verloren)", ChatEnding::Lose},
        {"CN", "好的（获胜）", ChatEnding::Win},
        {"CN", "好的(获胜)", ChatEnding::None},
        {"RU", "(Вы выиграли)", ChatEnding::Win},
        {"XX", "(Win)", ChatEnding::Win}, // an unknown code plays in English
        {"", "(Lost)", ChatEnding::Lose},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.text);
        EXPECT_EQ(endingOf(c.text, chatWordsFor(c.code)), c.ending);
    }
}

TEST(ChatWords, OnlyTheSixteenCodesReachAFilePath) {
    EXPECT_EQ(safeLanguageCode("JP"), "JP");
    for (const char* bad : {"../../etc", "en", "", "EN/../..", "ZZ"})
        EXPECT_EQ(safeLanguageCode(bad), "EN") << bad;
}

TEST(AnswerText, OnlyAClosedBracketedSpanIsRemovedAndTheSpacesCloseUp) {
    struct Case {
        const char* label;
        const char* sent;
    } cases[] = {
        {"(Lie) I was at work", "I was at work"},
        {"Fine (Truth) really", "Fine really"},
        {"Fine  (Truth)\treally", "Fine really"},
        {"I was at work (Lie)", "I was at work"},
        {"Fine(Truth)really", "Finereally"}, // no space where none was
        {"(a) middle (b) end", "end"},       // first opening bracket through the last closing one
        {"(Lie)", ""},
        {"no tag", "no tag"},
        {"(unclosed and no end", "(unclosed and no end"},
        {") then (", ") then ("}, // the closing bracket comes before the opening one
    };
    for (const auto& c : cases)
        EXPECT_EQ(withoutBracketedSpan(c.label, "(", ")"), c.sent) << c.label;
    EXPECT_EQ(withoutBracketedSpan("（撒谎）我在上班", "（", "）"), "我在上班");
}

TEST(MarkerText, ARemovedMarkerLeavesNoDoubledLeadingOrTrailingSpace) {
    struct Case {
        const char* text;
        const char* shown;
        bool found;
    } cases[] = {
        {"See you! (Win)", "See you!", true},
        {"(Win) See you!", "See you!", true},
        {"See (Win) you!", "See you!", true},
        {"See (Win)  (Win) you!", "See you!", true},
        {"Bye!\n(Win)", "Bye!", true},
        {"Bye!\n(Win) Really.", "Bye!\nReally.", true}, // a line break stays one
        {"See you!(Win)", "See you!", true},
        {" (Win) ", "", true},
        {"See  you!", "See  you!", false}, // text without a marker is left as written
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(removeAll(text, "(Win)"), c.found) << c.text;
        EXPECT_EQ(text, c.shown) << c.text;
    }
}

TEST(Placeholders, FilledInListOrderEachSeeingWhatEarlierOnesLeft) {
    const std::vector<ExposedProperty> props = {
        {"Name", "[Pet]'s owner"}, {"Pet", "Rex"}, {"Late", "[Name]"}};
    EXPECT_EQ(processProperties("[Name] and [Pet]", props), "Rex's owner and Rex");
    // "Late" comes after "Name": the [Name] it brings in is not filled again
    EXPECT_EQ(processProperties("[Late]", props), "[Name]");
    EXPECT_EQ(processProperties("[Pet][Pet] [Unknown]", props), "RexRex [Unknown]");
}

TEST(DialogueContainer, ACopySharesItsListsAndTheFirstPropertyOfANameCounts) {
    DialogueContainer a;
    a.ExposedProperties->push_back({"Name", "Mia"});
    a.ExposedProperties->push_back({"Name", "Zoe"});
    a.CommentBlockData->push_back({});
    DialogueContainer b = a.Copy();
    b.DialogueNodeData->push_back({"hello", "Hi", "", {}});
    EXPECT_NE(a.node("hello"), nullptr);
    EXPECT_EQ(a.property("Name"), "Mia");
    EXPECT_TRUE(b.CommentBlockData->empty());
    EXPECT_FALSE(a.property("Objective"));
    EXPECT_EQ(ExposedProperty::CreateInstance().PropertyName, "New String");
}

} // namespace
} // namespace pp
