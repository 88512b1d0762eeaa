// The clean level's first win at its list position goes through the rating prompt (every
// variant is won in the players' every-variant test).
#include <gtest/gtest.h>

#include "players/clean/clean_game.h"

namespace pp::test {
namespace {

TEST(CleanPlayer, FirstWinRatesThroughThePrompt) {
    int position = -1;
    {
        GameSession probe;
        probe.start();
        position = LevelList(probe).firstHolding("CleanMobile");
    }
    ASSERT_EQ(position, 1) << "the rating rule asks at list position 1";
    GameSession g;
    g.settings().setInt("currentLevel", position);
    g.start();
    g.step();
    CleanGame c(g, LevelList(g).active());
    ASSERT_FALSE(c.rating.empty());
    const std::string first = c.variantNames().front();
    c.playClean(first);
    EXPECT_EQ(g.storedInt("rated"), 1);
    EXPECT_EQ(g.storedInt("cleanLevel"), 1);
    g.step(40); // the prompt bounces in; the win screen waits for it
    ASSERT_TRUE(c.active(c.rating));
    EXPECT_FALSE(c.active(c.level + "/UI/WinScreen"));
    EXPECT_EQ(g.storedInt("currentFollowers"), 0);

    g.run("tap " + c.rating + "/Card/Stars/Star5");
    g.run("tap " + c.rating + "/Card/Submit");
    ASSERT_EQ(c.openedAddresses().size(), 1u);
    EXPECT_EQ(c.openedAddresses()[0], "market://details?id=com.pocketphone.game");
    g.step(50);
    EXPECT_FALSE(c.exists(c.rating)) << "the prompt is destroyed after its shrink";
    EXPECT_TRUE(c.active(c.level + "/UI/WinScreen"));
    g.step(90);
    EXPECT_EQ(g.storedInt("currentFollowers"), 10);
    EXPECT_EQ(g.fields("/Canvas/TopBar/FollowerDisplay/Counter", "TextLabel")["text"], "10");
}

} // namespace
} // namespace pp::test
