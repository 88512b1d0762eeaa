// A wrong dot fails the lock once and offers a restart (every pattern is won in the
// players' every-variant test).
#include <gtest/gtest.h>

#include "players/lock/lock_player.h"

namespace pp::test {
namespace {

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
