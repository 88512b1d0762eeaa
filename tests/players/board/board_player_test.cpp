// The board's scripted loser: a board filled to the brim loses once and the retry steps the
// level back (every goal is won in the players' every-variant test).
#include <gtest/gtest.h>

#include "players/board/board_player.h"
#include "players/board/board_session.h"

namespace pp::test {
namespace {

TEST(BoardPlayer, FillingTheBoardLosesOnceAndTheRetryStepsBack) {
    GameSession game;
    game.settings().setInt("current2048", 6); // the farthest goal: a filled board stays short
    const std::string level = startBoardLevel(game);
    game.step();
    game.run("journal clear");
    BoardPlayer player(game, level + "/UI");
    ASSERT_TRUE(player.playToLose()) << "after " << player.swipes() << " swipes";
    player.swipe(Swipe::Left);
    player.swipe(Swipe::Up);
    game.step(60 * 2, 1.f / 30);
    EXPECT_EQ(journalCount(game, "haptic", "failure"), 1);
    EXPECT_TRUE(game.run("get " + level + "/UI/LostScreen")["object"]["activeInHierarchy"]);
    EXPECT_EQ(game.storedInt("currentLevelText"), 1) << "the loss counts as passed";
    EXPECT_EQ(game.storedInt("currentFollowers"), -10);
    EXPECT_EQ(game.storedInt("current2048"), 6);
    game.run("tap " + level + "/UI/LostScreen/Card/Restart");
    game.step();
    EXPECT_EQ(game.storedInt("currentLevelText"), 0) << "the retry steps the level back";
}

} // namespace
} // namespace pp::test
