// A store the game cannot use is moved aside, said so in the log, and replaced by a fresh
// one that works; what cannot be recovered is never deleted.
#include "platform/settings/settings.h"
#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

namespace pp {
namespace {

namespace fs = std::filesystem;
using test::LogLines;
using test::TempDir;

// 300 lines of 29 bytes give 8700 bytes, well past the 100-byte header with which an SQLite file
// begins, so the content is what makes the file unusable and not its length.
const std::string garbage = [] {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "this is not a settings store\n";
    return text;
}();

// Replaces whatever the file held. The temporary stream is closed at the end of the statement, so
// the bytes can be read by the next call.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs SQL behind the store's back. SQLite creates the file if it is missing, so this serves both
// to make a foreign database and to edit an existing store. The ASSERT macros need a void function
// and return only from this helper, not from the test that called it.
void makeRawDatabase(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A real store of many pages, cut short.
void makeTruncatedStore(const fs::path& dir,
                        const std::function<std::uintmax_t(std::uintmax_t)>& keptBytes) {
    {
        // The inner scope closes the store, which commits the 400 rows of 200 characters, about
        // 80000 bytes of values. Only then can the file be measured and cut.
        Settings settings(dir, [](const std::string&) {});
        for (int i = 0; i < 400; ++i)
            settings.setString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    }
    const fs::path file = dir / "settings.db";
    // `keptBytes` receives the full size and returns how much to keep, so a case can ask for a
    // share of the file or for a fixed length.
    fs::resize_file(file, keptBytes(fs::file_size(file)));
}

std::vector<fs::path> movedAside(const fs::path& dir) {
    // The whole name has to match: a UTC-style time stamp, then an optional number. A WAL moved
    // along with its database ends in "-wal" and is therefore not counted as another store.
    const std::regex name(R"(settings\.db\.corrupt-\d{8}T\d{6}Z(-\d+)?)");
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
    }
    // Directory iteration has no fixed order, so the paths are sorted to make results repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

// `spoil` prepares the directory before the store is opened. `movedAside` tells whether opening
// must set the old file apart and log it, or accept it silently.
struct BadStoreCase {
    const char* name;
    std::function<void(const fs::path& dir)> spoil;
    bool movedAside;
};

// The cases differ in how far SQLite gets: bytes that are no database, a header cut at 60 of its
// 100 bytes, a file that ends halfway, and valid databases whose tables are not the store's. The
// empty file is the exception, since SQLite treats it as a new database.
const BadStoreCase badStoreCases[] = {
    {"garbage bytes with a garbage WAL beside them",
     [](const fs::path& dir) {
         writeFile(dir / "settings.db", garbage);
         writeFile(dir / "settings.db-wal", garbage);
     },
     true},
    {"truncated to half",
     [](const fs::path& dir) { makeTruncatedStore(dir, [](auto size) { return size / 2; }); },
     true},
    {"truncated inside the header",
     [](const fs::path& dir) { makeTruncatedStore(dir, [](auto) { return 60; }); }, true},
    {"settings table with other columns",
     [](const fs::path& dir) {
         makeRawDatabase(dir / "settings.db", "CREATE TABLE settings(name TEXT, v);"
                                              "INSERT INTO settings VALUES('a', 1)");
     },
     true},
    {"another program's database",
     [](const fs::path& dir) { makeRawDatabase(dir / "settings.db", "CREATE TABLE scores(x)"); },
     true},
    {"a directory in its place",
     [](const fs::path& dir) {
         // The file inside keeps the directory from being empty, so it could not be replaced by a
         // plain remove or rename over it.
         fs::create_directory(dir / "settings.db");
         writeFile(dir / "settings.db" / "note.txt", "keep me");
     },
     true},
    {"empty file is a new store", [](const fs::path& dir) { writeFile(dir / "settings.db", ""); },
     false},
};

TEST(SettingsRecovery, UnusableStoreIsMovedAsideAndReplaced) {
    for (const BadStoreCase& c : badStoreCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.spoil(dir.path());
        const fs::path file = dir.path() / "settings.db";
        // Has to be noted before the store is opened, because opening puts a fresh file at this
        // path. The check for a regular file comes first since one case has a directory here.
        const bool wasGarbage = fs::is_regular_file(file) && readFile(file) == garbage;
        {
            LogLines log;
            Settings settings(dir.path(), log.sink());
            EXPECT_EQ(settings.file(), file);
            const auto moved = movedAside(dir.path());
            if (!c.movedAside) {
                EXPECT_TRUE(moved.empty());
                EXPECT_TRUE(log.lines.empty());
            } else {
                ASSERT_EQ(moved.size(), 1u);
                ASSERT_EQ(log.lines.size(), 1u);
                // The one log line must name both paths, the original and the copy, so that a
                // player's data can be found again.
                EXPECT_NE(log.lines[0].find(file.string()), std::string::npos) << log.lines[0];
                EXPECT_NE(log.lines[0].find(moved[0].string()), std::string::npos) << log.lines[0];
                if (wasGarbage) {
                    // Compared inside EXPECT_TRUE so that a mismatch does not print thousands of
                    // bytes.
                    EXPECT_TRUE(readFile(moved[0]) == garbage);
                    // The WAL must follow its database under the matching name. Left behind, it
                    // would lie beside the fresh store.
                    EXPECT_TRUE(readFile(moved[0].string() + "-wal") == garbage);
                }
            }
            // The truncated stores did contain "key1", so this shows that the replacement starts
            // empty and takes no rows from the damaged file.
            EXPECT_EQ(settings.typeOf("key1"), SettingType::Missing);
            settings.setInt("afterRecovery", 7);
            settings.appendEvent(1.0, "levelStart", "{}");
        }
        LogLines log;
        // The second opening shows that the replacement really is on disk and is accepted without
        // another recovery.
        Settings reopened(dir.path(), log.sink());
        EXPECT_EQ(reopened.getInt("afterRecovery"), 7);
        EXPECT_EQ(reopened.events().size(), 1u);
        EXPECT_TRUE(log.lines.empty());
        EXPECT_EQ(test::rawQuery(file, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    }
}

TEST(SettingsRecovery, SecondBadStoreDoesNotReplaceTheFirstCopy) {
    TempDir dir;
    // The different endings tell the two copies apart when their contents are compared.
    const std::string first = garbage + "first", second = garbage + "second";
    writeFile(dir.path() / "settings.db", first);
    {
        // Opening and closing is enough to trigger the move; the fresh store left here is then
        // overwritten with the second bad content.
        Settings settings(dir.path(), [](const std::string&) {});
    }
    writeFile(dir.path() / "settings.db", second);
    {
        Settings settings(dir.path(), [](const std::string&) {});
    }
    const auto moved = movedAside(dir.path());
    ASSERT_EQ(moved.size(), 2u);
    // Contents are compared as a sorted set, so the test does not depend on how the two copies'
    // names happen to sort.
    std::vector<std::string> contents = {readFile(moved[0]), readFile(moved[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_TRUE(contents == (std::vector<std::string>{first, second}));
}

TEST(SettingsRecovery, UnusableDirectoryFallsBackToMemory) {
    TempDir dir;
    // A plain file stands where a parent directory is needed, so the path below it cannot be
    // created.
    writeFile(dir.path() / "plain-file", "x");
    LogLines log;
    Settings settings(dir.path() / "plain-file" / "data", log.sink());
    // An empty path is how the store shows that no file backs it.
    EXPECT_TRUE(settings.file().empty());
    ASSERT_EQ(log.countContaining("in memory"), 1);
    EXPECT_NE(log.lines[0].find("plain-file"), std::string::npos) << log.lines[0];
    settings.setString("lang", "DE");
    settings.appendEvent(0.5, "levelStart", "{}");
    settings.commitFrame();
    EXPECT_EQ(settings.getString("lang"), "DE");
    EXPECT_EQ(settings.events().size(), 1u);
    // Still only the fallback message: a commit in memory is not reported as a failure.
    EXPECT_EQ(log.lines.size(), 1u);
}

// A row edited by hand into something we do not read: logged, reads as missing, and left in
// the file until the game writes that key again.
TEST(SettingsRecovery, RowOfUnknownShapeReadsAsMissingAndStaysInTheFile) {
    TempDir dir;
    {
        Settings settings(dir.path(), [](const std::string&) {});
        // Closing this store creates the table and commits a valid row, which the raw inserts
        // below rely on.
        settings.setInt("good", 1);
    }
    const fs::path file = dir.path() / "settings.db";
    // The columns are key, type and value. "bool" is not a type the store reads, 9000000000 is
    // above the int maximum of 2147483647, and "seven" is text stored under the int type.
    makeRawDatabase(file, "INSERT INTO settings VALUES('flag', 'bool', 1);"
                          "INSERT INTO settings VALUES('big', 'int', 9000000000);"
                          "INSERT INTO settings VALUES('word', 'int', 'seven');");
    {
        LogLines log;
        Settings settings(dir.path(), log.sink());
        EXPECT_EQ(settings.getInt("good"), 1);
        for (const char* key : {"flag", "big", "word"}) {
            EXPECT_EQ(settings.typeOf(key), SettingType::Missing) << key;
            EXPECT_EQ(log.countContaining(std::string("'") + key + "'"), 1) << key;
        }
        // Bad rows are no reason to replace the store; the valid row beside them still has to
        // load.
        EXPECT_TRUE(movedAside(dir.path()).empty());
        settings.setInt("good", 2);
        // Writing "word" again replaces its unreadable row, while "flag" and "big" are not written
        // and must survive the commit unchanged.
        settings.setInt("word", 7);
    }
    EXPECT_EQ(test::rawQuery(file, "SELECT key || '=' || value FROM settings ORDER BY key"),
              (std::vector<std::string>{"big=9000000000", "flag=1", "good=2", "word=7"}));
}

} // namespace
} // namespace pp
