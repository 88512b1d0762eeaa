// Every played basket variant is won with touches alone: a drag planned for each ball
// against the real physics, then thrown in a fresh game.
#include <gtest/gtest.h>

#include "players/basket/basket_player.h"

namespace pp::test {
namespace {

// The variant paths are collected first in a probe game in its own block, so that game is
// destroyed before the planning and playing games are made.
TEST(BasketPlayer, WinsEveryPlayedVariant) {
    std::vector<std::string> variants;
    {
        auto probe = BasketPlayer::session(0);
        const auto levels =
            probe->fields(std::string(BasketPlayer::kLevel) + "/Game", "Basket")["Levels"];
        for (auto& id : levels)
            variants.push_back(
                probe->run("get " + std::to_string(id.get<long>()))["object"]["path"]);
    }
    ASSERT_GE(variants.size(), 7u) << "six played variants and the last, never played";
    // The bound leaves out the last entry: with seven paths, v runs from 0 to 5.
    for (int v = 0; v + 1 < int(variants.size()); ++v) {
        SCOPED_TRACE(variants[std::size_t(v)]);
        const std::vector<Drag> drags = BasketPlayer::plan(v, variants[std::size_t(v)]);
        auto game = BasketPlayer::session(v);
        const auto names = BasketPlayer::balls(*game, variants[std::size_t(v)]);
        // This has to stop the test, because plan returns early at the first ball it finds no drag
        // for, and the loop below would then read past the end of drags.
        ASSERT_EQ(drags.size(), names.size());
        const Point hoop = BasketPlayer::world(*game, variants[std::size_t(v)] + "/Hoop");
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string ball = variants[std::size_t(v)] + "/" + names[i];
            BasketPlayer::throwBall(*game, drags[i]);
            EXPECT_TRUE(BasketPlayer::scores(*game, ball, hoop)) << ball;
        }
        // The win must have moved the stored key on by one, so variant 2 leaves 3.
        EXPECT_EQ(game->storedInt("BasketLevel"), v + 1);
        EXPECT_EQ(game->storedInt("currentLevelText"), 1);
        // Sixty steps of 0.02 s give the win screen 1.2 s of game time to appear.
        game->step(60, BasketPlayer::kDt);
        EXPECT_TRUE(game->run("get " + std::string(BasketPlayer::kLevel) +
                              "/UI/WinScreen")["object"]["activeInHierarchy"]);
    }
}

} // namespace
} // namespace pp::test
