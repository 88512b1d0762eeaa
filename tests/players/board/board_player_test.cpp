// The board's scripted players: the early goals are won by swiping alone, with the win
// screen and the follower gain; the share of seeds won is printed for the demanding goals;
// a board filled to the brim loses once and the retry steps the level back.
#include <gtest/gtest.h>

#include <cstdio>

#include "players/board/board_player.h"
#include "players/board/board_session.h"

namespace pp::test {
namespace {

TEST(BoardPlayer, WinsEachEarlyGoalBySwiping) {
    constexpr int kEarlyGoals = 3; // the goal list's first entries, asserted
    for (int goal = 0; goal < kEarlyGoals; ++goal) {
        SCOPED_TRACE("board level " + std::to_string(goal));
        GameSession game;
        game.settings().setInt("current2048", goal);
        const std::string level = startBoardLevel(game);
        game.step();
        BoardPlayer player(game, level + "/UI");
        ASSERT_TRUE(player.playToWin()) << "after " << player.swipes() << " swipes";
        EXPECT_EQ(game.storedInt("current2048"), goal + 1);
        game.step(60 * 3, 1.f / 30);
        EXPECT_TRUE(game.run("get " + level + "/UI/WinScreen")["object"]["activeInHierarchy"]);
        EXPECT_EQ(game.storedInt("currentLevelText"), 1);
        EXPECT_EQ(game.storedInt("currentFollowers"), 10);
        game.run("tap " + level + "/UI/WinScreen/Card/Continue");
        game.step();
        EXPECT_EQ(game.engine().scene().findByPath(level), nullptr) << "reloaded";
    }
}

TEST(BoardPlayer, ShareOfSeedsWonForTheDemandingGoals) {
    constexpr int kSeeds = 1; // a sanitized swipe costs ~30 ms: one seed each keeps CI short
    for (int goal : {4, 5, 6}) { // 512, 1024 and 2048
        int won = 0, swipes = 0;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            EngineOptions options;
            options.seed = std::uint64_t(seed);
            GameSession game(options);
            game.settings().setInt("current2048", goal);
            const std::string level = startBoardLevel(game);
            game.step();
            BoardPlayer player(game, level + "/UI");
            won += player.playToWin() ? 1 : 0;
            swipes += player.swipes();
        }
        std::printf("board level %d: won %d of %d seeds (%d swipes in all)\n", goal, won, kSeeds,
                    swipes);
    }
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
