// The journal: an in-memory record of every call the game makes to a service (publisher,
// analytics, ads, haptics, addresses), every scene load and every engine log line, for
// tests and the automation console. Entry = {frame, game time, kind, name, data}.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/time/clock.h"

namespace pp {

struct JournalEntry {
    std::int64_t frame = 0;
    double gameTime = 0;
    std::string kind; // "publisher", "analytics", "ad", "haptic", "url", "scene", "log"
    std::string name;
    nlohmann::json data = nlohmann::json::object();
};

class Journal {
public:
    /// The journal stamps entries with the clock's frame and game time; the clock must
    /// outlive it.
    explicit Journal(const Clock& clock) : clock_(clock) {}
    void add(std::string_view kind, std::string_view name,
             nlohmann::json data = nlohmann::json::object());
    const std::vector<JournalEntry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }
    /// All entries as a JSON array of {frame, time, kind, name, data}.
    nlohmann::json toJson() const;

private:
    const Clock& clock_;
    std::vector<JournalEntry> entries_;
};

/// The engine log: plain text lines to stderr and to the journal ("log", "line", {text}).
class Log {
public:
    explicit Log(Journal& journal) : journal_(journal) {}
    void line(std::string_view text);
    /// Silences stderr (tests that provoke errors on purpose); the journal still records.
    void setQuiet(bool quiet) { quiet_ = quiet; }

private:
    Journal& journal_;
    bool quiet_ = false;
};

} // namespace pp
