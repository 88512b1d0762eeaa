// The parts table: one frame of the opened components level with a new part dragged (the
// pointer's ray through the 3D colliders, the part following it over the table plane, the
// fixed physics steps with the spot and box triggers, and the drawing of the table's
// shaded meshes), against the floor of what that frame needs bare: the same physics steps
// and one ray cast through the same world. `ratio` = frame time / floor time.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>

#include "bench_support.h"
#include "minigames/repair/components/phone_component.h"
#include "minigames/repair/cover/cover.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/physics3d/physics_world3d.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/scene/game_object.h"
#include "platform/settings/settings.h"
#include "support/game_engine.h"

namespace {

constexpr float kFrame = 1.f / 60;

struct Table {
    pp::bench::TempDir data;
    std::unique_ptr<pp::Engine> engine;
    pp::GameObject* part = nullptr;
    pp::Vec2 from, to;

    Table() {
        engine = pp::test::makeGameEngine(POCKETPHONE_SOURCE_DIR "/content", data.path());
        engine->settings().setInt("RepairLevel", 1);
        engine->settings().setInt("currentLevel", levelPosition());
        engine->loadSceneNow("MainScene");
        engine->runFrame(kFrame);
        // the cover is off: the parts lie open on the table
        if (auto* cover = engine->scene().findComponent<pp::kryt>())
            cover->object().setActive(false);
        for (pp::PhoneComponent* p : engine->scene().findComponents<pp::PhoneComponent>())
            if (!p->broken && !part) part = &p->object();
        engine->runFrame(kFrame);
        if (!part) return;
        const pp::Camera* camera = pp::Camera::findMain(engine->scene());
        const pp::Vec3 s = camera->worldToScreen(part->position());
        from = {s.x, s.y};
        to = {from.x - 200, from.y + 300};
        engine->input().queuePointer(pp::PointerAction::Down, from);
        engine->runFrame(kFrame);
    }
    /// The list's first components level, as MainScene authors it.
    static int levelPosition() {
        const auto scene = nlohmann::json::parse(
            std::ifstream(POCKETPHONE_SOURCE_DIR "/content/scenes/MainScene.json"));
        for (const auto& root : scene["objects"])
            if (root.value("name", "") == "Levels") {
                int i = 0;
                for (const auto& entry : root["children"]) {
                    if (entry.value("include", "").find("levels/components/") == 0) return i;
                    ++i;
                }
            }
        return 0;
    }
};

void BM_ComponentTableDrag(benchmark::State& state) {
    Table t;
    if (!t.part) {
        state.SkipWithError("no new part on the components table");
        return;
    }
    auto* world = t.engine->system<pp::PhysicsWorld3D>();
    auto* render = t.engine->system<pp::RenderSystem>();
    bool out = false;
    auto frame = [&] {
        out = !out;
        t.engine->input().queuePointer(pp::PointerAction::Move, out ? t.to : t.from);
        t.engine->runFrame(kFrame);
        if (render) render->drawNow();
    };
    int hits = 0;
    auto bare = [&] {
        world->fixedStep(kFrame);
        if (auto ray = world->pointerRay(out ? t.to : t.from))
            hits += int(world->raycastAll(*ray, 1e4f).size());
    };
    double frameSeconds = 0, floorSeconds = 0;
    for (auto _ : state) {
        const double f = pp::bench::secondsPerCall(frame, 50);
        const double b = pp::bench::secondsPerCall(bare, 50);
        frameSeconds += f;
        floorSeconds += b;
        state.SetIterationTime(f);
    }
    benchmark::DoNotOptimize(hits);
    if (!t.part->getComponent<pp::PhoneComponent>()->held)
        state.SkipWithError("the part is not held");
    if (floorSeconds > 0) {
        state.counters["ratio"] = frameSeconds / floorSeconds;
        state.counters["frame_us"] = frameSeconds * 1e6 / double(state.iterations());
        state.counters["floor_us"] = floorSeconds * 1e6 / double(state.iterations());
    }
}
BENCHMARK(BM_ComponentTableDrag)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);

} // namespace
