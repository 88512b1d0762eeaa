// Test support for scripted players: the real game (the source tree's content, every game
// type and system) on a throwaway data folder, driven through the automation console
// in-process, exactly as a person's touches would drive it.
//
//   GameSession game;                       // fresh stored settings
//   game.settings("currentLock", 3);        // before start(), or between loads
//   game.start();                           // loads the start scene
//   auto dot = game.run("screen /Levels/Lock1/Dots/Dot0");
//   game.run("pointer down 540 900"); game.step();
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/console.h"
#include "app/game_setup.h"
#include "platform/engine/engine.h"
#include "platform/settings/settings.h"
#include "support/game_engine.h"
#include "support/temp_dir.h"

namespace pp::test {

class GameSession {
public:
    using Json = nlohmann::json;

    explicit GameSession(EngineOptions options = {}) : options_(std::move(options)) {
        if (options_.dataDir.empty()) options_.dataDir = data_.path();
        options_.quietLog = true;
        if (!options_.seed) options_.seed = 1;
        if (options_.deviceLanguage.empty()) options_.deviceLanguage = "en";
        engine_ = std::make_unique<Engine>(options_);
        registerGameTypes(engine_->registry());
        setUpGame(*engine_);
        console_ = std::make_unique<Console>(*engine_);
    }

    /// Loads the start scene (or options.startScene); fails the test when it cannot.
    void start() { ASSERT_TRUE(engine_->loadStartScene()) << "the start scene did not load"; }

    /// One console command; the test fails (and the answer is still returned) when it is
    /// answered ok:false.
    Json run(std::string_view line) {
        Json answer = console_->handle(line);
        EXPECT_TRUE(answer.value("ok", false)) << line << " -> " << answer.dump();
        return answer;
    }
    /// One command whose failure is expected or allowed.
    Json tryRun(std::string_view line) { return console_->handle(line); }

    void step(int frames = 1, float dt = 1.f / 60.f) {
        run("step " + std::to_string(frames) + " " + std::to_string(dt));
    }
    /// Steps until `done` holds, at most `maxFrames` frames; answers whether it held.
    template <class F> bool stepUntil(F&& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    /// The registered fields of `component` on the object at `path`.
    Json fields(std::string_view path, std::string_view component) {
        return run("get " + std::string(path) + " " + std::string(component))["fields"];
    }
    /// The names of the objects a reference-list field holds (`fields(...)["Levels"]`), in order.
    std::vector<std::string> names(const Json& ids) {
        std::vector<std::string> out;
        for (const auto& id : ids)
            out.push_back(run("get " + id.dump())["object"]["name"].get<std::string>());
        return out;
    }
    /// Whether the object at `path` is active in the hierarchy.
    bool active(std::string_view path) {
        return run("get " + std::string(path))["object"]["activeInHierarchy"].get<bool>();
    }
    /// The screen centre of the object at `path`, pixels from the bottom-left.
    std::pair<float, float> screenPoint(std::string_view path) {
        Json a = run("screen " + std::string(path));
        return {a["position"][0].get<float>(), a["position"][1].get<float>()};
    }

    Settings& settings() { return engine_->settings(); }
    int storedInt(const std::string& key) { return engine_->settings().getInt(key); }
    Engine& engine() { return *engine_; }

private:
    TempDir data_;
    EngineOptions options_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Console> console_;
};

/// The game's own main scene file, as authored.
inline nlohmann::json authoredMainScene() {
    return nlohmann::json::parse(std::ifstream(std::filesystem::path(POCKETPHONE_SOURCE_DIR) /
                                               "content/scenes/MainScene.json"));
}
/// The authored fields of its GameManager (the level list, the panels), or null.
inline nlohmann::json authoredGameManager() {
    const nlohmann::json scene = authoredMainScene();
    for (const auto& o : scene["objects"])
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "GameManager") return c;
    return nullptr;
}

/// The paths of its level list as authored ("Levels/Lock1", ...): the children of the
/// object its GameManager's "levelList" names, in order.
inline std::vector<std::string> authoredLevelList() {
    const nlohmann::json gm = authoredGameManager();
    const std::string list = gm.is_object() ? gm.value("levelList", "") : "";
    const nlohmann::json scene = authoredMainScene();
    std::vector<std::string> out;
    for (const auto& o : scene["objects"])
        if (o.value("name", "") == list)
            for (const auto& level : o.value("children", nlohmann::json::array()))
                out.push_back(list + "/" + level.value("name", ""));
    return out;
}

inline int journalCount(GameSession& game, const std::string& kind, const std::string& name) {
    return journalCount(game.engine().journal(), kind, name);
}

} // namespace pp::test
