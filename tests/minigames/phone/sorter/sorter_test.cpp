// The sorter: the shuffle at a countdown of 0, icons that open for dragging one by one, a
// drop outside every place, the last tray spot, the skip button at the win, the tutorial
// key and the level key outside its list.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "minigames/phone/sorter/sorter.h"
#include "platform/scene/game_object.h"
#include "players/sorter/sorter_player.h"
#include "support/game_session.h"
#include "support/test_engine.h"

namespace pp::test {
namespace {

const std::string kLevel = "/Levels/Sorter1";

// Gives the index stored as "currentLevel", or -1 if no level has this path. The list leaves out
// the leading slash, so it is added for the comparison.
int listPosition(const std::string& path) {
    const auto levels = authoredLevelList();
    for (std::size_t i = 0; i < levels.size(); ++i)
        if ("/" + levels[i] == path) return int(i);
    return -1;
}

// The constructor starts the game but steps no frame, so a test can still set fields such as
// TimeLeft before the sorter first runs. Both stored keys are in place before start().
struct SorterGame {
    GameSession game;
    explicit SorterGame(int variant = 0, int tutorial = 0) {
        game.settings().setInt("currentLevel", listPosition(kLevel));
        game.settings().setInt("SorterLevel", variant);
        game.settings().setInt("sTutorial", tutorial);
        game.settings().setInt("rated", 1);
        game.start();
    }
    GameSession::Json sorter() { return game.fields(kLevel, "Sorter"); }
    bool shown(const std::string& path) {
        return game.run("get " + kLevel + path)["object"]["activeInHierarchy"].get<bool>();
    }
};

TEST(Sorter, ACountdownOfZeroShufflesOnTheFirstFrame) {
    SorterGame s;
    s.game.run("set " + kLevel + " Sorter TimeLeft 0");
    s.game.step();
    EXPECT_TRUE(s.sorter()["once"].get<bool>());
    // sorterIcons() maps each icon's id to its place on the screen; the shuffle must have reached
    // all of them in that single frame.
    for (const auto& [id, at] : sorterIcons(s.game, kLevel))
        EXPECT_TRUE(s.game.fields(id, "App")["ready"].get<bool>()) << id;
}

TEST(Sorter, EachIconOpensForDraggingWhenItHasLandedItself) {
    SorterGame s(5);
    s.game.run("set " + kLevel + " Sorter TimeLeft 0");
    s.game.step();
    const auto icons = sorterIcons(s.game, kLevel);
    std::string landed, flying;
    // Stepping stops at the first frame in which some icon has landed, while others are still in
    // the air. Both names are cleared on each pass, so neither can be left over from an earlier
    // frame.
    s.game.stepUntil([&] {
        landed = flying = "";
        // The conditional picks which of the two strings receives the id, so each ends up with the
        // last icon of its kind.
        for (const auto& [id, at] : icons)
            (s.game.fields(id, "App")["moveable"].get<bool>() ? landed : flying) = id;
        return !landed.empty();
    });
    // If all icons landed in the same frame there would be nothing left to test, so that stops the
    // test here.
    ASSERT_FALSE(flying.empty()) << "the icons fly different distances";
    // The place is read again because the icon has been moving since `icons` was filled.
    const auto before = sorterIcons(s.game, kLevel).at(flying);
    dragIcon(s.game, before, {before.first + 200, before.second + 200});
    EXPECT_FALSE(s.game.fields(flying, "App")["dragging"].get<bool>());
    // The icon must still be closed after the drag; had it landed meanwhile, the refusal would
    // prove nothing.
    EXPECT_FALSE(s.game.fields(flying, "App")["moveable"].get<bool>());
}

TEST(Sorter, AnIconDroppedOutsideEveryPlaceGoesBackWhereItRested) {
    // Tutorial key 2 means already dismissed, so the tutorial stays out of this drag.
    SorterGame s(0, 2);
    s.game.run("set " + kLevel + " Sorter TimeLeft 0");
    // The icons need time to fly to the tray; the check on "moveable" below confirms that this one
    // has landed.
    s.game.step(120);
    const auto icons = sorterIcons(s.game, kLevel);
    // `rest` refers into the copy taken before the drag, so it still holds the old place
    // afterwards.
    const auto& [id, rest] = *icons.begin();
    ASSERT_TRUE(s.game.fields(id, "App")["moveable"].get<bool>());
    const float phoneRight = s.game.run("screen " + kLevel + "/UI/Screen")["max"][0].get<float>();
    // The drop point is 20 pixels inside the phone's right edge and 60 above the resting place.
    dragIcon(s.game, rest, {phoneRight - 20, rest.second + 60}); // between the tray and the grid
    const auto after = sorterIcons(s.game, kLevel).at(id);
    EXPECT_NEAR(after.first, rest.first, 0.5f);
    EXPECT_NEAR(after.second, rest.second, 0.5f);
    EXPECT_EQ(journalCount(s.game, "sound", "app_place"), 0);
}

TEST(Sorter, TheSkipButtonStaysHiddenOnceTheWinHasStarted) {
    // Both orders are tried: a timer of 1 offers the button before the win, which then has to hide
    // it, and a timer of 12 is still running at the win and must not bring it up later.
    for (const bool shownBefore : {false, true}) {
        SCOPED_TRACE(shownBefore ? "offered before the win" : "timer runs out after the win");
        SorterGame s(0, 2);
        s.game.step();
        s.game.run("set " + kLevel + " Sorter TimerLeft2 " + std::string(shownBefore ? "1" : "12"));
        if (shownBefore) {
            // The timer has to run out first, so that a button really is on screen for the win to
            // hide.
            s.game.step(70);
            ASSERT_TRUE(s.shown("/UI/Screen/SkipButton"));
        }
        playSorter(s.game, kLevel);
        ASSERT_TRUE(s.sorter()["onceWin"].get<bool>());
        // These steps run on after the win, so a button that came back late would be seen.
        s.game.step(200);
        EXPECT_FALSE(s.shown("/UI/Screen/SkipButton"));
        EXPECT_EQ(s.game.storedInt("currentLevelText"), 1);
    }
}

TEST(Sorter, TheTutorialShowsOnceAndTheFirstDragDismissesIt) {
    // The key goes from 0 to 1 when the tutorial is shown and to 2 when the first drag dismisses
    // it.
    SorterGame s(0, 0);
    s.game.run("set " + kLevel + " Sorter TimeLeft 0");
    s.game.step(120);
    EXPECT_TRUE(s.shown("/UI/Screen/Tutorial"));
    EXPECT_EQ(s.game.storedInt("sTutorial"), 1);
    const auto icons = sorterIcons(s.game, kLevel);
    const auto& [id, at] = *icons.begin();
    // Any drag will do: the icon is only moved 100 pixels up, with no place as its target.
    dragIcon(s.game, at, {at.first, at.second + 100});
    EXPECT_FALSE(s.shown("/UI/Screen/Tutorial"));
    EXPECT_EQ(s.game.storedInt("sTutorial"), 2);
    // A new game that starts with 2 stored stands for a later visit, where the tutorial must stay
    // hidden.
    SorterGame later(0, 2);
    later.game.run("set " + kLevel + " Sorter TimeLeft 0");
    later.game.step(3);
    EXPECT_FALSE(later.shown("/UI/Screen/Tutorial"));
}

TEST(Sorter, TheStoredHomeScreenOutsideTheListReadsAsZero) {
    struct Case {
        int stored, read;
    } cases[] = {{-2, 0}, {3, 3}, {60, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SorterGame s(c.stored);
        s.game.step();
        EXPECT_EQ(s.sorter()["currentLevel"], c.read);
    }
}

// The last tray spot is the one an icon should avoid: it is taken, not drawn for ever.
TEST(SorterShuffle, TheOnlySpotLeftIsTakenEvenWhenItIsTheOneToAvoid) {
    TestEngine t;
    t.content.write("project.json", R"({"tags": ["Untagged", "SorterApp", "SpotDown"]})");
    // The scene has a single "SpotDown" object and one icon, so the shuffle has no other spot to
    // choose. TimeLeft 0 makes it run in the first frame.
    t.content.write("scenes/S.json", R"({"objects": [{"name": "C",
      "components": [{"type": "UiCanvas", "followHeight": 1},
        {"type": "Sorter", "Levels": ["C/Home"], "TimeLeft": 0}],
      "children": [{"name": "Home", "components": [{"type": "UiRect"}], "children": [
        {"name": "Place", "components": [{"type": "UiRect"}, {"type": "ItemSlot"}]},
        {"name": "Spot", "tag": "SpotDown", "components": [{"type": "UiRect",
           "anchoredPosition": [0, -300]}]},
        {"name": "Icon", "tag": "SorterApp", "components": [{"type": "UiRect"},
           {"type": "App", "beginningPlace": "C/Home/Place", "index": 0}]}]}]}]})");
    EngineOptions o;
    o.contentDir = t.content.path();
    o.dataDir = t.data.path();
    o.quietLog = true;
    t.engine = std::make_unique<Engine>(o);
    // The scene names game components such as "Sorter" and "App", so their types are registered
    // before it is loaded.
    registerGameTypes(t.engine->registry());
    setUpGame(*t.engine);
    ASSERT_TRUE(t.engine->loadSceneNow("S"));
    // Coming back from this frame is part of the test: a draw repeated until it gave another spot
    // would never end.
    t.frames(1);
    auto* app = t.engine->scene().findByPath("C/Home/Icon")->getComponent<App>();
    ASSERT_TRUE(app->downSpot);
    EXPECT_EQ(app->downSpot->name(), "Spot");
}

} // namespace
} // namespace pp::test
