// The clean level is won with touches alone: every dirty-phone variant is cleaned by picking
// tools on the tray and rubbing, and the first win at list position 1 goes through the
// rating prompt.
#include <gtest/gtest.h>

#include "players/clean/clean_game.h"

namespace pp::test {
namespace {

constexpr int kCleanPosition = 1;

TEST(CleanPlayer, CleansEveryVariant) {
    std::vector<std::string> names;
    {
        CleanGame probe;
        probe.game->start();
        names = probe.variantNames();
    }
    ASSERT_GE(names.size(), 4u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE("variant " + names[i]);
        CleanGame c;
        GameSession& g = *c.game;
        g.settings().setInt("currentLevel", kCleanPosition);
        g.settings().setInt("rated", 1);
        g.settings().setInt("cleanLevel", int(i));
        g.start();
        g.step();
        ASSERT_TRUE(c.active(c.variant(names[i])));
        c.playClean(names[i]);
        EXPECT_TRUE(g.fields(c.variant(names[i]), "DirtyPhone")["clean"].get<bool>());
        EXPECT_EQ(g.fields(c.level + "/UI/Progress", "TextLabel")["text"], "Clean 100%");
        EXPECT_EQ(g.storedInt("cleanLevel"), int(i) + 1);
        EXPECT_EQ(g.storedInt("currentLevelText"), 1);
        g.step(30);
        EXPECT_TRUE(c.active(c.level + "/UI/WinScreen"));
        EXPECT_FALSE(c.active(c.rating)) << "rated already: no prompt";
        g.step(90);
        EXPECT_EQ(g.storedInt("currentFollowers"), 10);
    }
}

TEST(CleanPlayer, FirstWinRatesThroughThePrompt) {
    CleanGame c;
    GameSession& g = *c.game;
    g.settings().setInt("currentLevel", kCleanPosition);
    g.start();
    g.step();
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
