// The profile swipe: the decision lines, a card in flight, one outcome per level, the level
// key, the odds validate reports, and the card step of LayoutSetUp.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "minigames/phone/swipe/requirements.h"
#include "minigames/phone/swipe/swipe.h"
#include "platform/scene/game_object.h"
#include "players/swipe/swipe_player.h"
#include "support/game_session.h"
#include "support/test_engine.h"

namespace pp::test {
namespace {

// Checks the profile swipe from three sides: the whole game played through text commands, the
// match odds as plain arithmetic, and the layout on a small scene the test writes itself. In the
// played tests SwipeGame stores the level and set first, starts the game, then sends pointer
// commands frame by frame and reads the components back as JSON. The odds tests compare
// matchChance and requirementReport with chances worked out by hand. The layout tests boot an
// engine without and then with a card, and compare the card's stored places with the fitted
// rectangle.
const std::string kLevel = "/Levels/Swipe1";
const std::string kCard = kLevel + "/UI/Screen/Middle";

// Turns a scene path into its index in the authored list, the form in which "currentLevel" is
// stored. The list's entries have no leading slash, so one is added before comparing; a path that
// is not listed gives -1.
int listPosition(const std::string& path) {
    const auto levels = authoredLevelList();
    for (std::size_t i = 0; i < levels.size(); ++i)
        if ("/" + levels[i] == path) return int(i);
    return -1;
}

/// A fresh game showing the first profile swipe of the list, with set `set` stored.
struct SwipeGame {
    GameSession game;
    explicit SwipeGame(int set = 0) {
        // The settings go in before start(), because the stored set is taken up as the level comes
        // up. The frame after start() lets the level's components start before a test reads their
        // fields.
        game.settings().setInt("currentLevel", listPosition(kLevel));
        game.settings().setInt("currentRequirements", set);
        game.settings().setInt("rated", 1);
        game.start();
        game.step();
    }
    GameSession::Json card() { return game.fields(kCard, "Swipeable"); }
    /// Presses the card's middle, drags it (past the drag threshold first) and lets go
    /// where the card's centre line lands on screen x `cardTo`.
    void releaseAt(float cardTo) {
        // Each pointer command gets a frame of its own, so press, start of drag, drag and release
        // arrive one after another.
        auto [x, y] = game.screenPoint(kCard + "/Face");
        game.run("pointer down " + std::to_string(x) + " " + std::to_string(y));
        game.step();
        // The first move only has to begin the drag: the offset read next has its value for this
        // grab once the drag is under way.
        game.run("pointer move " + std::to_string(x + 60) + " " + std::to_string(y));
        game.step();
        // the card keeps the offset it had from the pointer when the drag began
        const float to = cardTo - card()["offset"][0].get<float>();
        // The card sits at pointer plus offset. With an offset of -60 and a wanted place of 541,
        // the pointer goes to 601 and the card's centre line lands on 541.
        game.run("pointer move " + std::to_string(to) + " " + std::to_string(y));
        game.step();
        game.run("pointer up " + std::to_string(to) + " " + std::to_string(y));
        game.step();
    }
    /// The card's own x offset from its centre line, in screen pixels.
    float cardX() { return game.run("get " + kCard)["object"]["position"][0].get<float>(); }
    // Asks for activeInHierarchy, so a screen whose parent is hidden counts as not shown even if
    // it is active itself.
    bool shown(const std::string& path) {
        return game.run("get " + kLevel + path)["object"]["activeInHierarchy"].get<bool>();
    }
};

TEST(ProfileSwipe, AReleaseOnTheLineGlidesBackAndOnePixelPastItDecides) {
    SwipeGame s;
    const float line = s.card()["rightBufferPosition"].get<float>();
    EXPECT_FLOAT_EQ(line, s.card()["leftBufferPosition"].get<float>()) << "50 %: one line";
    EXPECT_FLOAT_EQ(line, s.card()["startPosition"][0].get<float>());
    s.releaseAt(line);
    EXPECT_NEAR(s.cardX(), line, 0.01f);
    s.game.step(20);
    // A judged card raises one of the two counters, so a sum of zero rules out a like as well as a
    // pass.
    EXPECT_EQ(s.card()["wrongNumber"].get<int>() + s.card()["matchNumber"].get<int>(), 0);
    EXPECT_FALSE(s.card()["busy"].get<bool>()) << "back at rest, nothing judged";
    EXPECT_EQ(journalCount(s.game, "sound", "swipe_card"), 0);
    // The comparison with the line is strict: the line itself belongs to neither side, and the
    // very next pixel decides.
    s.releaseAt(line + 1);
    EXPECT_TRUE(s.card()["busy"].get<bool>()) << "one pixel right of the line is a like";
    EXPECT_EQ(journalCount(s.game, "sound", "swipe_card"), 1);
}

TEST(ProfileSwipe, ACardInFlightCannotBeGrabbed) {
    SwipeGame s;
    const float line = s.card()["startPosition"][0].get<float>();
    s.releaseAt(line - 300); // a pass: flies left for 0.2 s, judged 0.2 s later
    ASSERT_TRUE(s.card()["busy"].get<bool>());
    // press the flying card's right part, still inside the phone's screen (its transform:
    // screen pixels, pivot at the bottom middle)
    const auto at = s.game.run("get " + kCard)["object"]["position"];
    // With the line at 540 the card was let go at 240 and has moved further left since, so this
    // point is at 390 or less and still on the card.
    const float x = at[0].get<float>() + 150, y = at[1].get<float>() + 300;
    ASSERT_LT(x, line) << "on its way out";
    s.game.run("pointer down " + std::to_string(x) + " " + std::to_string(y));
    s.game.step();
    // If the grab worked, the 400 pixels would carry a card from 240 to 640, right of a line at
    // 540, and turn the pass into a like.
    s.game.run("pointer move " + std::to_string(x + 400) + " " + std::to_string(y));
    s.game.step();
    EXPECT_FALSE(s.card()["dragging"].get<bool>());
    s.game.run("pointer up " + std::to_string(x + 400) + " " + std::to_string(y));
    s.game.step(30);
    // The one sound is that of the first release; a second would mean that letting go here was
    // taken as another decision.
    EXPECT_EQ(journalCount(s.game, "sound", "swipe_card"), 1) << "the grab decided nothing";
    EXPECT_FALSE(s.card()["busy"].get<bool>());
    EXPECT_NEAR(s.cardX(), line, 0.01f) << "the next card rests on the centre line";
}

TEST(ProfileSwipe, AfterTheWinLaterCardsDecideNothingAndTheLevelCountsOnce) {
    SwipeGame s;
    playSwipe(s.game, kLevel);
    ASSERT_TRUE(s.card()["finished"].get<bool>());
    // Two matches win the level, and the win moves the stored set from 0 to 1. Both are asserted
    // here so that the checks below start from a finished game.
    ASSERT_EQ(s.card()["matchNumber"], 2);
    EXPECT_EQ(s.game.storedInt("currentRequirements"), 1);
    // three wrong decisions after the win: they would have lost the level and counted it again
    const float line = s.card()["startPosition"][0].get<float>();
    for (int i = 0; i < 3; ++i) {
        // Picks the wrong side on purpose: a card that meets the panel's requirements is passed to
        // the left, one that does not is liked to the right.
        s.releaseAt(line + (cardMeets(s.game, kLevel, readPanel(s.game, kLevel)) ? -300 : 300));
        s.game.step(30);
    }
    EXPECT_EQ(s.card()["wrongNumber"], 0);
    // Gives delayed effects time to show up; a late second outcome would raise the level count to
    // 2 or bring up the lost screen.
    s.game.step(30, 0.2f);
    EXPECT_EQ(s.game.storedInt("currentLevelText"), 1) << "one outcome, counted once";
    EXPECT_TRUE(s.shown("/UI/Outcome/WinScreen"));
    EXPECT_FALSE(s.shown("/UI/Outcome/LostScreen"));
    EXPECT_EQ(s.game.storedInt("currentRequirements"), 1);
}

TEST(ProfileSwipe, ThreeWrongDecisionsLoseButCountTheLevelAndKeepTheSet) {
    // Starts from set 4 rather than 0, so that keeping the set can be told apart from resetting it
    // to 0 and from moving on to 5.
    SwipeGame s(4);
    playSwipe(s.game, kLevel, /*wrong=*/true);
    EXPECT_EQ(s.card()["wrongNumber"], 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(s.shown("/UI/Screen/Bottom/Marks/Mark" + std::to_string(i) + "/Cross"));
    s.game.step(30, 0.2f);
    EXPECT_TRUE(s.shown("/UI/Outcome/LostScreen"));
    EXPECT_FALSE(s.shown("/UI/Outcome/WinScreen"));
    EXPECT_EQ(s.game.storedInt("currentLevelText"), 1) << "a lost profile level is passed";
    // The loss is passed like a win as far as the level count goes, so no failed level may be
    // reported to the publisher.
    EXPECT_EQ(journalCount(s.game, "publisher", "levelFailed"), 0);
    EXPECT_EQ(s.game.storedInt("currentRequirements"), 4) << "the same set comes back";
    // A lost level costs ten followers, and the stored count is not held at zero.
    EXPECT_EQ(s.game.storedInt("currentFollowers"), -10);
}

TEST(ProfileSwipe, TheStoredSetOutsideTheListReadsAsZero) {
    // The length comes from a throwaway game, so the cases below stay right when sets are added to
    // or removed from the level.
    const int sets =
        int(SwipeGame()
                .game.fields(kLevel + "/UI/Screen/Top/Panel", "SwipeManager")["requirementsList"]
                .size());
    // The stored values cover an index inside the list, a negative one, the first index past the
    // end and one well beyond it. In a list of ten sets the last valid index is 9, so 10 already
    // reads as 0.
    struct Case {
        int stored, shown, storedAfter;
    } cases[] = {{3, 3, 3}, {-4, 0, 0}, {sets, 0, 0}, {sets + 7, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SwipeGame s(c.stored);
        EXPECT_EQ(s.game.fields(kLevel + "/UI/Screen/Top/Panel", "SwipeManager")["reqNumber"],
                  c.shown);
        // The correction is written back to the settings too, not only applied to the running
        // panel.
        EXPECT_EQ(s.game.storedInt("currentRequirements"), c.storedAfter);
    }
}

TEST(ProfileSwipe, TheJudgeTakesTheAgeRangeWithBothEnds) {
    SwipeGame s(2); // Woman, Brown or Blonde, 18-25, any city
    const std::string panel = kLevel + "/UI/Screen/Top/Panel";
    // Gender, hair and age are written straight into the card, so the verdict does not depend on
    // what was drawn at random. The city is left alone because this set accepts any.
    s.game.run("set " + kCard + " RandomSample gender \"Woman\"");
    s.game.run("set " + kCard + " RandomSample hairColor \"Blonde\"");
    struct Case {
        int age;
        bool meets;
    } cases[] = {{17, false}, {18, true}, {25, true}, {26, false}};
    for (const auto& c : cases) {
        s.game.run("set " + kCard + " RandomSample randomAge " + std::to_string(c.age));
        EXPECT_EQ(s.game.run("call " + panel + " SwipeManager CheckCard")["result"], c.meets)
            << c.age;
    }
    s.game.run("set " + kCard + " RandomSample hairColor \"White\"");
    // The loop left the age at 26, which fails by itself. Back at 20 the age fits, so the refusal
    // can only come from the white hair.
    s.game.run("set " + kCard + " RandomSample randomAge 20");
    EXPECT_EQ(s.game.run("call " + panel + " SwipeManager CheckCard")["result"], false);
}

TEST(SwipeOdds, ChanceOfAMatchAndTheSetsNoCardMeets) {
    const std::vector<std::string> cities = {"A", "B", "C", "D"};
    struct Case {
        Requirements set;
        // Each expected chance is a product of the shares for gender, hair, age and city: the
        // brown-haired man comes to 0.5 * 5/11 * 11/20 * 2/4 = 0.0625. The leading 0.5 keeps the
        // whole chain in double; a bracketed (5 / 11) would be integer division and give 0.
        double chance; // 0: never
    } cases[] = {
        // half the cards are women; ages drawn 20..39 for 25-35: 11 of 20 meet
        {{"Woman", "", "25-35", ""}, 0.5 * 11 / 20},
        // a low bound below 23 draws from 18: 18..29, 8 of 12 in 18-25
        {{"Woman", "Brown,Blonde", "18-25", ""}, 0.5 * 2 / 3 * 8 / 12},
        {{"Man", "Brown", "30-40", "A,B"}, 0.5 * 5 / 11 * 11 / 20 * 2 / 4},
        {{"Woman", "White", "25-35", ""}, 0}, // women's hair is never white
        {{"Man", "Black", "25-35", ""}, 0},   // nor men's black
        {{"Man", "", "25-35", "Z"}, 0},
        {{"Woman", "", "70-60", ""}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set.Gender + " " + c.set.Hair + " " + c.set.Age + " " + c.set.City);
        const MatchChance odds = matchChance(c.set, 14, cities);
        EXPECT_NEAR(odds.chance, c.chance, 1e-9);
        // The reason text and the chance must agree both ways: a reason is given exactly when the
        // chance is zero.
        EXPECT_EQ(odds.never.empty(), c.chance > 0) << odds.never;
    }
    // Colour and gender are derived from the picture's index alone, so reordering the hair
    // pictures changes what a card is judged to be.
    EXPECT_EQ(hairColourOf(2), "Blonde");
    EXPECT_TRUE(womansHair(2));
    EXPECT_EQ(hairColourOf(8), "White");
    EXPECT_FALSE(womansHair(8));
}

TEST(SwipeOdds, TheShippedSetsAreAllWithinReach) {
    GameSession game;
    const RequirementReport report = requirementReport(game.engine());
    // The streamed front() is evaluated only when the expectation fails, that is when there is a
    // warning, so an empty list is never read.
    EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
    EXPECT_GE(report.notes.size(), 10u) << "each set's chance is reported";
}

TEST(SwipeOdds, ASetBelowOneInFiveIsWarnedAboutAtItsPlace) {
    TestEngine t;
    // Six tiny pictures stand behind the hair list of the level below, so its paths lead to real
    // files.
    for (const char* f : {"a", "b", "c", "d", "e", "f"})
        t.content.write(std::string(f) + ".svg",
                        R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)");
    // The easy set has a chance of 0.5 * 11/20 = 0.275, above one in five, so it ends up as a
    // note.
    t.content.write("swipe/easy.json", R"({"Gender": "Woman", "Age": "25-35"})");
    // Gender, age and one city of four give 0.5 * 11/20 * 1/4, about 0.069, before hair is even
    // counted, so this set must be warned about.
    t.content.write("swipe/hard.json",
                    R"({"Gender": "Man", "Hair": "Brown", "Age": "25-35", "City": "A"})");
    t.content.write("levels/swipe/swipe.json", R"({"name": "S", "children": [
      {"name": "Panel", "components": [{"type": "SwipeManager", "character": "S/Card",
         "requirementsList": ["swipe/easy.json", "swipe/hard.json"]}]},
      {"name": "Card", "components": [{"type": "RandomSample",
         "hair": ["a.svg", "b.svg", "c.svg", "d.svg", "e.svg", "f.svg"],
         "Cities": ["A", "B", "C", "D"]}]}]})");
    EngineOptions o;
    o.contentDir = t.content.path();
    o.dataDir = t.data.path();
    o.quietLog = true;
    t.engine = std::make_unique<Engine>(o);
    // The types must be registered before the level is read, since its components are looked up by
    // type name.
    registerGameTypes(t.engine->registry());
    const RequirementReport report = requirementReport(*t.engine);
    std::vector<ContentError> errors;
    // Shows that the level file itself parses, so the counts below are not the result of a broken
    // fixture.
    ASSERT_TRUE(t.engine->content().parseObjectFile("levels/swipe/swipe.json", errors))
        << (errors.empty() ? "" : errors[0].text());
    // One note and one warning for two sets: a set that is warned about is not listed among the
    // notes as well.
    ASSERT_EQ(report.notes.size(), 1u);
    EXPECT_NE(report.notes[0].find("/requirementsList/0"), std::string::npos) << report.notes[0];
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("levels/swipe/swipe.json"), std::string::npos);
    EXPECT_NE(report.warnings[0].find("/requirementsList/1"), std::string::npos);
    EXPECT_NE(report.warnings[0].find("below one in five"), std::string::npos);
}

// ---- the card step of LayoutSetUp ----

struct CardStep : ::testing::Test {
    TestEngine t;
    // Writes the scene, with or without a Swipeable on the middle, and starts a new engine on it.
    // The returned reference holds until the next boot, which replaces the engine.
    Engine& boot(bool withCard) {
        // the layout sits after the card, so the card starts first: its lines must follow
        // the place the layout gives it
        const std::string card = withCard ? R"(, {"type": "Swipeable"})" : "";
        // The middle is authored 150 units off centre and only 10 by 10, so a layout that did not
        // run is plain to see. Top and bottom take 400 and 200 of the 1344 units of height and
        // leave 744 between them.
        t.content.write("scenes/S.json", R"({"objects": [{"name": "C",
          "components": [{"type": "UiCanvas", "followHeight": 1}],
          "children": [{"name": "Screen", "components": [{"type": "UiRect", "size": [704, 1344]}],
            "children": [
              {"name": "Top", "components": [{"type": "UiRect", "anchorFrom": [0.5, 1],
                 "anchorTo": [0.5, 1], "size": [704, 400]}]},
              {"name": "Bottom", "components": [{"type": "UiRect", "anchorFrom": [0.5, 0],
                 "anchorTo": [0.5, 0], "size": [704, 200]}]},
              {"name": "Middle", "components": [{"type": "UiRect", "anchorFrom": [0.5, 0],
                 "anchorTo": [0.5, 0], "pivot": [0.5, 0], "anchoredPosition": [150, 40],
                 "size": [10, 10]})" + card + R"(]},
              {"name": "Layout", "components": [{"type": "LayoutSetUp", "canvas": "C/Screen",
                 "top": "C/Screen/Top", "bottom": "C/Screen/Bottom",
                 "middle": "C/Screen/Middle"}]}]}]}]})");
        EngineOptions o;
        o.contentDir = t.content.path();
        o.dataDir = t.data.path();
        o.quietLog = true;
        o.screen = {1080, 1920};
        t.engine = std::make_unique<Engine>(o);
        registerGameTypes(t.engine->registry());
        setUpGame(*t.engine);
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(t.engine->loadSceneNow("S"));
        t.frames(1);
        return *t.engine;
    }
};

TEST_F(CardStep, TheCardsRestingPlaceAndLinesFollowTheFittedMiddle) {
    // The layout has to fit the middle whether or not a card hangs on it, so the run without one
    // comes first and stops after the centring check.
    for (bool withCard : {false, true}) {
        SCOPED_TRACE(withCard ? "with a card" : "without a card");
        Engine& e = boot(withCard);
        GameObject& middle = *e.scene().findByPath("C/Screen/Middle");
        EXPECT_NEAR(middle.position().x, 540, 0.01f) << "the layout centres the middle";
        auto* card = middle.getComponent<Swipeable>();
        ASSERT_EQ(card != nullptr, withCard);
        if (!card) continue;
        EXPECT_NEAR(card->startPosition.x, 540, 0.01f);
        EXPECT_NEAR(card->startPosition.y, middle.position().y, 0.01f);
        // originalPosition is kept in the parent's space and startPosition in the scene's, so each
        // is compared with its own kind of position.
        EXPECT_NEAR(card->originalPosition.x, middle.localPosition().x, 0.01f);
        EXPECT_NEAR(card->originalPosition.y, middle.localPosition().y, 0.01f);
        // the lines agree with the fitted place, not with the authored one 150 units right
        EXPECT_NEAR(card->leftBufferPosition, 540, 0.01f);
        EXPECT_NEAR(card->rightBufferPosition, 540, 0.01f);
    }
}

} // namespace
} // namespace pp::test
