// Stored counters from a tampered or old store: the level count and the followers advance
// without overflowing (the sanitized build aborts on a signed overflow) and what the
// player reads is a sane number.
#include <limits>

#include "core/outcome.h"
#include "core/shell_fixture.h"
#include "core/stored_keys.h"
#include "platform/ui/text_label.h"

namespace pp::test {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

std::string labelOf(Engine& engine, const std::string& path) {
    return engine.scene().findByPath(path)->getComponent<TextLabel>()->text;
}

TEST_F(Shell, StoredCountersNearTheIntLimitsSaturateAndShowSaneNumbers) {
    struct Case {
        int stored;
        int levelShown;     // "Level N" before the win
        int levelAfterWin;  // stored "currentLevelText" after it
        int followersAfter; // after a win's change and a loss's change, in turn
        int followersAfterLoss;
    };
    for (Case c :
         {Case{kMax, kMax, kMax, kMax, kMax - 10}, Case{kMax - 1, kMax, kMax, kMax, kMax - 10},
          Case{-5, 1, 1, 5, -5}, Case{0, 1, 1, 10, 0}, Case{kMin, 1, 1, kMin + 10, kMin}}) {
        SCOPED_TRACE(c.stored);
        TempDir d;
        {
            Settings pre(d.path());
            pre.setInt(keys::currentLevelText, c.stored);
            pre.setInt(keys::currentFollowers, c.stored);
        }
        EngineOptions o;
        o.dataDir = d.path();
        boot(shellScene(), o);
        GameObject& next = engine->scene().createObject("NextLabel");
        next.addComponent<TextLabel>();
        next.addComponent<LevelNumberLabel>();
        frames(1);
        EXPECT_EQ(labelOf(*engine, "NextLabel"), "Level " + std::to_string(c.levelShown));

        gm().Win();
        EXPECT_EQ(store().getInt(keys::currentLevelText), c.levelAfterWin);
        GameObject& done = engine->scene().createObject("WinLabel");
        done.addComponent<TextLabel>();
        done.addComponent<ShowLevel>();
        frames(1);
        EXPECT_EQ(labelOf(*engine, "WinLabel"),
                  "Level " + std::to_string(c.levelAfterWin) + " Completed");

        startFollowerChange(gm(), rules::kFollowersForWin);
        frames(120); // stored after 0.1 s, counted up one step a frame after 1.25 s
        EXPECT_EQ(store().getInt(keys::currentFollowers), c.followersAfter);
        EXPECT_EQ(labelOf(*engine, "Top/Counter"), std::to_string(c.followersAfter));
        startFollowerChange(gm(), rules::kFollowersForLoss);
        frames(120);
        EXPECT_EQ(store().getInt(keys::currentFollowers), c.followersAfterLoss);
        EXPECT_EQ(labelOf(*engine, "Top/Counter"), std::to_string(c.followersAfterLoss));

        gm().TryAgain(); // steps the count back, still without wrapping
        EXPECT_EQ(store().getInt(keys::currentLevelText), c.levelAfterWin - 1);
        engine.reset();
    }
}

TEST_F(Shell, ASkipOfAStoredLevelKeyAtTheIntLimitStaysThere) {
    boot();
    frames(1);
    registerSkipKey(*engine, std::string(keys::currentLock));
    store().setInt(keys::currentLock, kMax);
    engine->scene().findComponent<Rewarded>()->rewardReceived("RV_SKIP_LEVEL");
    EXPECT_EQ(store().getInt(keys::currentLock), kMax);
}

} // namespace
} // namespace pp::test
