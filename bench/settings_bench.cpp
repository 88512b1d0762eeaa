// Stored settings: a frame that writes 100 settings and commits them at its end, against
// the floor of one SQLite transaction of 100 bare upserts (prepared statement, same file
// layout and journal settings). `ratio` = our time / floor time, measured in the same run;
// the target is at most 1.5.
#include "bench_support.h"
#include "platform/settings/settings.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The loops below pick a type by i % 3, so 100 settings make 34 ints, 33 floats and 33 strings.
constexpr int settingsPerFrame = 100;

using ScratchDir = pp::bench::TempDir;

// The least any store of these values must do: bind and step one prepared upsert per
// setting inside one transaction.
class BareUpserts {
public:
    explicit BareUpserts(const fs::path& file) {
        sqlite3_open(file.c_str(), &db_);
        // The value column has no declared type, so SQLite keeps ints, floats and text as they
        // were bound. The journal settings decide what a commit costs, so changing them moves the
        // floor that the ratio is measured against.
        sqlite3_exec(db_,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL,"
                     " value)",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_,
                           "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                           "value = excluded.value",
                           -1, &upsert_, nullptr);
        sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &begin_, nullptr);
        sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr);
    }
    ~BareUpserts() {
        // Statements go before the connection: sqlite3_close refuses to close while one is still
        // open. Finalizing a null statement does nothing, so a half-built object can be destroyed
        // too.
        for (sqlite3_stmt* stmt : {upsert_, begin_, commit_})
            sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }
    BareUpserts(const BareUpserts&) = delete;
    BareUpserts& operator=(const BareUpserts&) = delete;

    // A failed prepare leaves its pointer null, and the upsert cannot be prepared without the
    // table, so this also catches a failed open or a missing table.
    bool ready() const { return upsert_ && begin_ && commit_; }
    void begin() { step(begin_); }
    void commit() { step(commit_); }
    // Binds the key and type only. The caller must first bind parameter 3 through upsert(),
    // because the bind function depends on the value's type.
    void put(const std::string& key, const char* type) {
        // SQLITE_STATIC means SQLite does not copy the bytes, so the key must stay alive and
        // unchanged while the statement runs.
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert_, 2, type, -1, SQLITE_STATIC);
        step(upsert_);
    }
    sqlite3_stmt* upsert() { return upsert_; }

private:
    static void step(sqlite3_stmt* stmt) {
        sqlite3_step(stmt);
        // A statement must be reset before it is stepped again. The reset keeps the bindings, so a
        // value not bound anew would be the previous setting's.
        sqlite3_reset(stmt);
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
};

void BM_SettingsFrameOf100Writes(benchmark::State& state) {
    ScratchDir dir;
    pp::Settings settings(dir.path() / "ours", [](const std::string&) {});
    fs::create_directories(dir.path() / "floor");
    BareUpserts floor(dir.path() / "floor" / "settings.db");
    if (dir.path().empty() || settings.file().empty() || !floor.ready()) {
        state.SkipWithError("cannot create the scratch stores");
        return;
    }
    // A third of each type; the strings alternate so that every frame changes every value.
    std::vector<std::string> keys;
    // Both sets of strings are built before timing starts, and frame & 1 chooses between them.
    std::array<std::vector<std::string>, 2> texts;
    for (int i = 0; i < settingsPerFrame; ++i) {
        keys.push_back("level" + std::to_string(i) + ".progress");
        texts[0].push_back("stars:" + std::to_string(i) + ":even");
        texts[1].push_back("stars:" + std::to_string(i) + ":odd");
    }

    // Writes the same keys, types and values as ourFrame; change the two together or the ratio
    // compares different work.
    auto floorFrame = [&](std::int64_t frame) {
        floor.begin();
        sqlite3_stmt* upsert = floor.upsert();
        for (int i = 0; i < settingsPerFrame; ++i) {
            switch (i % 3) {
            case 0:
                // The sum grows by one each frame, so the value is always new: setting 3 holds 10
                // in frame 7 and 11 in frame 8.
                sqlite3_bind_int(upsert, 3, static_cast<int>(frame + i));
                floor.put(keys[i], "int");
                break;
            case 1:
                sqlite3_bind_double(upsert, 3, static_cast<float>(frame + i) * 0.5f);
                floor.put(keys[i], "float");
                break;
            default: {
                const std::string& text = texts[frame & 1][i];
                sqlite3_bind_text(upsert, 3, text.data(), static_cast<int>(text.size()),
                                  SQLITE_STATIC);
                floor.put(keys[i], "string");
            }
            }
        }
        floor.commit();
    };
    auto ourFrame = [&](std::int64_t frame) {
        for (int i = 0; i < settingsPerFrame; ++i) {
            switch (i % 3) {
            case 0:
                settings.setInt(keys[i], static_cast<int>(frame + i));
                break;
            case 1:
                settings.setFloat(keys[i], static_cast<float>(frame + i) * 0.5f);
                break;
            default:
                settings.setString(keys[i], texts[frame & 1][i]);
            }
        }
        // The commit is inside the timed part, as the floor's COMMIT is.
        settings.commitFrame();
    };

    double ourSeconds = 0, floorSeconds = 0;
    std::int64_t frame = 0;
    for (auto _ : state) {
        ++frame;
        // Alternate which goes first, so that neither always meets the other's warm caches.
        const bool floorFirst = frame % 2 == 0;
        const auto t0 = Clock::now();
        floorFirst ? floorFrame(frame) : ourFrame(frame);
        const auto t1 = Clock::now();
        floorFirst ? ourFrame(frame) : floorFrame(frame);
        const auto t2 = Clock::now();
        const double first = std::chrono::duration<double>(t1 - t0).count();
        const double second = std::chrono::duration<double>(t2 - t1).count();
        // first and second follow the running order, not the store: in frame 2 the floor runs
        // first, so our time is second.
        const double ours = floorFirst ? second : first;
        ourSeconds += ours;
        floorSeconds += floorFirst ? first : second;
        // Only our time is reported as the iteration's time; the floor's shows up in the counters
        // alone.
        state.SetIterationTime(ours);
    }
    if (frame > 0 && floorSeconds > 0) {
        state.counters["ratio"] = ourSeconds / floorSeconds;
        state.counters["floor_us"] = floorSeconds * 1e6 / static_cast<double>(frame);
    }
}
BENCHMARK(BM_SettingsFrameOf100Writes)->UseManualTime();

} // namespace
