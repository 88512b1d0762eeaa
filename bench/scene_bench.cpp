// Scene reload: a 2,000-object scene copied from its parsed form (destroying the previous
// copy), against allocating and freeing the same objects bare.
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/engine/engine.h"
#include "platform/math/vec.h"

namespace {

constexpr int kGroups = 20, kPerGroup = 99; // 20 + 20 * 99 = 2,000 objects

// Builds the scene as text: groups at the root, each with its items as children, and a Button on
// each item. A comma goes before every element but the first, as JSON allows no trailing one.
std::string sceneJson() {
    std::string s = R"({"objects": [)";
    for (int g = 0; g < kGroups; ++g) {
        if (g) s += ",";
        s += R"({"name": "Group)" + std::to_string(g) + R"(", "position": [1, 2], "children": [)";
        for (int i = 0; i < kPerGroup; ++i) {
            if (i) s += ",";
            s +=
                R"({"name": "Item)" + std::to_string(i) + R"(", "position": [)" +
                std::to_string(i) +
                R"(, 0], "scale": 0.5, "components": [{"type": "Button", "interactable": false}]})";
        }
        s += "]}";
    }
    return s + "]}";
}

// The floor: the same objects as plain structs with the same members' kinds.
struct BareComponent {
    bool interactable = true;
    std::vector<int> actions;
    // Gives each component a heap allocation of its own beside the struct, so the floor pays for
    // it too; `BareObject` does the same.
    std::shared_ptr<int> token = std::make_shared<int>(1);
};
struct BareObject {
    std::string name, tag = "Untagged";
    pp::Vec3 position, scale{1, 1, 1};
    pp::Quat rotation;
    // Children are owned by their parent, so dropping a root frees its whole subtree.
    std::vector<std::unique_ptr<BareObject>> children;
    std::vector<std::unique_ptr<BareComponent>> components;
    std::shared_ptr<int> token = std::make_shared<int>(1);
};

std::vector<std::unique_ptr<BareObject>> bareScene() {
    std::vector<std::unique_ptr<BareObject>> roots;
    for (int g = 0; g < kGroups; ++g) {
        auto group = std::make_unique<BareObject>();
        group->name = "Group" + std::to_string(g);
        for (int i = 0; i < kPerGroup; ++i) {
            auto item = std::make_unique<BareObject>();
            item->name = "Item" + std::to_string(i);
            item->position = {float(i), 0, 0};
            auto c = std::make_unique<BareComponent>();
            c->interactable = false;
            item->components.push_back(std::move(c));
            group->children.push_back(std::move(item));
        }
        roots.push_back(std::move(group));
    }
    return roots;
}

void SceneReload2000(benchmark::State& state) {
    // Both folders are declared before the engine and so outlive it.
    pp::bench::TempDir content, data;
    // The file has to exist before the first load, and its name must match the "Big" passed to
    // `loadSceneNow`.
    content.write("scenes/Big.json", sceneJson());
    pp::EngineOptions o;
    o.contentDir = content.path();
    o.dataDir = data.path();
    o.quietLog = true;
    o.seed = 1;
    pp::Engine engine(o);
    // Done outside the timing, so the timed loads start with a previous copy in place to destroy.
    engine.loadSceneNow("Big"); // parse once

    // The returned scene is a temporary that dies at the end of the statement, so each timed call
    // covers both building and freeing it, as a reload does. `DoNotOptimize` keeps the compiler
    // from dropping the unused result.
    double floor = pp::bench::secondsPerCall([] { benchmark::DoNotOptimize(bareScene()); }, 20);
    for (auto _ : state)
        engine.loadSceneNow("Big");
    // Timed again with the helper used for the floor, so that the ratio compares like
    // measurements.
    double ours = pp::bench::secondsPerCall([&] { engine.loadSceneNow("Big"); }, 20);
    state.counters["ratio"] = ours / floor;
    state.counters["reload_ms"] = ours * 1e3;
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["objects"] = double(engine.scene().objectCount());
}
BENCHMARK(SceneReload2000)->Unit(benchmark::kMillisecond);

} // namespace
