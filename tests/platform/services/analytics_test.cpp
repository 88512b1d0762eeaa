/*
 * Checks that analytics calls end up as stored events in Settings, with name, payload and game
 * time, even when their values are odd. The calls go through DesktopAnalytics, and payloads()
 * reads the events back from the same Settings as one JSON array to compare. The clock must be
 * advanced before the calls, because each event takes its time from it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services/analytics.h"
#include "platform/settings/settings.h"
#include "services_fixture.h"

namespace pp {
namespace {

using nlohmann::json;

class AnalyticsOutbox : public testing::Test {
protected:
    json payloads() const {
        json out = json::array();
        for (const auto& e : settings.events())
            out.push_back(
                {{"time", e.time}, {"name", e.name}, {"payload", json::parse(e.payloadJson)}});
        return out;
    }
    test::JournalRig rig;
    test::TempDir dir;
    // Members are built in this order and destroyed in reverse: the callback uses rig, and
    // analytics is handed both, so rig and settings must come first.
    Settings settings{dir.path(), [this](const std::string& s) { rig.log.line(s); }};
    DesktopAnalytics analytics{rig.journal, rig.log, settings, rig.clock};
};

TEST_F(AnalyticsOutbox, EveryEventLandsWithItsValuesAndGameTime) {
    rig.clock.beginFrame(1.5f);
    analytics.levelStart(3, {{"coins", 2}});
    analytics.levelComplete(3);
    analytics.progression(ProgressionStatus::Start, "4");
    analytics.custom("rate", {{"stars", 5}});

    const json expected = json::array({
        {{"time", 1.5},
         {"name", "levelStart"},
         {"payload", {{"level", 3}, {"values", {{"coins", 2}}}}}},
        {{"time", 1.5},
         {"name", "levelComplete"},
         {"payload", {{"level", 3}, {"values", json::object()}}}},
        {{"time", 1.5},
         {"name", "progression"},
         {"payload", {{"status", "start"}, {"level", "4"}}}},
        {{"time", 1.5}, {"name", "rate"}, {"payload", {{"values", {{"stars", 5}}}}}},
    });
    EXPECT_EQ(payloads(), expected);

    // committed with the frame, the events are in the file, not only in memory
    settings.commitFrame();
    Settings reopened(dir.path());
    EXPECT_EQ(reopened.events().size(), 4u);
}

// An array is wrapped under "value", an empty name becomes "custom" and null values become an
// empty object. All three events are kept, yet only two lines are logged.
TEST_F(AnalyticsOutbox, OddValuesAreKeptAndLogged) {
    analytics.custom("taps", json::array({1, 2}));
    analytics.custom("", {{"x", 1}});
    analytics.levelStart(1, nullptr);

    const json got = payloads();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0]["payload"], json({{"values", {{"value", {1, 2}}}}}));
    EXPECT_EQ(got[1]["name"], "custom");
    EXPECT_EQ(got[2]["payload"]["values"], json::object());
    EXPECT_EQ(rig.logLines().size(), 2u);
}

} // namespace
} // namespace pp
