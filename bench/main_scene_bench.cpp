// A level change: reloading the real "MainScene" with forty level objects in its list (all
// but one inactive, as authored), against allocating and freeing the same object tree bare.
// Also: the cost of one more level object in the list, and the reload's share of a frame.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "bench_support.h"
#include "platform/engine/engine.h"
#include "platform/math/vec.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "support/game_engine.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The game's content with MainScene's list made of `levels` copies of the lock level.
void writeContent(const fs::path& dir, int levels) {
    const fs::path source = fs::path(POCKETPHONE_SOURCE_DIR) / "content";
    fs::copy(source, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Json scene = Json::parse(std::ifstream(source / "scenes/MainScene.json"));
    for (auto& root : scene["objects"]) {
        if (root["name"] == "Levels") {
            root["children"] = Json::array();
            for (int i = 0; i < levels; ++i)
                root["children"].push_back({{"include", "levels/lock/lock.json"},
                                            {"name", "Level" + std::to_string(i)},
                                            {"active", false}});
        }
        if (root["name"] == "Managers")
            for (auto& c : root["components"])
                if (c["type"] == "GameManager") {
                    c["Levels"] = Json::array();
                    for (int i = 0; i < levels; ++i)
                        c["Levels"].push_back("Levels/Level" + std::to_string(i));
                }
    }
    std::ofstream(dir / "scenes/MainScene.json") << scene.dump();
}

struct Game {
    pp::bench::TempDir content, data;
    std::unique_ptr<pp::Engine> engine;
    explicit Game(int levels) {
        writeContent(content.path(), levels);
        engine = pp::test::makeGameEngine(content.path(), data.path());
        engine->loadSceneNow("MainScene"); // parse once
        engine->runFrame(1.f / 60);
    }
    double reloadSeconds() {
        return pp::bench::secondsPerCall([&] { engine->loadSceneNow("MainScene"); }, 10);
    }
};

// The floor: the loaded scene's tree as plain structs holding the same component objects,
// made by their constructors alone: no fields copied, no ids, no hooks, no systems.
struct BareObject {
    std::string name;
    pp::Vec3 position, scale{1, 1, 1};
    pp::Quat rotation;
    std::vector<std::unique_ptr<BareObject>> children;
    std::vector<std::unique_ptr<pp::Component>> components;
    std::shared_ptr<int> token = std::make_shared<int>(1);
};
struct Shape {
    std::string name;
    std::vector<const pp::TypeInfo*> components;
    std::vector<Shape> children;
};
Shape shapeOf(const pp::GameObject& o) {
    Shape s{o.name(), {}, {}};
    for (std::size_t i = 0; i < o.componentCount(); ++i)
        s.components.push_back(&o.component(i)->type());
    for (std::size_t i = 0; i < o.childCount(); ++i)
        s.children.push_back(shapeOf(*o.child(i)));
    return s;
}
std::unique_ptr<BareObject> build(const Shape& s) {
    auto o = std::make_unique<BareObject>();
    o->name = s.name;
    for (const auto* type : s.components)
        o->components.push_back(type->create());
    for (const auto& c : s.children)
        o->children.push_back(build(c));
    return o;
}

void MainSceneReload40Levels(benchmark::State& state) {
    Game forty(40), one(1);
    std::vector<Shape> shapes;
    for (std::size_t i = 0; i < forty.engine->scene().rootCount(); ++i)
        shapes.push_back(shapeOf(*forty.engine->scene().root(i)));
    auto bare = [&] {
        std::vector<std::unique_ptr<BareObject>> roots;
        for (const auto& s : shapes)
            roots.push_back(build(s));
        benchmark::DoNotOptimize(roots);
    };
    const double floor = pp::bench::secondsPerCall(bare, 10);
    for (auto _ : state)
        forty.engine->loadSceneNow("MainScene");
    const double ours = forty.reloadSeconds();
    const double single = one.reloadSeconds();
    state.counters["ratio"] = ours / floor;
    state.counters["reload_ms"] = ours * 1e3;
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["per_level_object_us"] = (ours - single) / 39 * 1e6;
    state.counters["frame_share"] = ours / (1.0 / 60);
    state.counters["objects"] = double(forty.engine->scene().objectCount());
}
BENCHMARK(MainSceneReload40Levels)->Unit(benchmark::kMillisecond)->Iterations(10);

// The main scene as authored, every kind of level in its list: the level change players see.
void MainSceneReloadAsAuthored(benchmark::State& state) {
    pp::bench::TempDir data;
    auto game = pp::test::makeGameEngine(fs::path(POCKETPHONE_SOURCE_DIR) / "content", data.path());
    pp::Engine& engine = *game;
    engine.loadSceneNow("MainScene");
    engine.runFrame(1.f / 60);
    for (auto _ : state)
        engine.loadSceneNow("MainScene");
    const double ours = pp::bench::secondsPerCall([&] { engine.loadSceneNow("MainScene"); }, 10);
    state.counters["reload_ms"] = ours * 1e3;
    state.counters["frame_share"] = ours / (1.0 / 60);
    state.counters["objects"] = double(engine.scene().objectCount());
}
BENCHMARK(MainSceneReloadAsAuthored)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
