// The journal: an in-memory record of the calls the game makes to a service (publisher,
// analytics, ads, haptics, addresses, audio), the scene loads and the engine log lines,
// for tests and the automation console. Entry = {frame, game time, kind, name, data}.
//
// It is a bounded ring: it keeps the latest `capacity` entries and counts the ones it let
// go, so a game that runs for days holds a fixed amount of memory.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/time/clock.h"

namespace pp {

struct JournalEntry {
    std::int64_t frame = 0;
    double gameTime = 0;
    std::string kind; // "publisher", "analytics", "ad", "haptic", "url", "scene", "log",
                      // "sound" (an effect heard), "music", "audio" (switches, pauses)
    std::string name;
    nlohmann::json data = nlohmann::json::object();
};

class Journal {
public:
    /// Entries kept by default: several hundred levels' worth of service calls.
    static constexpr std::size_t kDefaultCapacity = 10000;

    /// The journal stamps entries with the clock's frame and game time; the clock must
    /// outlive it.
    explicit Journal(const Clock& clock, std::size_t capacity = kDefaultCapacity)
        : clock_(clock), capacity_(capacity ? capacity : 1) {}
    /// Appends an entry; past the capacity the oldest one goes.
    void add(std::string_view kind, std::string_view name,
             nlohmann::json data = nlohmann::json::object());
    /// The latest entries, oldest first.
    const std::deque<JournalEntry>& entries() const { return entries_; }
    /// Entries let go since the start or the last clear().
    std::uint64_t dropped() const { return dropped_; }
    std::size_t capacity() const { return capacity_; }
    void clear() {
        entries_.clear();
        dropped_ = 0;
    }
    /// The kept entries as a JSON array of {frame, time, kind, name, data}.
    nlohmann::json toJson() const;

private:
    const Clock& clock_;
    std::size_t capacity_;
    std::deque<JournalEntry> entries_;
    std::uint64_t dropped_ = 0;
};

/// The engine log: plain text lines to stderr and to the journal ("log", "line", {text}).
/// Warnings and errors go through line(); the game's diagnostics (what a developer follows
/// while playing) through debug(), which reaches stderr only when verbose. Both are
/// journalled alike, so tests read either.
class Log {
public:
    explicit Log(Journal& journal) : journal_(journal) {}
    /// A warning or an error.
    void line(std::string_view text);
    /// A diagnostic line: stderr only when verbose.
    void debug(std::string_view text);
    /// Silences stderr (tests that provoke errors on purpose); the journal still records.
    void setQuiet(bool quiet) { quiet_ = quiet; }
    /// Shows debug lines on stderr too (--verbose).
    void setVerbose(bool verbose) { verbose_ = verbose; }

private:
    void write(std::string_view text, bool shown);
    Journal& journal_;
    bool quiet_ = false;
    bool verbose_ = false;
};

} // namespace pp
