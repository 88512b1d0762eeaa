// The pins player's planning on its own: for each puzzle it finds an order of pulls that
// wins, and the order matters where the puzzle says so (a sleepy face pulled into the cup
// first loses). And the authored hint fits each puzzle: how to pull a pin where nothing
// needs waking, the sleepy faces where some do.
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

TEST(PinsPlayerPlan, EachPuzzleShowsTheHintThatFitsIt) {
    OneLevelContent content("levels/pins/pins.json");
    for (int index = 0; index < 8; ++index) {
        SCOPED_TRACE(index);
        GameSession game(content.options());
        game.settings().setInt("PinLevel", index);
        game.start();
        game.step(1);
        const std::string level = LevelList(game).active();
        std::string puzzle;
        ASSERT_EQ(PinsPlayer::shownIndex(game, level, &puzzle), index);
        bool sleepy = false;
        const auto balls = game.run("find type emoji")["ids"];
        for (const auto& id : balls) {
            const auto o = game.run("get " + id.dump())["object"];
            const std::string path = o["path"];
            if (path.rfind(puzzle + "/", 0) == 0)
                sleepy = sleepy || !game.fields(path, "emoji")["ready"].get<bool>();
        }
        // the first two puzzles teach the swipe; every later one has faces to wake
        EXPECT_EQ(sleepy, index >= 2);
        auto shown = [&](const char* hint) {
            return game.run("get " + level + "/UI/" + hint)["object"]["activeInHierarchy"]
                .get<bool>();
        };
        EXPECT_EQ(shown("SwipeHint"), !sleepy);
        EXPECT_EQ(shown("Hint"), sleepy);
    }
}

} // namespace
} // namespace pp::test
