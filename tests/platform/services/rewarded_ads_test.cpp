/*
 * These tests play the part of the video overlay for a desktop rewarded-ads object: they show a
 * placement, then either deliver its reward or close it. One placement at most is showing at a
 * time, and both endings clear it, but only a delivered reward reaches the connected handlers.
 * Requests that cannot be met are logged, and a refused show is journaled as well. The fixture's
 * handler collects the placements rewarded, which the tests compare with the journal's "ad"
 * entries.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services/rewarded_ads.h"
#include "services_fixture.h"

namespace pp {
namespace {

using Names = std::vector<std::string>;

class RewardedAdsFlow : public testing::Test {
protected:
    RewardedAdsFlow() {
        // Connected with an empty owner, so this handler is not tied to a token's life. It stays
        // first in the list when a test connects more.
        ads.rewarded.connect({}, [this](std::string placement) { rewards.push_back(placement); });
    }
    test::JournalRig rig;
    DesktopRewardedAds ads{rig.journal, rig.log};
    Names rewards;
};

TEST_F(RewardedAdsFlow, ShowThenRewardEmitsThePlacementAndEndsTheVideo) {
    ASSERT_TRUE(ads.rewardedAvailable());
    ads.showRewarded("RV_SPECIAL_LEVEL");
    ASSERT_EQ(ads.showingPlacement(), "RV_SPECIAL_LEVEL");
    EXPECT_TRUE(rewards.empty()) << "no reward before the video has played";

    // the overlay grants the reward of what it shows (a placement long enough to live on
    // the heap, so a dangling copy would be caught)
    ads.deliverReward(*ads.showingPlacement());
    EXPECT_EQ(rewards, (Names{"RV_SPECIAL_LEVEL"}));
    EXPECT_FALSE(ads.showingPlacement());
    EXPECT_EQ(rig.entriesOf("ad"), (Names{R"(show {"placement":"RV_SPECIAL_LEVEL"})",
                                          R"(reward {"placement":"RV_SPECIAL_LEVEL"})"}));
    EXPECT_TRUE(rig.logLines().empty());
}

TEST_F(RewardedAdsFlow, CloseEmitsNothing) {
    ads.showRewarded("RV_SKIP_LEVEL");
    ads.closeVideo();
    EXPECT_TRUE(rewards.empty());
    EXPECT_FALSE(ads.showingPlacement());
    EXPECT_EQ(rig.entriesOf("ad"), (Names{R"(show {"placement":"RV_SKIP_LEVEL"})",
                                          R"(closed {"placement":"RV_SKIP_LEVEL"})"}));

    ads.closeVideo(); // nothing showing: a log line, no journal entry
    // Still the show and closed entries from above; the extra close added neither.
    EXPECT_EQ(rig.entriesOf("ad").size(), 2u);
    EXPECT_EQ(rig.logLines().size(), 1u);
}

TEST_F(RewardedAdsFlow, WhileUnavailableAShowIsJournaledButNothingPlays) {
    ads.setAvailable(false);
    EXPECT_FALSE(ads.rewardedAvailable());
    ads.showRewarded("RV_SKIP_MiniGame");
    EXPECT_FALSE(ads.showingPlacement());
    EXPECT_EQ(rig.entriesOf("ad"), (Names{R"(show {"placement":"RV_SKIP_MiniGame"})"}));
    ASSERT_EQ(rig.logLines().size(), 1u);
    EXPECT_NE(rig.logLines()[0].find("no rewarded video available"), std::string::npos);

    // The last argument sets the starting availability, so an object can begin without videos and
    // needs no later call to turn them off.
    DesktopRewardedAds off(rig.journal, rig.log, false);
    EXPECT_FALSE(off.rewardedAvailable());
}

TEST_F(RewardedAdsFlow, ASecondShowKeepsTheFirstVideo) {
    ads.showRewarded("RV_SKIP_LEVEL");
    ads.showRewarded("RV_SPECIAL_LEVEL");
    EXPECT_EQ(ads.showingPlacement(), "RV_SKIP_LEVEL");
    // Both show requests are journaled although the second is refused. The single log line belongs
    // to that refusal.
    EXPECT_EQ(rig.entriesOf("ad").size(), 2u);
    EXPECT_EQ(rig.logLines().size(), 1u);
}

TEST_F(RewardedAdsFlow, TheConsoleMayForceARewardWithNoVideo) {
    // With nothing showing, the reward still reaches the handlers and the journal, and the log
    // line marks it as forced.
    ads.deliverReward("RV_SKIP_LEVEL");
    EXPECT_EQ(rewards, (Names{"RV_SKIP_LEVEL"}));
    EXPECT_EQ(rig.entriesOf("ad"), (Names{R"(reward {"placement":"RV_SKIP_LEVEL"})"}));
    ASSERT_EQ(rig.logLines().size(), 1u);
    EXPECT_NE(rig.logLines()[0].find("forced"), std::string::npos);
}

TEST_F(RewardedAdsFlow, ARewardHandlerMayShowTheNextVideo) {
    // This runs inside `deliverReward`, so the finished video must be cleared before the handlers
    // are called. Cleared afterwards, the new show would be refused as a second video, or its
    // placement would be wiped on return.
    ads.rewarded.connect({}, [this](std::string) { ads.showRewarded("RV_SPECIAL_LEVEL"); });
    ads.showRewarded("RV_SKIP_LEVEL");
    ads.deliverReward("RV_SKIP_LEVEL");
    EXPECT_EQ(ads.showingPlacement(), "RV_SPECIAL_LEVEL");
}

TEST_F(RewardedAdsFlow, AHandlerWhoseOwnerDiedIsDropped) {
    auto owner = std::make_shared<LifeToken>();
    int calls = 0;
    ads.rewarded.connect(owner, [&](std::string) { ++calls; });
    // The token object still exists, held by `owner`; the flag alone marks the handler as dead.
    owner->alive = false;
    ads.deliverReward("RV_SKIP_LEVEL");
    EXPECT_EQ(calls, 0);
    // The dead handler is removed from the list during delivery, not merely skipped.
    EXPECT_EQ(ads.rewarded.size(), 1u) << "only the fixture's own handler is left";
    EXPECT_EQ(rewards.size(), 1u);
}

TEST(RewardedAds, TheAppKeyIsNeverWrittenAnywhere) {
    const std::string key = "k3y-6f1c9a0e";
    test::JournalRig rig;
    // The rig silences the log by default, and then stderr would stay empty and the search below
    // would prove nothing.
    rig.log.setQuiet(false);
    // Starting unavailable makes the show below take its logging path, so more text passes through
    // the check.
    DesktopRewardedAds ads(rig.journal, rig.log, false);
    // Capturing has to begin before `start`, the one call that is handed the key.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    ads.start(key);
    ads.validateIntegration();
    ads.showRewarded("RV_SKIP_LEVEL");
    ads.deliverReward("RV_SKIP_LEVEL");
    // Fetching the text also ends the capture, so failure messages from the checks below are
    // printed normally.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(err.empty()) << "the flow above logs; the check below must see it";
    const std::string journal = rig.journal.toJson().dump();
    for (const std::string& written : {err, out, journal})
        EXPECT_EQ(written.find(key), std::string::npos) << written;
    // An empty data object means the first entry holds no shortened or masked form of the key
    // either.
    EXPECT_EQ(rig.journal.entries().front().data, nlohmann::json::object());
}

} // namespace
} // namespace pp
