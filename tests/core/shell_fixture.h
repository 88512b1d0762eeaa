// A small "MainScene" for the level flow: a GameManager over ten empty level objects, the
// panels it owns, the follower display, the rewarded skip and the ad host, on throwaway
// content and data folders with every game type registered.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_setup.h"
#include "core/followers.h"
#include "core/game_manager.h"
#include "core/rewarded.h"
#include "platform/engine/engine.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "support/game_engine.h"
#include "support/temp_dir.h"

namespace pp::test {

inline std::string shellScene(int levels = 10) {
    std::string objects;
    for (int i = 0; i < levels; ++i) {
        objects += std::string(i ? ", " : "") + "{\"name\": \"L" + std::to_string(i) +
                   "\", \"active\": false}";
    }
    return R"({"objects": [
      {"name": "AdHost", "components": [{"type": "Interstitial"}]},
      {"name": "Managers", "components": [
        {"type": "GameManager", "levelList": "Levels", "rating": "Panels/Rating",
         "settings": "Panels/Settings", "specialLevel": "Panels/Special",
         "chatMasterPanel": "Panels/ChatMaster", "crossPromo": "Panels/CrossPromo"},
        {"type": "Rewarded"}]},
      {"name": "Levels", "children": [)" +
           objects + R"(]},
      {"name": "Panels", "children": [
        {"name": "Rating", "active": false},
        {"name": "Settings", "active": false, "scale": [0, 0, 1]},
        {"name": "Special", "active": false, "scale": [0, 0, 1]},
        {"name": "ChatMaster", "active": false},
        {"name": "CrossPromo", "active": false}]},
      {"name": "Top", "components": [{"type": "Followers", "addedFollowers": "Top/Added",
         "currentFollowersText": "Top/Counter", "hearts": "Top/Hearts", "green": "#00FF00",
         "red": "#FF0000", "crossPromo": "Panels/CrossPromo"}],
       "children": [
        {"name": "Added", "components": [{"type": "TextLabel"}]},
        {"name": "Counter", "components": [{"type": "TextLabel"}]},
        {"name": "Hearts", "components": [{"type": "ParticleEmitter", "playOnStart": false,
           "bursts": [{"time": 0, "count": 5}]}]}]}]})";
}

class Shell : public ::testing::Test {
protected:
    TempDir content, data;
    std::unique_ptr<Engine> engine;

    /// Writes the content (the shell scene unless given) and loads "MainScene".
    void boot(const std::string& scene = shellScene(), EngineOptions options = {}) {
        content.write("project.json", R"({"startScene": "MainScene"})");
        content.write("scenes/MainScene.json", scene);
        if (options.deviceLanguage.empty()) options.deviceLanguage = "en";
        const auto dataDir = options.dataDir.empty() ? data.path() : options.dataDir;
        engine = makeGameEngine(content.path(), dataDir, 7, options);
        ASSERT_TRUE(engine->loadSceneNow("MainScene"));
    }
    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i)
            engine->runFrame(dt);
    }
    /// Runs until the scene has been reloaded (a load requested this frame lands at its end).
    void reloadNow() { frames(1); }

    Settings& store() { return engine->settings(); }
    GameManager& gm() { return *GameManager::live(*engine); }
    GameObject& obj(const std::string& path) { return *engine->scene().findByPath(path); }
    bool active(const std::string& path) { return obj(path).activeInHierarchy(); }
    /// How many journal entries of `kind` are called `name`.
    int journaled(const std::string& kind, const std::string& name) {
        return journalCount(engine->journal(), kind, name);
    }
};

} // namespace pp::test
