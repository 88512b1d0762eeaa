// The board's scripted players: the farthest goal is won on most seeds; a board filled to
// the brim loses once and the retry steps the level back (every goal is won in the
// players' every-variant test).
#include <gtest/gtest.h>

#include "players/board/board_player.h"
#include "players/board/board_session.h"

namespace pp::test {
namespace {

// The farthest goal (a tile of 2048) is luck-bound: the planner wins it on 394 of 400
// seeds of its own model of the rule, 1024 on 399 of 400 and the nearer goals on all
// (measured over seeds 1 to 400 of a standalone run of board_planner.cpp). The every-variant
// test and the loop prove each goal on one game each; here a few more seeds of the game
// itself, most of which must be won.
TEST(BoardPlayer, WinsTheFarthestGoalOnMostSeeds) {
    constexpr int kSeeds = 3, kMinimumWon = 2;
    int won = 0;
    for (int seed = 2; seed < 2 + kSeeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        EngineOptions options;
        options.seed = std::uint64_t(seed);
        GameSession game(options);
        game.settings().setInt("current2048", 1 << 20); // past the list: its last goal
        const std::string level = startBoardLevel(game);
        game.step();
        const auto goals = game.fields(level + "/UI", "Board")["goal"];
        ASSERT_EQ(game.fields(level + "/UI", "Board")["currentLevel"], goals.size() - 1);
        BoardPlayer player(game, level + "/UI");
        won += player.playToWin() ? 1 : 0;
    }
    EXPECT_GE(won, kMinimumWon) << "won " << won << " of " << kSeeds;
}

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
