// A full loop of the level list from a fresh install: every position is played with
// touches by the player of its kind (players.h), won, and left through its win screen,
// until the list wraps back to its start; the counters and followers add up on the way.
// Every board goal comes up once in the loop (the board's level key steps on each win).
#include <gtest/gtest.h>

#include <string>

#include "players/players.h"

namespace pp::test {
namespace {

using Json = nlohmann::json;

/// Whether the object `id` (a console reference, or null) exists and is shown.
bool shown(GameSession& game, const Json& id) {
    if (id.is_null()) return false;
    const Json a = game.tryRun("get " + id.dump());
    return a.value("ok", false) && a["object"]["activeInHierarchy"].get<bool>();
}

/// Taps the first active object named `name` (the win screen's way on).
void tapActive(GameSession& game, const std::string& name) {
    const Json ids = game.run("find name " + name)["ids"];
    for (const auto& id : ids)
        if (shown(game, id)) {
            game.run("tap " + id.dump());
            return;
        }
    ADD_FAILURE() << "no active " << name;
}

TEST(LoopPlayer, PlaysTheWholeListAndWrapsToItsStart) {
    const std::vector<KindPlayer> players = kindPlayers();
    GameSession game;
    game.start();
    LevelList list(game);
    const int count = list.size();
    ASSERT_GT(count, 0);
    for (int position = 0; position < count; ++position) {
        SCOPED_TRACE("position " + std::to_string(position));
        // after the 5th, 11th and 17th level the special level is offered once the win card
        // has gone, over the next level: decline it
        game.step(20);
        if (game.run("get /Overlay/SpecialLevel")["object"]["activeInHierarchy"].get<bool>()) {
            game.run("tap /Overlay/SpecialLevel/Card/Close");
            game.step(40);
        }
        EXPECT_EQ(list.position(), position);
        const std::string level = list.active();
        const KindPlayer* player = kindOf(game, players, level);
        ASSERT_TRUE(player) << level << " has no player of its kind";
        EXPECT_TRUE(player->win(game, level)) << level;
        game.step(30, 0.2f); // the win sequence and the follower count (6 s)
        // the first win at position 1 asks for a rating, before the win screen: five stars
        const Json rating = game.fields(LevelList::kManager, "GameManager")["rating"];
        if (shown(game, rating)) {
            const std::string prompt = game.run("get " + rating.dump())["object"]["path"];
            game.run("tap " + prompt + "/Card/Stars/Star5");
            game.run("tap " + prompt + "/Card/Submit");
            game.step(30, 0.2f);
        }
        EXPECT_EQ(game.storedInt("currentLevelText"), position + 1) << level << " was won";
        EXPECT_EQ(game.storedInt("currentFollowers"), 10 * (position + 1));
        tapActive(game, "Continue");
        game.step();
    }
    EXPECT_EQ(list.position(), 0) << "the list wrapped";
    EXPECT_EQ(game.storedInt("currentLevelText"), count);
}

} // namespace
} // namespace pp::test
