// Every authored pattern is won by watching and dragging, and a wrong dot fails once.
#include <gtest/gtest.h>

#include "players/lock/lock_player.h"

namespace pp::test {
namespace {

int patternCount() {
    GameSession probe;
    probe.start();
    return int(probe.fields("/Levels/Lock1/Dots", "Lock")["pattern"].size());
}

TEST(LockPlayer, WinsEveryAuthoredPattern) {
    const int count = patternCount();
    ASSERT_GE(count, 8);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("pattern " + std::to_string(i));
        GameSession game;
        game.settings().setInt("currentLock", i);
        game.start();
        const std::string seen = playLock(game, "/Levels/Lock1");
        EXPECT_EQ(seen, game.fields("/Levels/Lock1/Dots", "Lock")["currentPattern"]);
        EXPECT_EQ(game.fields("/Levels/Lock1/UI/Info", "TextLabel")["text"], "Phone Unlocked");
        EXPECT_EQ(game.storedInt("currentLock"), i + 1);
        EXPECT_EQ(game.storedInt("currentLevelText"), 1);
        // the win screen comes after the first wait, the followers after their count
        game.step(60 * 3, 1.f / 30);
        EXPECT_TRUE(game.run("get /Levels/Lock1/UI/WinScreen")["object"]["activeInHierarchy"]);
        EXPECT_EQ(game.storedInt("currentFollowers"), 10);
        EXPECT_EQ(game.fields("/Canvas/TopBar/FollowerDisplay/Counter", "TextLabel")["text"], "10");
        // Continue brings up the next level of the list
        game.run("tap /Levels/Lock1/UI/WinScreen/Card/Continue");
        game.step();
        EXPECT_EQ(game.fields("/Managers", "GameManager")["currentLevel"], 1);
        EXPECT_FALSE(game.run("get /Levels/Lock1")["object"]["activeInHierarchy"]);
    }
}

TEST(LockPlayer, AWrongDotFailsOnceAndOffersARestart) {
    GameSession game;
    game.start();
    game.run("journal clear");
    playLock(game, "/Levels/Lock1", 1);
    EXPECT_TRUE(game.fields("/Levels/Lock1/Dots", "Lock")["fail"].get<bool>());
    EXPECT_TRUE(game.run("get /Levels/Lock1/UI/RestartButton")["object"]["activeInHierarchy"]);
    EXPECT_EQ(journalCount(game, "publisher", "levelFailed"), 1);
    EXPECT_EQ(game.storedInt("currentLevelText"), 0) << "a failure counts no level";
    game.run("tap /Levels/Lock1/UI/RestartButton");
    game.step();
    EXPECT_FALSE(game.fields("/Levels/Lock1/Dots", "Lock")["fail"].get<bool>()) << "reloaded";
}

} // namespace
} // namespace pp::test
