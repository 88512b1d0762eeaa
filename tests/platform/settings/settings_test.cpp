// What the game reads back from its stored settings, before a commit, after it, and after
// the store is closed and opened again; the analytics outbox; a commit that cannot write.
#include "platform/settings/settings.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <tuple>
#include <variant>

namespace pp {
namespace {

using test::LogLines;
using test::TempDir;

using Expected = std::variant<std::monostate, int, float, std::string>; // monostate: missing

// `write` runs once on an empty store, and `expect` is then checked in three phases, so a case
// must describe the final state and not the steps between.
struct SemanticsCase {
    const char* name;
    std::function<void(Settings&)> write;
    std::vector<std::pair<std::string, Expected>> expect;
};

// Every getter and typeOf must agree with the one expected value: the other types read as
// missing.
void expectReads(const Settings& settings, const SemanticsCase& c, const char* phase) {
    for (const auto& [key, expected] : c.expect) {
        SCOPED_TRACE(std::string(c.name) + ", " + phase + ", key '" + key + "'");
        // At most one of these three pointers is set. When the variant holds monostate all three
        // are null, which gives the type Missing and the getters' defaults of 0, 0.0f and an empty
        // string.
        const int* number = std::get_if<int>(&expected);
        const float* real = std::get_if<float>(&expected);
        const std::string* text = std::get_if<std::string>(&expected);
        const SettingType type = number ? SettingType::Int
                                 : real ? SettingType::Float
                                 : text ? SettingType::String
                                        : SettingType::Missing;
        EXPECT_EQ(settings.typeOf(key), type);
        EXPECT_EQ(settings.getInt(key), number ? *number : 0);
        EXPECT_EQ(settings.getFloat(key), real ? *real : 0.0f);
        if (real) {
            // Negative and positive zero compare equal, so the value check above cannot notice a
            // lost sign.
            EXPECT_EQ(std::signbit(settings.getFloat(key)), std::signbit(*real));
        }
        EXPECT_EQ(settings.getString(key), text ? *text : "");
    }
}

// The explicit length of 3 is needed: built from the literal alone, the string would end at the
// NUL and be just "a".
const std::string withNul("a\0b", 3);

const SemanticsCase semanticsCases[] = {
    {"missing key", [](Settings&) {}, {{"absent", {}}}},
    {"int", [](Settings& s) { s.setInt("coins", 42); }, {{"coins", 42}}},
    {"float", [](Settings& s) { s.setFloat("volume", 0.1f); }, {{"volume", 0.1f}}},
    {"string", [](Settings& s) { s.setString("lang", "EN"); }, {{"lang", std::string("EN")}}},
    {"int limits",
     [](Settings& s) {
         // The smallest and largest int and -1 catch a value that is narrowed or loses its sign on
         // its way through the file.
         s.setInt("max", std::numeric_limits<int>::max());
         s.setInt("min", std::numeric_limits<int>::min());
         s.setInt("minusOne", -1);
     },
     {{"max", std::numeric_limits<int>::max()},
      {"min", std::numeric_limits<int>::min()},
      {"minusOne", -1}}},
    {"float extremes",
     [](Settings& s) {
         // The smallest denormal, one third and an infinity must come back exactly, so a rounding
         // text form or a flush to zero would fail here.
         s.setFloat("max", std::numeric_limits<float>::max());
         s.setFloat("tiny", std::numeric_limits<float>::denorm_min());
         s.setFloat("third", 1.0f / 3.0f);
         s.setFloat("inf", -std::numeric_limits<float>::infinity());
         // Positive zero is stored first because the two zeros compare equal: a setter that
         // skipped unchanged values with a plain comparison would drop the second write.
         s.setFloat("negZero", 0.0f);
         s.setFloat("negZero", -0.0f);
     },
     {{"max", std::numeric_limits<float>::max()},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"third", 1.0f / 3.0f},
      {"inf", -std::numeric_limits<float>::infinity()},
      {"negZero", -0.0f}}},
    {"NaN is refused, the old value stays",
     [](Settings& s) {
         // The earlier value shows that the refused write neither stores NaN nor removes what was
         // there.
         s.setFloat("speed", 1.5f);
         s.setFloat("speed", std::nanf(""));
     },
     {{"speed", 1.5f}}},
    {"overwrite int with string",
     [](Settings& s) {
         // A key has one type at a time, so after the second write the int getter must return its
         // default again.
         s.setInt("k", 5);
         s.setString("k", "five");
     },
     {{"k", std::string("five")}}},
    {"overwrite committed string with float",
     [](Settings& s) {
         s.setString("k", "five");
         // The commit puts the string in the file first, so the later float has to replace a
         // stored row and its type, not just a pending write.
         s.commitFrame();
         s.setFloat("k", 2.5f);
     },
     {{"k", 2.5f}}},
    {"remove",
     [](Settings& s) {
         // Set and removed within one frame, so the commit must not bring the key back.
         s.setInt("k", 1);
         s.remove("k");
     },
     {{"k", {}}}},
    {"remove a committed key",
     [](Settings& s) {
         s.setInt("k", 1);
         s.setInt("other", 2);
         // Here the removal has to delete a row that is already in the file, and leave its
         // neighbour alone.
         s.commitFrame();
         s.remove("k");
     },
     {{"k", {}}, {"other", 2}}},
    {"remove then set again",
     [](Settings& s) {
         s.setInt("k", 1);
         s.commitFrame();
         // Removal and new write are pending together. The later one must win, both in reads
         // before the commit and in the file.
         s.remove("k");
         s.setInt("k", 2);
     },
     {{"k", 2}}},
    {"clear committed and uncommitted keys",
     [](Settings& s) {
         s.setInt("a", 1);
         // "a" is in the file and "b" is only pending when the clear comes, so both places have to
         // be emptied.
         s.commitFrame();
         s.setString("b", "x");
         s.clear();
     },
     {{"a", {}}, {"b", {}}}},
    {"set after clear",
     [](Settings& s) {
         s.setInt("a", 1);
         s.commitFrame();
         // The clear must take effect before the write that follows it; applied the other way
         // round, the commit would lose "c".
         s.clear();
         s.setInt("c", 3);
     },
     {{"a", {}}, {"c", 3}}},
    {"keys are case-sensitive",
     [](Settings& s) {
         // "LEVEL" is never written and must read as missing, which a comparison that ignores case
         // would get wrong.
         s.setInt("Level", 1);
         s.setInt("level", 2);
     },
     {{"Level", 1}, {"level", 2}, {"LEVEL", {}}}},
    {"empty key", [](Settings& s) { s.setString("", "empty"); }, {{"", std::string("empty")}}},
    {"unicode key and value",
     [](Settings& s) { s.setString("név✓", "Ünïcödé — 日本語 🎮"); },
     {{"név✓", std::string("Ünïcödé — 日本語 🎮")}}},
    {"bytes after a NUL are kept",
     [](Settings& s) {
         // This key and "a" are equal up to the NUL. If lengths were lost on the way to SQLite,
         // the second write would overwrite the first.
         s.setString(withNul, withNul);
         s.setString("a", "short");
     },
     {{withNul, withNul}, {"a", std::string("short")}}},
};

TEST(SettingsSemantics, ReadsBeforeCommitAfterCommitAndAfterReopen) {
    for (const SemanticsCase& c : semanticsCases) {
        TempDir dir;
        {
            // The inner scope ends before the store is opened again, so the third phase reads from
            // the file and not from the first object's memory.
            LogLines log;
            Settings settings(dir.path(), log.sink());
            c.write(settings);
            expectReads(settings, c, "before commit");
            settings.commitFrame();
            expectReads(settings, c, "after commit");
        }
        LogLines log;
        Settings reopened(dir.path(), log.sink());
        expectReads(reopened, c, "after reopen");
        // Stored values that were written properly must load without complaint, even the odd keys
        // and extreme floats.
        EXPECT_TRUE(log.lines.empty()) << c.name << ": " << log.lines.front();
    }
}

TEST(SettingsSemantics, DestructorCommitsWithoutAnExplicitCommit) {
    TempDir dir;
    {
        Settings settings(dir.path(), [](const std::string&) {});
        // No commit follows, so only the destructor at the end of the scope can save this value.
        settings.setInt("stars", 3);
    }
    Settings reopened(dir.path(), [](const std::string&) {});
    EXPECT_EQ(reopened.getInt("stars"), 3);
    EXPECT_EQ(reopened.file(), dir.path() / "settings.db");
}

TEST(SettingsOutbox, EventsKeepTheirOrderAcrossCommitsAndReopen) {
    TempDir dir;
    const std::vector<std::tuple<double, std::string, std::string>> sent = {
        {0.5, "levelStart", R"({"level":"a1"})"},
        {1.25, "levelWin", R"({"level":"a1","stars":3})"},
        {2.0, "adWatched", "{}"},
        {9.75, "levelStart", R"({"level":"ü"})"},
    };
    // Checks the first `count` events against `sent`. The ASSERT on the size leaves the lambda
    // before an index could run past the end.
    auto expectSent = [&](const std::vector<OutboxEvent>& events, std::size_t count) {
        ASSERT_EQ(events.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(events[i].time, std::get<0>(sent[i]));
            EXPECT_EQ(events[i].name, std::get<1>(sent[i]));
            EXPECT_EQ(events[i].payloadJson, std::get<2>(sent[i]));
            if (i > 0) {
                // Ids must rise strictly, since they carry the order of the events; gaps between
                // them are allowed.
                EXPECT_GT(events[i].id, events[i - 1].id);
            }
        }
    };
    std::vector<OutboxEvent> beforeReopen;
    {
        Settings settings(dir.path(), [](const std::string&) {});
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& [time, name, payload] = sent[i];
            settings.appendEvent(time, name, payload);
        }
        // Events are visible in order before any commit has written them.
        expectSent(settings.events(), 3);
        settings.commitFrame();
        settings.clear(); // settings only: the outbox stays
        // The fourth event is left for the destructor to commit, so the list below mixes three
        // stored events with a pending one.
        const auto& [time, name, payload] = sent[3];
        settings.appendEvent(time, name, payload);
        beforeReopen = settings.events();
        expectSent(beforeReopen, 4);
    }
    Settings reopened(dir.path(), [](const std::string&) {});
    const auto events = reopened.events();
    expectSent(events, 4);
    for (std::size_t i = 0; i < events.size(); ++i) {
        // The id given to a pending event must be the one it has in the file later, so a reader
        // may keep ids across a restart.
        EXPECT_EQ(events[i].id, beforeReopen[i].id);
    }
}

// Past its cap the outbox drops its oldest rows at each commit, says so once, and keeps
// the newest in order across a reopen.
TEST(SettingsOutbox, OldestEventsAreDroppedPastTheCap) {
    TempDir dir;
    LogLines log;
    {
        Settings settings(dir.path(), log.sink());
        EXPECT_EQ(settings.outboxCap(), Settings::kOutboxCap);
        settings.setOutboxCap(5);
        // Four frames of three events make e0 to e11. With a cap of 5 the commits leave e0 to e2,
        // then e1 to e5, then e4 to e8, and finally e7 to e11.
        for (int frame = 0; frame < 4; ++frame) {
            for (int i = 0; i < 3; ++i)
                settings.appendEvent(frame, "e" + std::to_string(frame * 3 + i), "{}");
            settings.commitFrame();
        }
        const auto events = settings.events();
        ASSERT_EQ(events.size(), 5u);
        EXPECT_EQ(events.front().name, "e7");
        EXPECT_EQ(events.back().name, "e11");
    }
    // Three of the four commits dropped rows, yet the message appears once.
    EXPECT_EQ(log.countContaining("outbox holds more than 5 events"), 1);
    Settings reopened(dir.path(), log.sink());
    // The cap is not kept in the file: a new object starts at the default again, so it has to be
    // lowered before the commit.
    reopened.setOutboxCap(5);
    reopened.appendEvent(9, "e12", "{}");
    // The five rows from the file plus e12 make six, so e7 must go. A row count that started at
    // zero would see one row and drop nothing.
    reopened.commitFrame();
    EXPECT_EQ(test::rawQuery(dir.path() / "settings.db", "SELECT name FROM outbox ORDER BY id"),
              (std::vector<std::string>{"e8", "e9", "e10", "e11", "e12"}))
        << "the count of rows is read back at open";
}

// Another connection holding the write lock makes our commits fail, as a full disk would:
// the writes must stay readable and pending, and land once the file can be written again.
TEST(SettingsCommitFailure, PendingWritesSurviveAFailedCommit) {
    TempDir dir;
    const auto file = dir.path() / "settings.db";
    LogLines log;
    Settings settings(dir.path(), log.sink());
    settings.setInt("kept", 1);
    settings.setInt("removed", 1);
    // Both keys must be in the file before the lock is taken, so that the failed commits have an
    // update and a removal to carry out later.
    settings.commitFrame();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write
    // and leave our commits free to succeed.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    settings.commitFrame(); // nothing pending: must not touch the locked file
    EXPECT_TRUE(log.lines.empty());

    settings.setInt("kept", 2);
    settings.setString("added", "yes");
    settings.remove("removed");
    settings.appendEvent(1.0, "levelWin", "{}");
    // Each of the three commits tries again and fails, which is the count that the recovery
    // message below has to report.
    for (int frame = 0; frame < 3; ++frame)
        settings.commitFrame();
    EXPECT_EQ(log.countContaining("could not commit"), 1)
        << "a failing disk must not flood the log";
    EXPECT_EQ(log.countContaining("(database is locked)"), 1) << "SQLite's reason for BEGIN";
    EXPECT_EQ(log.countContaining(file.string()), 1);
    // Reads must show the pending values, not the older ones still in the file.
    EXPECT_EQ(settings.getInt("kept"), 2);
    EXPECT_EQ(settings.getString("added"), "yes");
    EXPECT_EQ(settings.typeOf("removed"), SettingType::Missing);

    // Releases the lock, so the next commit can write what has been pending since the first
    // failure.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    settings.commitFrame();
    EXPECT_EQ(log.countContaining("again after 3 failed attempts"), 1);

    // Read through a separate connection, so this shows the file itself: the update, the new key
    // and the removal arrived together.
    EXPECT_EQ(test::rawQuery(file, "SELECT key || '=' || value FROM settings ORDER BY key"),
              (std::vector<std::string>{"added=yes", "kept=2"}));
    // One row only: the three failed attempts must not have stored the event more than once.
    EXPECT_EQ(test::rawQuery(file, "SELECT name FROM outbox"),
              std::vector<std::string>{"levelWin"});
}

} // namespace
} // namespace pp
