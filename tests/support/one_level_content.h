// Test support: the game's content with a main scene whose level list holds only the first
// entry of one level file. Players that reload the scene hundreds of times (planning
// throws, playing every conversation) keep the real shell but carry no other level.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "support/temp_dir.h"

namespace pp::test {

class OneLevelContent {
public:
    /// `include`: the level file, as the main scene includes it ("levels/chat/chat.json").
    explicit OneLevelContent(const std::string& include) {
        namespace fs = std::filesystem;
        const fs::path real = fs::path(POCKETPHONE_SOURCE_DIR) / "content";
        for (const auto& entry : fs::directory_iterator(real))
            if (entry.path().filename() != "scenes")
                fs::create_directory_symlink(entry.path(), dir_.path() / entry.path().filename());
        auto scene = nlohmann::json::parse(std::ifstream(real / "scenes/MainScene.json"));
        // the level list is the children of "Levels": keep the first entry of the file
        bool kept = false;
        for (auto& root : scene["objects"])
            if (root["name"] == "Levels") {
                auto& levels = root["children"];
                for (auto it = levels.begin(); it != levels.end();)
                    if (!kept && it->value("include", "") == include) {
                        kept = true;
                        ++it;
                    } else {
                        it = levels.erase(it);
                    }
            }
        dir_.write("scenes/MainScene.json", scene.dump());
    }
    EngineOptions options() const {
        EngineOptions o;
        o.contentDir = dir_.path();
        return o;
    }

private:
    TempDir dir_;
};

} // namespace pp::test
