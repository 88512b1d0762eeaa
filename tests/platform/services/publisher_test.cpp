/*
 * These tests drive a desktop publisher without a real platform behind it and compare what it
 * reports, journals and logs. A start leaves its reports waiting until the next frame call or a
 * forced ready raises them, and handlers may call back into the publisher while a report is being
 * raised. Remote integers are resolved in layers: the caller's default, the JSON text, the
 * overrides in order, and last a value set at run time. A bad entry in a layer costs a log line,
 * not the layers below it.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services/publisher.h"
#include "services_fixture.h"

namespace pp {
namespace {

using Names = std::vector<std::string>;

// The handlers are connected before the test body runs, so `heard` holds each report from the
// first call on, in the order it was raised.
class PublisherReports : public testing::Test {
protected:
    PublisherReports() {
        publisher.loaded.connect({}, [this] { heard.push_back("loaded"); });
        publisher.ready.connect({}, [this] {
            heard.push_back("ready");
            // what the game does on ready: read its remote value
            publisher.remoteInt("Interstitials", 0);
        });
    }
    test::JournalRig rig;
    // The publisher is built from the rig's journal and log, so `rig` has to stay declared above
    // it: members are built in that order and destroyed in reverse.
    DesktopPublisher publisher{rig.journal, rig.log};
    Names heard;
};

TEST_F(PublisherReports, LoadedThenReadyOnTheFrameAfterStartAndOnlyOnce) {
    // A frame before any start must raise nothing, which the empty check below covers as well.
    publisher.frame();
    publisher.start();
    EXPECT_TRUE(heard.empty()) << "reports must wait for the next frame";

    // Moving the clock on first gives the reports a frame number different from that of the start
    // call.
    rig.clock.beginFrame(0.02f);
    publisher.frame();
    EXPECT_EQ(heard, (Names{"loaded", "ready"}));
    // each report is journaled as it is raised, before its handlers' own calls
    EXPECT_EQ(rig.entriesOf("publisher"),
              (Names{"start", "loaded", "ready",
                     R"(remoteConfig {"default":0,"key":"Interstitials","value":0})"}));
    // Index 0 is the start entry, so index 1 is "loaded", stamped with the frame that raised it.
    EXPECT_EQ(rig.journal.entries()[1].frame, 1);

    publisher.start();
    publisher.frame();
    EXPECT_EQ(heard, (Names{"loaded", "ready"}));
    // The four entries from above plus the second start make five; a repeated "loaded" or "ready"
    // would push the count higher.
    EXPECT_EQ(rig.entriesOf("publisher").size(), 5u) << "a second start is still journaled";
}

TEST_F(PublisherReports, RaiseReadyKeepsLoadedFirstAndDoesNotRepeatIt) {
    publisher.raiseReady();
    EXPECT_EQ(heard, (Names{"ready"})) << "not started: only ready is forced";

    heard.clear();
    publisher.start();
    // Start's pending reports are raised here at once, "loaded" before "ready", so the frame below
    // has nothing left to raise.
    publisher.raiseReady();
    EXPECT_EQ(heard, (Names{"loaded", "ready"}));
    publisher.frame();
    EXPECT_EQ(heard, (Names{"loaded", "ready"})) << "start's reports were already raised";
}

TEST(Publisher, TrackingIsUnsupportedUntilSet) {
    test::JournalRig rig;
    DesktopPublisher publisher(rig.journal, rig.log);
    EXPECT_EQ(publisher.trackingStatus(), kTrackingUnsupported);
    publisher.setTrackingStatus(kTrackingNotDetermined);
    // The request must leave the status as it was set, since no dialog can answer it.
    publisher.requestTracking();
    EXPECT_EQ(publisher.trackingStatus(), kTrackingNotDetermined) << "nobody to ask on desktop";
}

// One configuration and the result of reading one key from it. An `expected` of -1 means that no
// layer supplied a usable value, because -1 is the default passed to the read.
struct RemoteCase {
    const char* label;
    const char* json;
    std::vector<std::string> overrides;
    int expected;        // remoteInt("Interstitials", -1)
    const char* logPart; // "" = no log line
};

TEST(PublisherRemoteConfig, FileThenOverridesWithBadValuesLoggedAndSkipped) {
    // 100000 nested arrays, closed correctly, so depth is the only thing wrong with the text. A
    // parser that recursed once per level could run out of stack here.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const RemoteCase cases[] = {
        {"no file", "", {}, -1, ""},
        {"from file", R"({"Interstitials": 4})", {}, 4, ""},
        {"other key only", R"({"Other": 4})", {}, -1, ""},
        {"override wins", R"({"Interstitials": 4})", {"Interstitials=2"}, 2, ""},
        {"spaced negative", "", {" Interstitials = -3 "}, -3, ""},
        {"later override wins", "", {"Interstitials=1", "Interstitials=5"}, 5, ""},
        {"string value", R"({"Interstitials": "4"})", {}, -1, R"(key "Interstitials")"},
        {"fraction", R"({"Interstitials": 4.5})", {}, -1, "expected an integer, got 4.5"},
        {"boolean", R"({"Interstitials": true})", {}, -1, "expected an integer, got true"},
        {"too large", R"({"Interstitials": 3000000000})", {}, -1, "expected an integer"},
        {"bad value, good neighbour", R"({"Interstitials": 6, "X": null})", {}, 6, R"(key "X")"},
        {"not json", "{oops", {}, -1, "content/remote-config.json: not valid JSON"},
        {"number beyond a double", R"({"Interstitials": 1e400})", {}, -1,
         "the number 1e400 is out of the range of a double"},
        {"nested past the limit", deep.c_str(), {}, -1, "nests deeper than 256"},
        {"not an object", "[1, 2]", {}, -1, "expected an object of key -> integer, got array"},
        {"override without =", "", {"Interstitials"}, -1, "expected KEY=VALUE"},
        {"override not an int",
         R"({"Interstitials": 4})",
         {"Interstitials=four"},
         4,
         "VALUE is not an integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::JournalRig rig;
        DesktopPublisher publisher(rig.journal, rig.log, c.json, "content/remote-config.json",
                                   c.overrides);
        EXPECT_EQ(publisher.remoteInt("Interstitials", -1), c.expected);
        const auto lines = rig.logLines();
        if (*c.logPart == '\0') {
            // The streamed message is evaluated only when the check fails, so `front()` is not
            // called on an empty list.
            EXPECT_TRUE(lines.empty()) << lines.front();
        } else {
            // This has to be an ASSERT, because the next line indexes the first element. It also
            // shows that one bad value gives one log line.
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(c.logPart), std::string::npos) << lines[0];
        }
    }
}

TEST(PublisherRemoteConfig, SetRemoteWinsAndIsJournaledWhenRead) {
    test::JournalRig rig;
    DesktopPublisher publisher(rig.journal, rig.log, R"({"Interstitials": 4})",
                               "content/remote-config.json", {"Interstitials=2"});
    // The same key now has three sources, 4 from the JSON, 2 from the override and 9 from this
    // call, so the result tells which one won.
    publisher.setRemote("Interstitials", 9);
    EXPECT_EQ(publisher.remoteInt("Interstitials", 0), 9);
    EXPECT_EQ(rig.journal.entries().back().data,
              nlohmann::json({{"key", "Interstitials"}, {"default", 0}, {"value", 9}}));
}

TEST(PublisherRemoteConfig, ParsesOverrides) {
    // An empty optional marks text that must be refused: a missing key, value or equals sign, a
    // fraction, a number too big for an int, a second equals sign, or hex. Spaces around key and
    // value and a leading plus are accepted.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"A=1", 1}, {" A = -2 ", -2}, {"A=+3", 3},           {"=1", {}},    {"A=", {}},
        {"A", {}},  {"A=1.5", {}},    {"A=99999999999", {}}, {"A=1=2", {}}, {"A=0x10", {}},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        std::string error;
        const auto parsed = parseRemoteOverride(text, &error);
        // Stops the test on a mismatch, so `*value` below is read only when it holds a number.
        ASSERT_EQ(parsed.has_value(), value.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->key, "A");
            EXPECT_EQ(parsed->value, *value);
        } else {
            EXPECT_NE(error.find(text), std::string::npos) << "the message quotes the input";
        }
    }
}

} // namespace
} // namespace pp
