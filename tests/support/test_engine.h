// Test support: an engine on a throwaway content folder and data folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "support/temp_dir.h"

namespace pp::test {

/// An engine with its own empty content and data folders; tests write content first,
/// then call start().
struct TestEngine {
    TempDir content, data;
    std::unique_ptr<Engine> engine;

    Engine& start(std::uint64_t seed = 1) {
        EngineOptions o;
        o.contentDir = content.path();
        o.dataDir = data.path();
        o.quietLog = true;
        o.seed = seed;
        engine = std::make_unique<Engine>(o);
        return *engine;
    }
    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i)
            engine->runFrame(dt);
    }
};

} // namespace pp::test
