// Test support: an engine on a throwaway content folder and data folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/engine.h"

namespace pp::test {

/// A temporary folder removed when it goes out of scope.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "pp-test-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    /// Writes a file (folders made as needed) and returns its path.
    std::filesystem::path write(const std::string& relative, const std::string& text) const {
        auto p = path_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

private:
    std::filesystem::path path_;
};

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
        for (int i = 0; i < n; ++i) engine->runFrame(dt);
    }
};

} // namespace pp::test
