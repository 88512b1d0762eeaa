// The pins player's planning on its own: for each puzzle it finds an order of pulls that
// wins, and the order matters where the puzzle says so (a sleepy face pulled into the cup
// first loses).
#include <gtest/gtest.h>

#include "players/pins/pins_player.h"

namespace pp::test {
namespace {

TEST(PinsPlayerPlan, TheWrongOrderLosesWhereSleepyFacesMustBeWokenFirst) {
    // "Wake" (index 2): ready faces on the upper pin, sleepy ones below
    OneLevelContent content("levels/pins/pins.json");
    GameSession game(content.options());
    game.settings().setInt("PinLevel", 2);
    game.start();
    game.step(2);
    const std::string level = LevelList(game).active();
    std::string puzzle;
    ASSERT_EQ(PinsPlayer::shownIndex(game, level, &puzzle), 2);
    const auto all = PinsPlayer::pins(game, puzzle);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_FALSE(PinsPlayer::playOrder(game, level, all, {1, 0}, 2, "PinLevel"));
    EXPECT_TRUE(game.fields(level + "/Game", "PinManager")["once"].get<bool>()) << "lost";
}

} // namespace
} // namespace pp::test
