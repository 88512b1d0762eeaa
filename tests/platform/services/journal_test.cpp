/*
 * Tests the journal, the record of what the game asked of its services, and the services that
 * write to it. First the journal and the log are checked alone: time stamps, capacity, bad bytes
 * and output streams. Then a table calls the desktop services one by one and compares the entry
 * each leaves behind. Clock, journal, log and settings are shared by all services of a fixture, so
 * entries pile up within a test.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "services_fixture.h"

namespace pp {
namespace {

using nlohmann::json;

TEST(Journal, StampsFrameAndGameTimeAndDumpsAsJson) {
    test::JournalRig rig;
    // Two frames of 0.25 s at double speed give 2 × 0.5 = 1.0 s of game time, and the frame number
    // is 2.
    rig.clock.setTimeScale(2);
    rig.clock.beginFrame(0.25f);
    rig.clock.beginFrame(0.25f);
    rig.journal.add("haptic", "light");
    rig.journal.add("url", "open", {{"address", "https://example.org"}});

    const json all = rig.journal.toJson();
    ASSERT_EQ(all.size(), 2u);
    // An entry added without data still carries an empty object, not null, so readers can treat
    // all entries alike.
    EXPECT_EQ(all[0], json({{"frame", 2},
                            {"time", 1.0},
                            {"kind", "haptic"},
                            {"name", "light"},
                            {"data", json::object()}}));
    EXPECT_EQ(all[1]["data"]["address"], "https://example.org");
}

TEST(Journal, KeepsTheLatestEntriesUpToItsCapacity) {
    Clock clock;
    Journal journal(clock, 3);
    // Five entries go into room for three: 0 and 1 are pushed out, 2 to 4 stay, and dropped()
    // answers 2.
    for (int i = 0; i < 5; ++i)
        journal.add("log", "line", {{"n", i}});
    ASSERT_EQ(journal.entries().size(), 3u);
    EXPECT_EQ(journal.entries().front().data["n"], 2);
    EXPECT_EQ(journal.entries().back().data["n"], 4);
    EXPECT_EQ(journal.dropped(), 2u);
    EXPECT_EQ(journal.toJson().size(), 3u);
    // Clearing also resets the count of dropped entries, so counting starts afresh.
    journal.clear();
    EXPECT_TRUE(journal.entries().empty());
    EXPECT_EQ(journal.dropped(), 0u);
}

TEST(Journal, BytesThatAreNotUtf8NeverBreakTheDump) {
    test::JournalRig rig;
    // \xC3 opens a two-byte character, but "(" cannot continue it. The JSON library throws on such
    // bytes when dumping, so they must have been replaced by U+FFFD, the bytes EF BF BD, before
    // that.
    rig.log.line("bad \xC3( byte");
    // Puts bad bytes into a key as well as a value, both nested, so cleaning only the top level or
    // only the values would not do.
    rig.journal.add("analytics", "custom", {{"values", {{"k\xFF", "\xED\xA0\x80"}}}});
    std::string dumped;
    ASSERT_NO_THROW(dumped = rig.journal.toJson().dump());
    EXPECT_NE(dumped.find("bad \xEF\xBF\xBD( byte"), std::string::npos) << dumped;
    EXPECT_NE(dumped.find("k\xEF\xBF\xBD"), std::string::npos) << dumped;
}

TEST(Log, WritesToStderrOnlyAndQuietKeepsTheJournal) {
    test::JournalRig rig;
    // Set explicitly, so the result does not hang on the state the rig starts in.
    rig.log.setQuiet(false);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    rig.log.line("loud");
    rig.log.setQuiet(true);
    rig.log.line("hushed");
    // Both captures are ended before the first check, so the output of a failing check is not
    // swallowed.
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(err, "loud\n");
    EXPECT_EQ(out, "");
    // Quiet only silences stderr: the hushed line is missing there but stands in the journal.
    EXPECT_EQ(rig.logLines(), (std::vector<std::string>{"loud", "hushed"}));
}

class ServicesJournal : public testing::Test {
protected:
    test::JournalRig rig;
    test::TempDir dir;
    // Built after rig, which its callback logs to, and before services, which receives it.
    Settings settings{dir.path(), [this](const std::string& s) { rig.log.line(s); }};
    Services services{rig.journal, rig.log, settings, rig.clock};
};

// `kind`, `name` and `data` are compared exactly, so an extra field in an entry fails the case
// too.
struct CallCase {
    const char* label;
    std::function<void(Services&)> call;
    const char* kind;
    const char* name;
    json data;
};

TEST_F(ServicesJournal, EachCallAddsOneEntryWithItsKindNameAndData) {
    const CallCase cases[] = {
        {"publisher start", [](Services& s) { s.publisher->start(); }, "publisher", "start",
         json::object()},
        {"level started",
         [](Services& s) { s.publisher->levelStarted(3); },
         "publisher",
         "levelStarted",
         {{"level", 3}}},
        {"level completed",
         [](Services& s) { s.publisher->levelCompleted(4); },
         "publisher",
         "levelCompleted",
         {{"level", 4}}},
        {"level failed",
         [](Services& s) { s.publisher->levelFailed(5); },
         "publisher",
         "levelFailed",
         {{"level", 5}}},
        {"remote int",
         [](Services& s) { s.publisher->remoteInt("Interstitials", 7); },
         "publisher",
         "remoteConfig",
         {{"key", "Interstitials"}, {"default", 7}, {"value", 7}}},
        {"privacy", [](Services& s) { s.publisher->showPrivacyScreen(); }, "publisher",
         "privacyScreen", json::object()},
        {"tracking", [](Services& s) { s.publisher->requestTracking(); }, "publisher",
         "trackingRequest", json::object()},
        {"analytics level start",
         [](Services& s) {
             // The coins are passed but not expected in the entry: for a level start the journal
             // holds only the level.
             s.analytics->levelStart(9, {{"coins", 2}});
         },
         "analytics",
         "levelStart",
         {{"level", 9}}},
        {"analytics level complete",
         [](Services& s) { s.analytics->levelComplete(9); },
         "analytics",
         "levelComplete",
         {{"level", 9}}},
        {"progression start",
         [](Services& s) { s.analytics->progression(ProgressionStatus::Start, "9"); },
         "analytics",
         "progression",
         {{"status", "start"}, {"level", "9"}}},
        {"progression complete",
         [](Services& s) { s.analytics->progression(ProgressionStatus::Complete, "10"); },
         "analytics",
         "progression",
         {{"status", "complete"}, {"level", "10"}}},
        {"custom",
         [](Services& s) {
             // The entry's own name is the fixed "custom"; the event name given by the caller
             // moves into the data.
             s.analytics->custom("rate", {{"stars", 5}});
         },
         "analytics",
         "custom",
         {{"name", "rate"}, {"values", {{"stars", 5}}}}},
        {"ad start", [](Services& s) { s.ads->start("key"); }, "ad", "start", json::object()},
        {"ad validate", [](Services& s) { s.ads->validateIntegration(); }, "ad", "validate",
         json::object()},
        {"ad pause", [](Services& s) { s.ads->applicationPaused(); }, "ad", "pause",
         json::object()},
        {"ad resume", [](Services& s) { s.ads->applicationResumed(); }, "ad", "resume",
         json::object()},
        {"ad show",
         [](Services& s) { s.ads->showRewarded("RV_SKIP_LEVEL"); },
         "ad",
         "show",
         {{"placement", "RV_SKIP_LEVEL"}}},
        {"light", [](Services& s) { s.haptics->light(); }, "haptic", "light", json::object()},
        {"heavy", [](Services& s) { s.haptics->heavy(); }, "haptic", "heavy", json::object()},
        {"success", [](Services& s) { s.haptics->success(); }, "haptic", "success", json::object()},
        {"failure", [](Services& s) { s.haptics->failure(); }, "haptic", "failure", json::object()},
        {"open",
         [](Services& s) { s.addresses->open("https://example.org/privacy"); },
         "url",
         "open",
         {{"address", "https://example.org/privacy"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // All cases share one journal, so each compares with the size just before its call. This
        // works only while the journal is below its capacity, since a full one drops an old entry
        // for each new one.
        const std::size_t before = rig.journal.entries().size();
        c.call(services);
        // Stops the test if nothing was added, so back() below cannot pick up the entry of the
        // case before.
        ASSERT_EQ(rig.journal.entries().size(), before + 1);
        const JournalEntry& e = rig.journal.entries().back();
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.data, c.data);
    }
}

TEST_F(ServicesJournal, FrameTicksThePublisherAndTheConsoleFindsTheStandIns) {
    ASSERT_NE(services.desktopPublisher(), nullptr);
    ASSERT_NE(services.desktopAds(), nullptr);
    ASSERT_NE(services.desktopAddresses(), nullptr);
    services.publisher->start();
    // start() alone leaves one entry, as the table above shows; the frame then adds "loaded" and
    // "ready", in that order.
    services.frame();
    EXPECT_EQ(rig.entriesOf("publisher"), (std::vector<std::string>{"start", "loaded", "ready"}));
}

TEST(AddressOpener, OnlyAddressesWithASchemeAreHandedOn) {
    // A scheme starts with a letter, goes on with letters, digits, "+", "-" or ".", and ends at a
    // colon. So "x-app+v1.2:go" passes, while a leading digit, dash or colon, or a space, does
    // not.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/privacy", true},
        {"market://details?id=com.pocketphone.game", true},
        {"x-app+v1.2:go", true},
        {"", false},
        {"example.org", false},
        {":nothing", false},
        {"-help:", false},
        {"1http://x", false},
        {"ht tp://x", false},
    };
    for (const auto& [address, ok] : cases)
        EXPECT_EQ(hasAddressScheme(address), ok) << address;

    // with a window up, a bad address must stop before the desktop opener is started
    test::JournalRig rig;
    DesktopAddressOpener opener(rig.journal, rig.log, true);
    // A desktop opener could take this text for an option instead of an address. The request is
    // still journaled, and a log line says that it was not opened.
    opener.open("--version");
    EXPECT_EQ(rig.entriesOf("url"), (std::vector<std::string>{R"(open {"address":"--version"})"}));
    ASSERT_EQ(rig.logLines().size(), 1u);
    EXPECT_NE(rig.logLines()[0].find("not opened"), std::string::npos);
}

} // namespace
} // namespace pp
