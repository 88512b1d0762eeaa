// The build tool and the checks `pocketphone validate` runs over the conversations.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "chat/chat_content.h"
#include "chat/dialogue_tools.h"
#include "core/language.h"

namespace pp::test {
namespace {

using nlohmann::json;

// Checks the path from conversation sources to stored graphs. A source is one graph.json plus a
// text file per language; buildDialogues turns it into a graph for each language, and the
// validators compare and inspect both sides. The tests start from a valid source in a temporary
// folder, damage one side and look for part of the expected message. Tests that read or alter a
// stored graph have to build first. The panel configuration is written before each test because
// photo indexes are checked against it.
struct Dialogues : ::testing::Test {
    TempDir content;
    void writeSource(const std::string& name, const json& graph) {
        content.write("dialogues/src/" + name + "/graph.json", graph.dump());
        for (std::string_view code : kLanguageCodes)
            content.write("dialogues/src/" + name + "/" + std::string(code) + ".json",
                          sourceTexts(std::string(code)).dump());
    }
    // A file that cannot be opened gives an empty string, which json::parse then rejects with an
    // exception, so a missing graph cannot pass as an empty one.
    std::string read(const std::string& rel) {
        std::ifstream in(content.path() / rel);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Matches part of a line, so a test depends neither on the order of the messages nor on their
    // full wording.
    static bool mentions(const std::vector<std::string>& lines, const std::string& what) {
        for (const auto& l : lines)
            if (l.find(what) != std::string::npos) return true;
        return false;
    }
    void SetUp() override { content.write("chat/panel.json", panelConfig(12)); }
};

TEST_F(Dialogues, TheBuildAddsEachLanguagesMarkersAndTagsAndWritesOnlyChanges) {
    writeSource("t", sourceGraph());
    auto first = buildDialogues(content.path());
    // The streamed front() is evaluated only when the assertion fails, so it is not called on an
    // empty list.
    ASSERT_TRUE(first.errors.empty()) << first.errors.front();
    const json cn = json::parse(read("dialogues/CN/t.json"));
    // The entry link takes index 0 and shifts the answers by one: source link 0 is stored at 1,
    // and source link 2 at 3.
    EXPECT_EQ(cn["NodeLinks"][0]["TargetNodeGUID"], "a"); // the entry link comes first
    EXPECT_EQ(cn["NodeLinks"][1]["PortName"], "（实话） answer 0 CN");
    // The third answer has no tag in the source, so no brackets are put before it.
    EXPECT_EQ(cn["NodeLinks"][3]["PortName"], "answer 2 CN");
    const json en = json::parse(read("dialogues/EN/t.json"));
    EXPECT_EQ(en["NodeLinks"][2]["PortName"], "(Lie) answer 1 EN");
    for (const auto& n : en["DialogueNodeData"]) {
        if (n["NodeGUID"] == "won") {
            EXPECT_EQ(n["DialogueText"], "Yay EN (Win)");
        }
        if (n["NodeGUID"] == "lost") {
            EXPECT_EQ(n["DialogueText"], "(Lost)"); // no stray space
        }
    }
    EXPECT_EQ(en["ExposedProperties"][3]["PropertyValue"], "2");
    EXPECT_NE(first.notes.front().find("16 written"), std::string::npos);
    // The second build meets the same source and must leave the 16 files alone.
    EXPECT_NE(buildDialogues(content.path()).notes.front().find("16 unchanged"), std::string::npos);
    EXPECT_TRUE(validateDialogues(content.path()).errors.empty());
}

TEST_F(Dialogues, StoredGraphsOutOfStepWithTheirSourceAreReported) {
    writeSource("t", sourceGraph());
    buildDialogues(content.path());
    // Changes the German texts after the build, so the stored German graph is now older than its
    // source while the other languages still match.
    content.write("dialogues/src/t/DE.json", sourceTexts("neu").dump());
    auto r = validateDialogues(content.path());
    EXPECT_TRUE(mentions(r.errors, "dialogues/DE/t.json: out of step with dialogues/src/t"));
    EXPECT_TRUE(mentions(r.notes, "dialogues DE: 0 of 1"));
    EXPECT_TRUE(mentions(r.notes, "dialogues EN: 1 of 1"));
}

TEST_F(Dialogues, SourceRulesNameTheFileAndTheNode) {
    struct Case {
        const char* what;
        std::function<void(json&)> mutate;
        const char* message;
    } cases[] = {
        {"too few nodes", [](json& g) { g["nodes"].erase(5); }, "a conversation has 8 to 20"},
        {"unreachable",
         [](json& g) {
             // Both links have to be turned away from "lost"; one remaining link would keep it
             // reachable.
             g["links"][5]["to"] = "won";
             g["links"][7]["to"] = "won";
         },
         "\"lost\" cannot be reached"},
        {"end with answers", [](json& g) { g["links"][7]["from"] = "won"; },
         "\"won\" ends the conversation but has answers"},
        {"no lie", [](json& g) { g["links"][1]["tag"] = nullptr; }, "no lie answer"},
        {"photo", [](json& g) { g["properties"][3]["value"] = "12"; },
         "not in the chat panel's photo list"},
        {"bad target", [](json& g) { g["links"][0]["to"] = "zz"; }, "\"to\" names no node"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh graph for each case, so one mutation cannot cause the message expected from the
        // next.
        json g = sourceGraph();
        c.mutate(g);
        std::vector<std::string> errors;
        checkSourceGraph(g, "dialogues/src/t/graph.json", 12, errors);
        EXPECT_TRUE(mentions(errors, "dialogues/src/t/graph.json: ")) << c.what;
        EXPECT_TRUE(mentions(errors, c.message)) << (errors.empty() ? "" : errors.front());
    }
    // The untouched graph must give no errors; otherwise the messages above could come from the
    // sample and not from the mutation.
    std::vector<std::string> none;
    checkSourceGraph(sourceGraph(), "g", 12, none);
    EXPECT_TRUE(none.empty()) << none.front();
}

TEST_F(Dialogues, StoredGraphRulesCatchMarkersEndsAndLanguages) {
    writeSource("t", sourceGraph());
    buildDialogues(content.path());
    const json en = json::parse(read("dialogues/EN/t.json"));
    // The indexes follow the built graph: node 6 is "won", link 0 is the entry link and link 1 the
    // first answer. Pointing link 0 at "b" therefore leaves "a" without a path to it.
    struct Case {
        const char* code;
        std::function<void(json&)> mutate;
        const char* message;
    } cases[] = {
        {"EN", [](json& g) { g["DialogueNodeData"][6]["DialogueText"] = "Yay"; },
         "node \"won\" \"Yay\": ends the conversation without the win or lose marker"},
        {"EN", [](json& g) { g["DialogueNodeData"][6]["DialogueText"] = "Yay (Sieg) (Win)"; },
         "holds the marker of DE"},
        {"EN", [](json& g) { g["NodeLinks"][1]["PortName"] = "(Wahrheit) hi"; },
         "the tag is not EN's"},
        {"CN", [](json& g) { g["NodeLinks"][1]["PortName"] = "(Truth) hi"; },
         "the tag's brackets are not CN's"},
        {"EN", [](json& g) { g["NodeLinks"][0]["TargetNodeGUID"] = "b"; },
         "\"a\" \"Hi EN\": no path reaches it"},
        {"EN", [](json& g) { g["ExposedProperties"][2]["PropertyValue"] = "-1"; },
         "expected a decimal photo index"},
    };
    for (const auto& c : cases) {
        json g = en;
        c.mutate(g);
        std::vector<std::string> errors;
        // The language code, not the file name, decides which words and brackets are expected.
        // That lets the CN case reuse the English graph; other errors it may cause do no harm,
        // since one matching line is enough.
        checkStoredGraph(g, c.code, "dialogues/EN/t.json", 12, errors);
        EXPECT_TRUE(mentions(errors, c.message))
            << c.message << " / " << (errors.empty() ? "none" : errors.front());
    }
}

TEST_F(Dialogues, EveryConversationIsNeededInEverySixteenLanguagesWithTheSameShape) {
    writeSource("t", sourceGraph());
    buildDialogues(content.path());
    // One deleted file is reported twice: as not built from its source, and as missing from the
    // set of languages.
    std::filesystem::remove(content.path() / "dialogues/TH/t.json");
    json kr = json::parse(read("dialogues/KR/t.json"));
    // Only a link's target changes and the texts stay as built, so the difference found is one of
    // shape.
    kr["NodeLinks"][2]["TargetNodeGUID"] = "b";
    content.write("dialogues/KR/t.json", kr.dump());
    // The stray file is a copy of a valid graph, so its content gives no reason for the error;
    // what it lacks is a source folder of its name.
    content.write("dialogues/EN/stray.json", read("dialogues/EN/t.json"));
    auto r = validateDialogues(content.path());
    EXPECT_TRUE(mentions(r.errors, "dialogues/TH/t.json: not built from its source"));
    EXPECT_TRUE(mentions(r.errors, "dialogues/TH/t.json: missing"));
    EXPECT_TRUE(mentions(r.errors, "dialogues/KR/t.json: its nodes or links differ"));
    EXPECT_TRUE(mentions(r.errors, "dialogues/EN/stray.json: no source folder"));
}

TEST_F(Dialogues, TextsMustComeWithoutMarkersAndCoverEveryNode) {
    writeSource("t", sourceGraph());
    json de = sourceTexts("DE");
    // Markers and tags are added by the build, so a text that already holds one is refused. Four
    // separate faults are planted in this one file, and each must be reported.
    de["nodes"]["won"] = "Ja (Sieg)";
    de["nodes"].erase("b");
    de["links"][0] = "(Wahrheit) hallo";
    // A placeholder is looked up by property name, so translating the name itself breaks the link
    // to the property.
    de["links"][1] = "Hallo [Haustier]";
    content.write("dialogues/src/t/DE.json", de.dump());
    auto r = validateDialogues(content.path());
    EXPECT_TRUE(
        mentions(r.errors, "DE.json: node \"won\" \"Ja (Sieg)\": write it without the marker"));
    EXPECT_TRUE(mentions(r.errors, "DE.json: node \"b\" has no text"));
    EXPECT_TRUE(mentions(r.errors, "link 0 \"(Wahrheit) hallo\": write it without the tag"));
    EXPECT_TRUE(mentions(r.errors, "placeholder [Haustier] is no property"));
    // The build reports the missing text too, so the fault is caught even when validation is not
    // run first.
    EXPECT_TRUE(mentions(buildDialogues(content.path()).errors, "DE.json: node \"b\" has no text"));
}

} // namespace
} // namespace pp::test
