// Test support: an engine with every game type and system, on the content and data folders
// a test made (quiet log, a fixed seed unless given).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "platform/engine/engine.h"
#include "platform/services/journal.h"

namespace pp::test {

inline std::unique_ptr<Engine> makeGameEngine(const std::filesystem::path& content,
                                              const std::filesystem::path& data,
                                              std::uint64_t seed = 1, EngineOptions o = {}) {
    o.contentDir = content;
    o.dataDir = data;
    o.quietLog = true;
    if (!o.seed) o.seed = seed;
    auto engine = std::make_unique<Engine>(o);
    registerGameTypes(engine->registry());
    setUpGame(*engine);
    return engine;
}

/// How many journal entries of `kind` are called `name`.
inline int journalCount(const Journal& journal, const std::string& kind, const std::string& name) {
    int n = 0;
    for (const auto& e : journal.entries())
        if (e.kind == kind && e.name == name) ++n;
    return n;
}

} // namespace pp::test
