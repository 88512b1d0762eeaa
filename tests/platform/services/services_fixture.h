// Shared pieces of the services tests: a clock, journal and quiet log, and a temporary
// directory for a real settings store.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/services/journal.h"
#include "platform/time/clock.h"

namespace pp::test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pp-services-XXXXXX");
        if (char* made = mkdtemp(pattern.data())) path_ = made;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// Clock, journal and a log that keeps stderr clean (the journal still records it).
struct JournalRig {
    Clock clock;
    Journal journal{clock};
    Log log{journal};

    JournalRig() { log.setQuiet(true); }

    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        for (const auto& e : journal.entries())
            if (e.kind == "log") lines.push_back(e.data.value("text", ""));
        return lines;
    }
    /// Entries of one kind, as "name" or "name data" text for compact comparison.
    std::vector<std::string> entriesOf(const std::string& kind) const {
        std::vector<std::string> out;
        for (const auto& e : journal.entries())
            if (e.kind == kind)
                out.push_back(e.data.empty() ? e.name : e.name + " " + e.data.dump());
        return out;
    }
};

} // namespace pp::test
