// A full loop of the level list from a fresh install: every position is played with
// touches by the player of its kind, won, and left through its win screen, until the list
// wraps back to its start; the counters and followers add up on the way.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "players/basket/basket_player.h"
#include "players/board/board_player.h"
#include "players/chat/chat_player.h"
#include "players/clean/clean_game.h"
#include "players/lock/lock_player.h"

namespace pp::test {
namespace {

using Json = nlohmann::json;

/// Whether the level object at `level` (a path) holds a `kind` component, on itself or
/// below it; `activeOnly`: on an object active in the hierarchy.
bool holds(GameSession& game, const std::string& level, const std::string& kind, bool activeOnly) {
    const Json ids = game.run("find type " + kind)["ids"];
    for (const auto& id : ids) {
        const Json o = game.run("get " + id.dump())["object"];
        const std::string path = o["path"];
        if ((path == level || path.rfind(level + "/", 0) == 0) &&
            (!activeOnly || o["activeInHierarchy"].get<bool>()))
            return true;
    }
    return false;
}

/// The active level object's path and the mini-game component that tells its kind.
std::pair<std::string, std::string> activeLevel(GameSession& game) {
    const Json levels = game.run("tree /Levels")["tree"]["children"];
    for (const auto& level : levels)
        if (level["activeInHierarchy"].get<bool>()) {
            const std::string path = level["path"].get<std::string>();
            for (const char* kind : {"Lock", "CleanMobile", "Basket", "Board", "DialogueParser"})
                if (holds(game, path, kind, true)) return {path, kind};
            return {path, ""};
        }
    return {"", ""};
}

/// Whether the level at list `position` holds a `kind` component (active or not).
bool levelOf(GameSession& game, int position, const std::string& kind) {
    const Json list = game.fields("/Managers", "GameManager")["Levels"];
    const std::string level =
        game.run("get " + list[std::size_t(position)].dump())["object"]["path"];
    return holds(game, level, kind, false);
}

/// Taps the first active object named `name` (the win screen's way on).
void tapActive(GameSession& game, const std::string& name) {
    const Json ids = game.run("find name " + name)["ids"];
    for (const auto& id : ids)
        if (game.run("get " + id.dump())["object"]["activeInHierarchy"].get<bool>()) {
            game.run("tap " + id.dump());
            return;
        }
    ADD_FAILURE() << "no active " << name;
}

TEST(LoopPlayer, PlaysTheWholeListAndWrapsToItsStart) {
    GameSession game;
    game.start();
    const int count = int(game.fields("/Managers", "GameManager")["Levels"].size());
    ASSERT_GT(count, 0);
    const std::map<std::string, std::function<void(const std::string&)>> players = {
        {"Lock", [&](const std::string& level) { playLock(game, level); }},
        {"CleanMobile",
         [&](const std::string&) {
             CleanGame clean(game);
             clean.playClean(clean.shownVariant());
             // the first win at this position asks for a rating: five stars
             game.step(40);
             if (clean.exists(clean.rating) && clean.active(clean.rating)) {
                 game.run("tap " + clean.rating + "/Card/Stars/Star5");
                 game.run("tap " + clean.rating + "/Card/Submit");
             }
         }},
        {"Basket",
         [&](const std::string& level) {
             // the variant this game shows, planned in a game of its own, thrown here
             const int v = game.storedInt("BasketLevel");
             const auto ids = game.fields(level + "/Game", "Basket")["Levels"];
             const std::string variant =
                 game.run("get " + ids[std::size_t(v)].dump())["object"]["path"];
             // planned on the list's first basket entry, which plays the same variant
             const auto drags =
                 BasketPlayer::plan(v, BasketPlayer::kLevel + variant.substr(level.size()));
             const auto names = BasketPlayer::balls(game, variant);
             ASSERT_EQ(drags.size(), names.size());
             const Point hoop = BasketPlayer::world(game, variant + "/Hoop");
             for (std::size_t i = 0; i < names.size(); ++i) {
                 BasketPlayer::throwBall(game, drags[i]);
                 EXPECT_TRUE(BasketPlayer::scores(game, variant + "/" + names[i], hoop));
             }
         }},
        {"Board",
         [&](const std::string& level) {
             BoardPlayer player(game, level + "/UI");
             EXPECT_TRUE(player.playToWin()) << "after " << player.swipes() << " swipes";
         }},
        {"DialogueParser",
         [&](const std::string&) {
             auto chat = findChat(game);
             ASSERT_TRUE(chat);
             const auto path = planPath(chat->fields, Goal::Win);
             ASSERT_FALSE(path.empty()) << "no winning path";
             EXPECT_TRUE(playPath(game, *chat, path));
         }},
    };
    for (int position = 0; position < count; ++position) {
        SCOPED_TRACE("position " + std::to_string(position));
        EXPECT_EQ(game.fields("/Managers", "GameManager")["currentLevel"], position);
        // after the 5th, 11th and 17th level the special level is offered once the win card
        // has gone, over the next level: decline it
        game.step(20);
        if (game.run("get /Overlay/SpecialLevel")["object"]["activeInHierarchy"].get<bool>()) {
            game.run("tap /Overlay/SpecialLevel/Card/Close");
            game.step(40);
        }
        auto [level, kind] = activeLevel(game);
        ASSERT_TRUE(players.count(kind)) << level << " has no player of its kind";
        players.at(kind)(level);
        game.step(60 * 3, 1.f / 30); // the win sequence and the follower count
        EXPECT_EQ(game.storedInt("currentLevelText"), position + 1) << level << " was won";
        EXPECT_EQ(game.storedInt("currentFollowers"), 10 * (position + 1));
        // the board's goals grow to ones a plain player wins only sometimes: each board of
        // the loop is played at the first goal (the level key chooses the variant)
        if (levelOf(game, (position + 1) % count, "Board"))
            game.settings().setInt("current2048", 0);
        tapActive(game, "Continue");
        game.step();
    }
    EXPECT_EQ(game.fields("/Managers", "GameManager")["currentLevel"], 0) << "the list wrapped";
    EXPECT_EQ(game.storedInt("currentLevelText"), count);
}

} // namespace
} // namespace pp::test
