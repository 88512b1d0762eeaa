// The tic-tac-toe player against the phone's random moves, whoever opens: a win (+10), and
// a draw where the phone's moves force it, the smaller win (+5). The seeds choose the
// phone's moves (with seed 4 the phone, opening, blocks every line the player can make).
#include <gtest/gtest.h>

#include <algorithm>

#include "players/tictactoe/tictactoe_player.h"

namespace pp::test {
namespace {

TEST(TicTacToePlayer, WinsOrDrawsWhoeverOpensAndADrawGivesFewerFollowers) {
    struct Case {
        const char* entry;
        std::uint64_t seed;
        const char* card;
        int followers;
    } cases[] = {
        {"TicTacToe1", 1, "WinScreen", 10},
        {"TicTacToe2", 1, "WinScreen", 10},
        {"TicTacToe2", 4, "DrawScreen", 5},
    };
    std::vector<std::string> paths;
    {
        GameSession probe;
        probe.start();
        paths = LevelList(probe).paths();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + ", seed " + std::to_string(c.seed));
        EngineOptions options;
        options.seed = c.seed;
        GameSession game(options);
        game.settings().setInt("rated", 1);
        const std::string level = std::string("/Levels/") + c.entry;
        const auto at = std::find(paths.begin(), paths.end(), level);
        ASSERT_NE(at, paths.end()) << level << " is not in the level list";
        game.settings().setInt("currentLevel", int(at - paths.begin()));
        game.start();
        game.step();
        ASSERT_EQ(LevelList(game).active(), level);
        EXPECT_EQ(playTicTacToe(game, level), c.card);
        game.step(30, 0.2f);
        EXPECT_EQ(game.storedInt("currentLevelText"), 1) << "a win or a draw counts";
        EXPECT_EQ(game.storedInt("currentFollowers"), c.followers);
    }
}

} // namespace
} // namespace pp::test
