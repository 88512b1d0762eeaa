// Rewarded skips: the registered level key advances once with the level, a second report is
// ignored, the special level only reloads, and nothing happens without a video.
#include "core/shell_fixture.h"

#include "core/interstitial.h"
#include "platform/services/rewarded_ads.h"

namespace pp::test {
namespace {

// Plays rewarded videos through the desktop ad service, which lets a test deliver a reward by
// placement name. A skip reward counts the level, advances the registered key and asks for a
// reload; after a win it has nothing left to count, and the special level's reward only reloads.
// The last two tests cover the ad host across reloads and the delayed try-again button.
Rewarded& rewarded(Engine& e) {
    return *e.scene().findComponent<Rewarded>();
}
DesktopRewardedAds& ads(Engine& e) {
    return *e.services().desktopAds();
}

TEST_F(Shell, ASkipAdvancesTheRegisteredKeyAndTheLevelThenReloads) {
    struct Case {
        std::string key;
        int lockBefore, lockAfter;
    };
    for (const Case& c : {Case{"currentLock", 3, 4}, Case{"", 3, 3}}) {
        SCOPED_TRACE(c.key);
        // A new folder per case, so the level counters start from 0 and a single skip must leave
        // them at 1.
        TempDir fresh;
        EngineOptions o;
        o.dataDir = fresh.path();
        boot(shellScene(), o);
        store().setInt("currentLock", c.lockBefore);
        frames(1);
        registerSkipKey(*engine, c.key);
        rewarded(*engine).ShowAdd();
        // Stops here if no video is showing, because the next line dereferences the placement.
        ASSERT_TRUE(ads(*engine).showingPlacement());
        EXPECT_EQ(*ads(*engine).showingPlacement(), "RV_SKIP_MiniGame");
        ads(*engine).deliverReward("RV_SKIP_MiniGame");
        ads(*engine).deliverReward("RV_SKIP_MiniGame"); // a second report: ignored
        EXPECT_EQ(store().getInt("currentLock"), c.lockAfter);
        EXPECT_EQ(store().getInt("currentLevelText"), 1);
        EXPECT_EQ(store().getInt("currentLevel"), 1);
        reloadNow();
        EXPECT_TRUE(active("Levels/L1"));
        engine.reset();
    }
}

TEST_F(Shell, ASkipAfterTheLevelsOwnWinAdvancesNothingMore) {
    boot();
    frames(1);
    registerSkipKey(*engine, "currentLock");
    // The lock has stored its own step before Win is called. A reward that advanced the key again
    // would leave 5, and one that counted the level again would leave 2.
    store().setInt("currentLock", 4); // the lock's own win stored it
    gm().Win();
    ads(*engine).deliverReward("RV_SKIP_LEVEL");
    EXPECT_EQ(store().getInt("currentLock"), 4);
    EXPECT_EQ(store().getInt("currentLevelText"), 1);
    reloadNow();
    EXPECT_TRUE(active("Levels/L1"));
}

TEST_F(Shell, TheSpecialLevelRewardOnlyReloads) {
    boot();
    frames(1);
    gm().Win(); // the panel is offered after a win: the counters already moved
    ads(*engine).deliverReward("RV_SPECIAL_LEVEL");
    EXPECT_EQ(store().getInt("currentLevelText"), 1);
    // L1 comes from the win's own step; the reward adds no second one.
    reloadNow();
    EXPECT_TRUE(active("Levels/L1"));
    EXPECT_EQ(store().getInt("currentLevelText"), 1);
}

TEST_F(Shell, WithoutAVideoTheSkipDoesNothing) {
    EngineOptions o;
    o.adsAvailable = false;
    boot(shellScene(), o);
    frames(1);
    rewarded(*engine).ShowAdd();
    EXPECT_FALSE(ads(*engine).showingPlacement());
    // Time for a late reload or count to appear, had the missing video been taken for a finished
    // one.
    frames(2);
    EXPECT_TRUE(active("Levels/L0"));
    EXPECT_EQ(store().getInt("currentLevelText"), 0);
}

TEST_F(Shell, TheAdHostLivesForTheProcessAndStartsTheServiceEachLoad) {
    boot();
    frames(1);
    EXPECT_EQ(journaled("ad", "start"), 1);
    gm().Restart();
    reloadNow();
    frames(1);
    // The reloaded scene brings its own ad host, yet one remains afterwards, while the start is
    // journaled once per load.
    EXPECT_EQ(engine->scene().findComponents<Interstitial>(true).size(), 1u);
    EXPECT_EQ(journaled("ad", "start"), 2) << "the reload's copy still starts the service";
}

TEST_F(Shell, TheTryAgainButtonGrowsInAfterTwoSeconds) {
    boot();
    frames(1);
    GameObject& b = engine->scene().createObject("Retry");
    b.setLocalScale({0, 0, 0});
    b.addComponent<tryagainButton>();
    // One frame short of two seconds, so the button must still have the zero scale set above.
    // Forty more frames cover the rest of the wait and the growth.
    frames(119);
    EXPECT_EQ(b.localScale().x, 0);
    frames(40);
    EXPECT_NEAR(b.localScale().x, 1, 1e-4);
}

} // namespace
} // namespace pp::test
