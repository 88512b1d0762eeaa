// Every authored variant of every kind in the players' list is won by its player, on the
// first list position of its kind, in a fresh game: the level counts, the level key moves
// on by the kind's rule, and the win brings the followers; the play, the win and the gain
// are heard. A kind without a level key has its variants in the level list: each of its
// entries is played at its own position.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "players/players.h"

namespace pp::test {
namespace {

std::vector<std::string> kinds() {
    std::vector<std::string> out;
    for (const auto& p : kindPlayers())
        out.push_back(p.component);
    return out;
}

/// A sound each kind's play makes on the way to a win (its own, beside the shell's).
std::string playSound(const std::string& kind) {
    const std::map<std::string, std::string> sounds = {
        {"Board", "merge"},
        {"Lock", "lock_dot"},
        {"CleanMobile", "rub"},
        {"DialogueParser", "chat_in"},
        {"Basket", "throw"},
        {"Popcorn", "popcorn_pop"},
        {"MatchManager", "love_match"},
        {"RepairMobile", "screw"},
        {"PhoneComponent", "part_fit"},
        {"DrawLine", "line_draw"},
        {"PinManager", "pin_pull"},
        {"Calculator", "calc_key"},
        {"GameStateController", "tictactoe_mark"},
        {"SnakeGame", "snake_eat"},
        {"ClockManager", "clock_tick"},
        {"AppPlacer", "app_place"},
        {"LogoQuiz", "logo_answer"},
        {"BreakMobileManager", "crack"},
        {"CutMobile", "cut"},
        {"SwipeManager", "swipe_card"},
        {"MailManager", "inbox_sort"},
        {"Sorter", "app_place"},
    };
    auto it = sounds.find(kind);
    return it == sounds.end() ? "" : it->second;
}

class EveryVariant : public testing::TestWithParam<std::string> {};

TEST_P(EveryVariant, IsWonByItsPlayer) {
    KindPlayer player;
    for (auto& p : kindPlayers())
        if (p.component == GetParam()) player = p;
    const bool keyed = !player.levelKey.empty();
    std::vector<int> positions; // one per variant: where it is played
    std::vector<std::string> levels;
    std::vector<std::string> variants;
    {
        GameSession probe;
        probe.start();
        LevelList list(probe);
        positions = list.allHolding(player.component);
        ASSERT_FALSE(positions.empty()) << "no level of the list holds a " << player.component;
        for (int at : positions)
            levels.push_back(list.path(at));
        variants = player.variants(probe, levels[0]);
        if (keyed) {
            positions.assign(variants.size(), positions[0]);
            levels.assign(variants.size(), levels[0]);
        }
    }
    ASSERT_FALSE(variants.empty()) << levels[0] << " authors no variant";
    ASSERT_EQ(variants.size(), positions.size()) << "the variants are not the list's entries";
    for (int v = 0; v < int(variants.size()); ++v) {
        const std::string& level = levels[std::size_t(v)];
        SCOPED_TRACE(level + ", variant " + std::to_string(v) + " (" + variants[std::size_t(v)] +
                     ")");
        GameSession game;
        game.settings().setInt("currentLevel", positions[std::size_t(v)]);
        if (keyed) game.settings().setInt(player.levelKey, player.keyBase + v * player.keyStride);
        game.settings().setInt("rated", 1); // the rating prompt has a test of its own
        game.start();
        game.step();
        ASSERT_EQ(LevelList(game).active(), level);
        EXPECT_TRUE(player.win(game, level));
        const bool last = v + 1 == int(variants.size());
        const int next = last && player.lastRepeats ? v : last && player.lastWraps ? 0 : v + 1;
        if (keyed)
            EXPECT_EQ(game.storedInt(player.levelKey), player.keyBase + next * player.keyStride);
        game.step(30, 0.2f); // the win sequence and the follower count (6 s)
        EXPECT_EQ(game.storedInt("currentLevelText"), 1) << "the level counted";
        EXPECT_EQ(game.storedInt("currentFollowers"), 10);
        EXPECT_EQ(journalCount(game, "sound", "win"), 1);
        EXPECT_EQ(journalCount(game, "sound", "follower"), 1);
        if (const std::string own = playSound(player.component); !own.empty())
            EXPECT_GE(journalCount(game, "sound", own), 1) << own;
        else
            ADD_FAILURE() << player.component << " has no sound listed here";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryVariant, testing::ValuesIn(kinds()),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace pp::test
