// What a player meets on the shipped love-ball level, through the console: a tap on the
// wrong block drops a ball onto the spikes, the level is lost once (one failure
// notification, the lost card, no level counted, the key kept), and a tap after that
// removes nothing; the teaching hand leaves at the first tap.
#include <gtest/gtest.h>

#include "players/match/match_player.h"

namespace pp::test {
namespace {

TEST(MatchPlayer, TheWrongBlockLosesOnceAndLaterTapsDecideNothing) {
    GameSession game;
    game.settings().setInt("MatchLevel", 1); // the slide: the blue ball's shelf is over spikes
    game.start();
    LevelList list(game);
    const int position = list.firstHolding("MatchManager");
    ASSERT_GE(position, 0);
    game.settings().setInt("currentLevel", position);
    game.run("load MainScene");
    game.step(2);
    const std::string level = list.active();
    ASSERT_FALSE(level.empty());
    const std::string variant = level + "/Variants/Slide";
    game.run("journal clear");
    game.step(30, MatchPlayer::kDt);
    game.run("tap " + variant + "/Shelf");
    ASSERT_TRUE(game.stepUntil([&] { return MatchPlayer::outcome(game, level).ended; }, 300));
    EXPECT_FALSE(MatchPlayer::outcome(game, level).won);
    game.run("tap " + variant + "/Stopper"); // the pink ball would roll now: it may not
    game.step(200, MatchPlayer::kDt);
    EXPECT_TRUE(game.tryRun("get " + variant + "/Stopper").value("ok", false))
        << "a tap after the outcome removes nothing";
    EXPECT_FALSE(MatchPlayer::outcome(game, level).won);
    EXPECT_TRUE(game.run("get " + level + "/UI/LostScreen")["object"]["activeInHierarchy"]);
    EXPECT_EQ(journalCount(game, "publisher", "levelFailed"), 1);
    EXPECT_EQ(game.storedInt("MatchLevel"), 1) << "a loss keeps the key";
    EXPECT_EQ(game.storedInt("currentLevelText"), 0) << "a loss counts no level";
    EXPECT_EQ(game.storedInt("currentFollowers"), -10);
}

TEST(MatchPlayer, TheHandTeachesTheFirstVariantUntilTheFirstTap) {
    GameSession game;
    game.start();
    const int position = LevelList(game).firstHolding("MatchManager");
    ASSERT_GE(position, 0);
    game.settings().setInt("currentLevel", position);
    game.run("load MainScene");
    game.step(2);
    const std::string level = LevelList(game).active();
    const std::string hand = level + "/Variants/First/Hand";
    EXPECT_TRUE(game.run("get " + hand)["object"]["activeInHierarchy"]);
    game.run("tap " + level + "/Variants/First/Block");
    EXPECT_FALSE(game.run("get " + hand)["object"]["activeInHierarchy"]);
    EXPECT_GE(journalCount(game, "sound", "tap"), 1);
}

} // namespace
} // namespace pp::test
