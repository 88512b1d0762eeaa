// Test support shared by the 2D and 3D physics tests: a headless engine with one physics
// world in a temporary content folder (optionally with a project.json), fixed-step frames,
// and a list of callback lines that recorders in each world's fixture write into.
//
// `World` is PhysicsWorld2D or PhysicsWorld3D; `registerTypes` adds its components to the
// engine's registry. The engine owns the world; `world` is null between engines.
#pragma once

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "support/temp_dir.h"

namespace pp::test {

template <class World, void (*registerTypes)(Registry&)>
class PhysicsTest : public ::testing::Test {
protected:
    /// A fresh engine; `project` (when not null) is written as content/project.json.
    void start(const nlohmann::json& project = nullptr) {
        world = nullptr;
        engine.reset();
        if (!project.is_null()) std::ofstream(dir.path() / "project.json") << project.dump();
        EngineOptions o;
        o.contentDir = dir.path();
        o.dataDir = dir.path() / "data";
        o.quietLog = true;
        o.seed = 1;
        engine = std::make_unique<Engine>(o);
        registerTypes(engine->registry());
        if (!engine->system<World>()) engine->addSystem(std::make_unique<World>(*engine));
        world = engine->system<World>();
    }
    void SetUp() override { start(); }

    Scene& scene() { return engine->scene(); }
    /// Frames of one fixed step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            engine->runFrame(0.02f);
    }
    /// How many times the line `e` was recorded.
    std::size_t count(const std::string& e) const {
        return std::size_t(std::count(events.begin(), events.end(), e));
    }
    /// The recorded lines with repeats left out, in order of their first appearance.
    std::vector<std::string> firstOccurrences() const {
        std::vector<std::string> out;
        for (auto& e : events)
            if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
        return out;
    }

    TempDir dir;
    std::unique_ptr<Engine> engine;
    World* world = nullptr;
    std::vector<std::string> events;
};

} // namespace pp::test
