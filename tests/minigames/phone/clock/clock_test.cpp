// The alarm clocks' rules on a small scene: where clocks may pop up (clear of every edge,
// the right one too), a single clock, a clock tapped twice in a row, a count authored
// below one, and the validator's rules; on the shipped level, clocks stay clear of the panel.
#include <gtest/gtest.h>

#include <algorithm>

#include "minigames/phone/clock/clock.h"
#include "minigames/phone/clock/clock_manager.h"
#include "platform/content/content.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "support/game_engine.h"
#include "support/game_session.h"
#include "support/temp_dir.h"

namespace pp::test {
namespace {

constexpr float kDt = 1.f / 60;

// Each test calls boot() first: it writes a small scene and a clock template into `content`,
// starts an engine on them and finds the manager. `manager` is a bare pointer into the scene that
// `engine` owns, so a second boot() replaces both. The engine is declared after the two
// directories and is therefore destroyed before them.
class ClockRules : public ::testing::Test {
protected:
    TempDir content, data;
    std::unique_ptr<Engine> engine;
    ClockManager* manager = nullptr;

    // `extra` is pasted straight after the clock count, so it must begin with a comma and hold
    // whole fields, as in `, "sideMargin": 2`. The function returns void because ASSERT macros
    // need that.
    void boot(int clocks, Vec2i screen = {1080, 1920}, const std::string& extra = "") {
        content.write("templates/T.json", R"({"name": "T", "scale": [0.34, 0.34, 0.34],
            "components": [{"type": "CircleShape2D", "radius": 2.8}, {"type": "Clock"}]})");
        content.write("scenes/C.json", R"({"objects": [
          {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "size": 9.6}]},
          {"name": "Panel", "active": false}, {"name": "Win", "active": false},
          {"name": "Clocks", "components": [{"type": "ClockManager", "clock": "template:T",
            "Panel": "Panel", "winScreen": "Win", "numberofClocks": )" +
                                           std::to_string(clocks) + extra + "}]}]}");
        EngineOptions o;
        o.screen = screen;
        // The seed is fixed at 1, so the random places of the clocks repeat from run to run.
        engine = makeGameEngine(content.path(), data.path(), 1, o);
        ASSERT_TRUE(engine->loadSceneNow("C"));
        // The tests expect the first clock to be up when boot() returns, so a frame runs after the
        // load.
        engine->runFrame(kDt);
        manager = engine->scene().findComponent<ClockManager>();
        ASSERT_TRUE(manager);
    }
    GameObject* live() { return manager->current.get(); }
    // The result is in the pixels that queued pointer events use, so it can be passed to tapAt()
    // as it is.
    Vec2 screenOf(const GameObject& o) {
        const Vec3 s = Camera::findMain(engine->scene())->worldToScreen(o.position());
        return {s.x, s.y};
    }
    // Press and release go into separate frames, so one tap lasts two frames and the press of a
    // second tap comes two frames after the first.
    void tapAt(Vec2 p) {
        engine->input().queuePointer(PointerAction::Down, p);
        engine->runFrame(kDt);
        engine->input().queuePointer(PointerAction::Up, p);
        engine->runFrame(kDt);
    }
    // Counting journal entries shows a win that ran twice, which the `once` flag alone could not.
    int wins() { return journalCount(engine->journal(), "haptic", "success"); }
};

TEST_F(ClockRules, EveryClockPopsUpClearOfTheEdgesOnShortAndTallScreens) {
    for (const Vec2i screen : {Vec2i{1080, 1920}, Vec2i{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        // The count of 100 stays above the 80 clocks spawned below.
        boot(100, screen);
        float maxX = 0;
        for (int i = 0; i < 80; ++i) {
            manager->spawnClock();
            // live() is asked again after each spawn, because `current` then names the new clock.
            const Vec2 s = screenOf(*live());
            maxX = std::max(maxX, s.x);
            // On 1080 x 1920 a centre must lie from 100 to 980 across and from 500 to 1720 up; the
            // half pixel allows for rounding.
            EXPECT_GE(s.x, 100 - 0.5f);
            EXPECT_LE(s.x, screen.x - 100 + 0.5f) << "half off the right edge";
            EXPECT_GE(s.y, 500 - 0.5f);
            EXPECT_LE(s.y, screen.y - 200 + 0.5f);
        }
        // The bounds alone would also pass if all clocks gathered on the left. One of the 80 must
        // therefore lie beyond 880 on a screen 1080 wide.
        EXPECT_GT(maxX, screen.x - 200) << "the range reaches out to the margin";
    }
}

TEST_F(ClockRules, OneClockMakesNoOtherAndWinsInTheFrameOfItsTap) {
    boot(1);
    // The scene authors the panel inactive, so finding it active shows that the manager turned it
    // on.
    EXPECT_TRUE(engine->scene().findByPath("Panel")->activeSelf());
    GameObject* clock = live();
    ASSERT_TRUE(clock);
    // Only the press is queued: a clock counts when the finger goes down, and the win must follow
    // in that same frame.
    engine->input().queuePointer(PointerAction::Down, screenOf(*clock));
    engine->runFrame(kDt);
    EXPECT_EQ(manager->spawned, 1) << "no clock after the last";
    EXPECT_EQ(manager->numberofClocks, 0);
    EXPECT_TRUE(manager->once) << "the frame's hooks come after its pointer events";
    EXPECT_EQ(wins(), 1);
    // Sixty frames make one second, time for the clock to shrink away and for the win screen to
    // appear; a win repeated in later frames would raise the count.
    for (int i = 0; i < 60; ++i)
        engine->runFrame(kDt);
    EXPECT_EQ(wins(), 1) << "the win runs once";
    EXPECT_TRUE(engine->scene().findByPath("Win")->activeSelf());
    EXPECT_EQ(engine->scene().findByPath("Clocks")->childCount(), 0u)
        << "the tapped clock shrank away";
}

TEST_F(ClockRules, AFastDoubleTapCountsItsClockOnce) {
    boot(3);
    GameObject* first = live();
    // The point is taken before the first tap, since afterwards live() is the next clock,
    // somewhere else.
    const Vec2 at = screenOf(*first);
    tapAt(at);
    tapAt(at); // the first clock is still shrinking there
    // Of three clocks one is counted, leaving 2, and only one more has been spawned. A second
    // count for the shrinking clock would leave 1.
    EXPECT_EQ(manager->numberofClocks, 2);
    EXPECT_EQ(manager->spawned, 2);
    EXPECT_EQ(journalCount(engine->journal(), "haptic", "light"), 1);
}

TEST_F(ClockRules, ACountBelowOneReadsAsOneClock) {
    boot(0);
    EXPECT_EQ(manager->numberofClocks, 1);
    // A count left at 0 would look like a finished round, so ten frames without a tap must bring
    // no win.
    for (int i = 0; i < 10; ++i)
        engine->runFrame(kDt);
    EXPECT_FALSE(manager->once) << "no win before a clock is tapped";
    tapAt(screenOf(*live()));
    EXPECT_TRUE(manager->once);
}

TEST_F(ClockRules, TheValidatorNamesTheFieldsThatCannotWork) {
    // The level has two bad values and leaves "clock" out, which gives the three complaints below.
    // It is written before boot() creates the engine.
    content.write("levels/clock/bad.json", R"({"name": "Bad", "components": [
        {"type": "ClockManager", "numberofClocks": 0, "sideMargin": -1}]})");
    boot(3);
    std::string all;
    // All messages are joined into one text, so the checks don't depend on their order and a
    // failure prints the whole list.
    for (auto& e : engine->content().validateAll())
        all += e.text() + "\n";
    EXPECT_NE(all.find("levels/clock/bad.json"), std::string::npos) << all;
    EXPECT_NE(all.find("\"clock\" is not set"), std::string::npos) << all;
    EXPECT_NE(all.find("\"numberofClocks\" is 0"), std::string::npos) << all;
    EXPECT_NE(all.find("margins must not be negative"), std::string::npos) << all;
}

TEST(ClockLevel, NoClockPopsUpUnderTheTaskPanelOnShortOrTallPhones) {
    for (const Vec2i screen : {Vec2i{1080, 1920}, Vec2i{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(screen.y));
        EngineOptions o;
        o.screen = screen;
        GameSession game(o);
        const auto list = authoredLevelList();
        // The index is looked up by name, so reordering the level list doesn't break the test.
        const auto at = std::find(list.begin(), list.end(), "Levels/Clock1");
        ASSERT_NE(at, list.end());
        game.settings().setInt("currentLevel", int(at - list.begin()));
        game.start();
        game.step(2);
        // Screen y grows upwards, so "min" is the panel's lower edge, and a clock is clear of it
        // when its top is lower.
        const float panelBottom = game.run("screen /Levels/Clock1/UI/Panel")["min"][1];
        for (int i = 0; i < 40; ++i) {
            game.run("call /Levels/Clock1 ClockManager spawnClock");
            // "current" is a reference to the clock object; it is turned into a path so that its
            // child "Face", the part measured here, can be addressed.
            const auto clock = game.fields("/Levels/Clock1", "ClockManager")["current"];
            const std::string path = game.run("get " + clock.dump())["object"]["path"];
            const auto face = game.run("screen " + path + "/Face");
            EXPECT_LT(face["max"][1].get<float>(), panelBottom) << "clock " << i;
        }
    }
}

} // namespace
} // namespace pp::test
