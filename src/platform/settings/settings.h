// Stored settings: the game's persistent key-value store (progress, level keys, language)
// and the analytics outbox, in one SQLite file.
//
// Keys are case-sensitive. A missing integer reads 0, a missing float 0, a missing string
// empty; a key read as another type than it was stored reads as missing.
//
// Durability: writes go to an in-memory cache at once (reads see them immediately) and are
// committed together in one transaction by commitFrame(), which the engine calls at the end
// of every frame; save() commits at once; the destructor commits. The file uses a WAL
// journal, so a crash or a kill of the game at any moment leaves the last committed state
// (a power cut may lose the last few commits, but never tears the store).
// A store that is corrupt or unreadable is moved aside as "settings.db.corrupt-<UTC time>",
// the log says so, and a fresh store is used. A commit that fails (disk full, the file
// locked by another program) is logged and its writes stay pending for the next commit.
//
// The analytics outbox keeps the latest `outboxCap()` events: past it, each commit drops the
// oldest rows (the log says so once), so years of play do not grow the store without end.
//
// Owns the SQLite connection; nothing outside this module sees SQLite. Floats are stored as
// doubles and read back exactly; NaN is refused (logged, the old value is kept) because
// SQLite cannot store it.
//
// Not thread-safe: the game uses it from its main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace pp {

enum class SettingType { Missing, Int, Float, String };

/// One analytics event kept in the outbox until a real service takes it.
struct OutboxEvent {
    std::int64_t id = 0;     // row id, increasing
    double time = 0;         // game time in seconds when the event was sent
    std::string name;        // event name
    std::string payloadJson; // the event's values as a JSON object text
};

class Settings {
public:
    using LogFn = std::function<void(const std::string&)>;

    /// Opens (or creates) "<directory>/settings.db". Never fails for a bad file: a corrupt
    /// or unreadable store is moved aside and replaced; only an unusable directory falls
    /// back to an in-memory store (logged). An empty `directory` asks for the in-memory store.
    explicit Settings(const std::filesystem::path& directory, LogFn log = {});
    ~Settings(); // commits pending writes
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    int getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;
    SettingType typeOf(std::string_view key) const;

    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void remove(std::string_view key);
    /// Removes every setting; the analytics outbox is kept.
    void clear();

    /// Commits everything written since the last commit, in one transaction. Cheap when
    /// nothing changed.
    void commitFrame();
    /// Explicit save: commits at once.
    void save() { commitFrame(); }

    /// Appends an analytics event; committed with the frame's other writes.
    /// Events not yet committed are listed by events() with the id they will get.
    void appendEvent(double time, std::string_view name, std::string_view payloadJson);

    /// Every event in the outbox, oldest first, committed or not.
    std::vector<OutboxEvent> events() const;

    /// Events the outbox keeps by default.
    static constexpr std::int64_t kOutboxCap = 5000;
    std::int64_t outboxCap() const;
    /// Another cap (at least 1), applied from the next commit on.
    void setOutboxCap(std::int64_t cap);

    /// The file in use, empty for the in-memory fallback.
    const std::filesystem::path& file() const { return file_; }

private:
    // Cache, pending writes and prepared statements; defined in settings_impl.h.
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::filesystem::path file_;
};

} // namespace pp
