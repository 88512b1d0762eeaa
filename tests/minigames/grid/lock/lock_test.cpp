// The pattern lock's rules on a small lock: the variant drawn past the end of the list,
// input opening after the shown pattern in real time, the win on the frame of the last dot,
// and a failure reported once while input stays open.
#include <gtest/gtest.h>

#include <set>

#include "app/game_setup.h"
#include "minigames/grid/lock/lock.h"
#include "platform/content/content.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/settings/settings.h"
#include "platform/time/clock.h"
#include "support/game_engine.h"
#include "support/temp_dir.h"

namespace pp::test {
namespace {

// Builds the scene's JSON. The patterns text is pasted in unquoted, so callers pass a whole JSON
// array such as ["01", "12"].
std::string lockScene(const std::string& patterns) {
    std::string dots;
    for (int i = 0; i < 9; ++i) {
        // Dots run row by row, 2 units apart and centred on the origin, with row 0 at the highest
        // y. Dot 0 lands at (-2, 2), and dot 5 (r = 1, c = 2) at (2, 0).
        int r = i / 3, c = i % 3;
        dots += std::string(i ? "," : "") + R"({"name": "D)" + std::to_string(i) +
                R"(", "layer": "Circle", "position": [)" + std::to_string((c - 1) * 2) + ", " +
                std::to_string((1 - r) * 2) +
                R"(], "components": [{"type": "CircleShape2D", "radius": 0.6},
                   {"type": "LineStrip"}, {"type": "SpriteView"}, {"type": "LockDot"}]})";
    }
    return R"({"objects": [
      {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "size": 9.6}]},
      {"name": "Restart", "active": false},
      {"name": "Dots", "components": [{"type": "Lock", "pattern": )" +
           patterns + R"(, "restartButton2": "Restart"}], "children": [)" + dots + "]}]}";
}

class LockRules : public ::testing::Test {
protected:
    // Declared before the engine because members are destroyed in reverse order, so the engine
    // goes before the directories it was given.
    TempDir content, data;
    std::unique_ptr<Engine> engine;
    // Borrowed from the scene. It dangles after engine.reset() until the next boot finds the new
    // lock.
    Lock* lock = nullptr;

    // Files are written before the engine is made on their directory, and the key is stored before
    // the scene loads, so both are in place when the lock starts. It returns void because the
    // ASSERT macros need that.
    void boot(const std::string& patterns, int storedKey, std::uint64_t seed = 3) {
        content.write("project.json",
                      R"({"layers": ["Default", "", "", "", "", "", "", "", "Circle"]})");
        content.write("scenes/L.json", lockScene(patterns));
        engine = makeGameEngine(content.path(), data.path(), seed);
        engine->settings().setInt("currentLock", storedKey);
        ASSERT_TRUE(engine->loadSceneNow("L"));
        engine->runFrame(1.f / 60);
        lock = engine->scene().findComponent<Lock>();
    }
    // Goes through the scene's own camera, so the touches follow the dots if the layout or the
    // camera size changes.
    Vec2 screenOf(int dot) {
        auto* cam = Camera::findMain(engine->scene());
        Vec3 s = cam->worldToScreen(
            engine->scene().findByPath("Dots/D" + std::to_string(dot))->position());
        return {s.x, s.y};
    }
    // Each event gets a frame of its own, so a test can check the result straight after the call.
    // The default, Move, stands for a finger already down.
    void press(int dot, PointerAction a = PointerAction::Move) {
        engine->input().queuePointer(a, screenOf(dot));
        engine->runFrame(1.f / 60);
    }
    // Bounded at 600 frames, ten seconds, so a lock that stays closed fails the test instead of
    // hanging it.
    void openInput() {
        for (int i = 0; i < 600 && !lock->CanGo; ++i)
            engine->runFrame(1.f / 60);
        ASSERT_TRUE(lock->CanGo);
    }
    int failures() { return journalCount(engine->journal(), "publisher", "levelFailed"); }
};

TEST_F(LockRules, AStoredKeyPastTheListDrawsAnyButTheLastPattern) {
    std::set<int> drawn;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        boot(R"(["01", "12", "23"])", 3, seed);
        drawn.insert(lock->currentLevel);
        // Without this, boot would build the next engine while the old one still held the same two
        // directories.
        engine.reset();
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1}));
    // The only pattern is also the last, so leaving out the last would leave nothing to draw.
    boot(R"(["0145"])", 5);
    EXPECT_EQ(lock->currentLevel, 0) << "a one-pattern list plays its pattern";
    engine.reset();
    boot(R"(["0145", "3476"])", -4);
    EXPECT_EQ(lock->currentLevel, 0) << "a negative key reads as 0";
}

TEST_F(LockRules, InputOpensAfterThePatternInRealTime) {
    boot(R"(["01258"])", 0);
    // Five dots take 3 seconds. Counted in game time they would take 3 / 0.25 = 12, past the
    // loop's limit of 10.
    engine->clock().setTimeScale(0.25f); // game time crawls; the showing does not
    const double start = engine->clock().realTime();
    while (!lock->CanGo && engine->clock().realTime() - start < 10)
        engine->runFrame(1.f / 60);
    EXPECT_NEAR(engine->clock().realTime() - start, (5 + 1) * 0.5, 0.05);
}

TEST_F(LockRules, TheWinComesOnTheFrameTheLastDotIsTouched) {
    boot(R"(["0147"])", 0);
    openInput();
    press(0, PointerAction::Down);
    press(1);
    press(4);
    // Three of the four dots leave input open, so the closing below is due to the last dot alone.
    EXPECT_TRUE(lock->CanGo);
    press(7); // still held
    EXPECT_FALSE(lock->CanGo);
    EXPECT_EQ(lock->yourPattern, "0147");
    EXPECT_EQ(engine->settings().getInt("currentLock"), 1);
}

TEST_F(LockRules, LiftingBetweenDotsContinuesTheAttempt) {
    boot(R"(["0147"])", 0);
    openInput();
    press(0, PointerAction::Down);
    press(1);
    press(1, PointerAction::Up);
    // A second Down must add to the attempt: a restart here would leave "47".
    press(4, PointerAction::Down);
    press(7);
    EXPECT_EQ(lock->yourPattern, "0147");
    EXPECT_FALSE(lock->CanGo) << "won";
}

TEST_F(LockRules, AWrongDotFailsOnceAndLaterDotsAreDrawnButNotJudged) {
    boot(R"(["0147"])", 0);
    openInput();
    press(0, PointerAction::Down);
    press(3); // wrong
    EXPECT_TRUE(lock->fail);
    EXPECT_TRUE(engine->scene().findByPath("Restart")->activeSelf());
    for (int d : {4, 5, 8, 7, 6, 2})
        press(d);
    // Dots 0 and 3 followed by the six from the loop, so dots after the failure are still
    // recorded.
    EXPECT_EQ(lock->yourPattern, "03458762");
    EXPECT_EQ(failures(), 1);
    EXPECT_TRUE(lock->CanGo) << "input stays open, without effect";
    EXPECT_EQ(engine->settings().getInt("currentLock"), 0);
}

TEST_F(LockRules, TheValidatorRejectsPatternsThatCannotBeDrawn) {
    // In "0110" both 0 and 1 recur, and the message expected below names dot 0.
    content.write("levels/lock/bad.json", R"({"name": "Bad", "components": [{"type": "Lock",
        "pattern": ["0110", "12a", ""]}]})");
    boot(R"(["01", "0849"])", 0); // the scene's lock has the nine dots 0 to 8
    std::string all;
    for (auto& e : engine->content().validateAll())
        all += e.text() + "\n";
    EXPECT_NE(all.find("\"0849\" names dot 9, which the lock does not have (9 dots)"),
              std::string::npos)
        << all;
    // The closing quote is part of the search, so the bad pattern "0110" does not match the valid
    // "01".
    EXPECT_EQ(all.find("\"01\""), std::string::npos) << all;
    EXPECT_NE(all.find("\"0110\" names dot 0 twice"), std::string::npos) << all;
    EXPECT_NE(all.find("\"12a\" must be dot digits"), std::string::npos) << all;
    EXPECT_NE(all.find("\"\" must be dot digits"), std::string::npos) << all;
}

} // namespace
} // namespace pp::test
