// A level change: reloading the real "MainScene", with the level list as authored and with
// a list ten times longer, against allocating bare the objects the reload brings into the
// scene (the shell and the active level). Inactive entries stay prototypes, not even made
// as objects until asked for, so the two reloads should cost about the same.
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

// The game's content with MainScene's level list repeated `times` times (names made unique).
void writeContent(const fs::path& dir, int times) {
    const fs::path source = fs::path(POCKETPHONE_SOURCE_DIR) / "content";
    fs::copy(source, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Json scene = Json::parse(std::ifstream(source / "scenes/MainScene.json"));
    for (auto& root : scene["objects"])
        if (root["name"] == "Levels") {
            const Json authored = root["children"];
            root["children"] = Json::array();
            for (int t = 0; t < times; ++t)
                for (Json entry : authored) {
                    if (t) entry["name"] = entry.value("name", "") + "_" + std::to_string(t);
                    root["children"].push_back(entry);
                }
        }
    std::ofstream(dir / "scenes/MainScene.json") << scene.dump();
}

struct Game {
    pp::bench::TempDir content, data;
    std::unique_ptr<pp::Engine> engine;
    explicit Game(int times) {
        writeContent(content.path(), times);
        engine = pp::test::makeGameEngine(content.path(), data.path());
        engine->loadSceneNow("MainScene"); // parse once
        engine->runFrame(1.f / 60);
    }
    double reloadSeconds() {
        return pp::bench::secondsPerCall([&] { engine->loadSceneNow("MainScene"); }, 10);
    }
};

// The floor: the loaded scene's tree as plain structs holding the same component objects,
// made by their constructors alone: no fields copied, no ids, no hooks, no systems. A
// placeholder counts as one bare object (looking inside would copy it); children that wait
// count as nothing (asking for them would make them).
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
    if (o.copyPending()) return s;
    for (std::size_t i = 0; i < o.componentCount(); ++i)
        s.components.push_back(&o.component(i)->type());
    for (std::size_t i = 0; i < o.madeChildCount(); ++i)
        s.children.push_back(shapeOf(*o.madeChild(i)));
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
double floorSeconds(pp::Engine& engine) {
    std::vector<Shape> shapes;
    for (std::size_t i = 0; i < engine.scene().rootCount(); ++i)
        shapes.push_back(shapeOf(*engine.scene().root(i)));
    return pp::bench::secondsPerCall(
        [&] {
            std::vector<std::unique_ptr<BareObject>> roots;
            for (const auto& s : shapes)
                roots.push_back(build(s));
            benchmark::DoNotOptimize(roots);
        },
        10);
}

void MainSceneReloadListTenfold(benchmark::State& state) {
    Game today(1), tenfold(10);
    for (auto _ : state)
        tenfold.engine->loadSceneNow("MainScene");
    const double floorToday = floorSeconds(*today.engine);
    const double floorTenfold = floorSeconds(*tenfold.engine);
    const double ours = today.reloadSeconds();
    const double longer = tenfold.reloadSeconds();
    const double entries = double(tenfold.engine->scene().findByPath("/Levels")->childCount());
    state.counters["today_ratio"] = ours / floorToday;
    state.counters["tenfold_ratio"] = longer / floorTenfold;
    state.counters["today_ms"] = ours * 1e3;
    state.counters["tenfold_ms"] = longer * 1e3;
    state.counters["tenfold_over_today"] = longer / ours;
    state.counters["per_entry_us"] = (longer - ours) / (entries * 0.9) * 1e6;
    state.counters["frame_share"] = longer / (1.0 / 60);
    state.counters["objects"] = double(tenfold.engine->scene().objectCount());
}
BENCHMARK(MainSceneReloadListTenfold)->Unit(benchmark::kMillisecond)->Iterations(10);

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
