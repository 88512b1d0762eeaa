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

#include "support/temp_dir.h"

namespace pp::test {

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
