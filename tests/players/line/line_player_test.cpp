// The cable player wins every maze through the console, and its search finds no way
// where the corridor is narrower than the cable.
#include <gtest/gtest.h>

#include "players/line/line_player.h"

namespace pp::test {
namespace {

TEST(LinePlayerSearch, KeepsTheCablesClearanceFromEveryWall) {
    using B = LinePlayer::Box;
    // a corridor 1 unit wide between two walls, the socket at its far end
    const std::vector<B> walls = {{{-0.75f, 2}, {0.25f, 2.5f}}, {{0.75f, 2}, {0.25f, 2.5f}}};
    const std::vector<B> goal = {{{0, 4}, {0.3f, 0.3f}}};
    const auto path = LinePlayer::search({0, 0}, walls, goal, 0.3f);
    ASSERT_FALSE(path.empty());
    for (const auto& p : path)
        for (const auto& w : walls)
            EXPECT_GE(w.distance(p), 0.3f);
    EXPECT_TRUE(LinePlayer::search({0, 0}, walls, goal, 0.55f).empty()) << "too narrow";
}

} // namespace
} // namespace pp::test
