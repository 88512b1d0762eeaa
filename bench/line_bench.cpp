// The cable maze: a frame of drawing on the longest cable — 800 recorded points, every
// copy of the point template in the scene — in a maze of twenty walls, each frame
// recording one more point (the swept segment, the line growing, a new point with its
// body, the step), against the floor of what that frame needs bare: one circle cast of
// the segment and one physics step of the same world. `ratio` = frame time / floor time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_support.h"
#include "minigames/physics/line/draw_line.h"
#include "minigames/physics/line/line_touch.h"
#include "minigames/physics/register_physics_games.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics2d.h"
#include "platform/register.h"
#include "platform/render/camera.h"
#include "platform/render/line_strip.h"
#include "platform/scene/game_object.h"

namespace {

constexpr int kPoints = 800;
constexpr float kRadius = 0.22f;

struct CableWorld {
    explicit CableWorld(const std::filesystem::path& dir) {
        pp::EngineOptions o;
        o.contentDir = dir;
        o.dataDir = dir / "data";
        o.quietLog = true;
        o.seed = 1;
        engine = std::make_unique<pp::Engine>(o);
        pp::registerPlatformTypes(engine->registry());
        pp::registerPhysicsGameTypes(engine->registry());
        engine->addSystem(std::make_unique<pp::PhysicsWorld2D>(*engine));
        world = engine->system<pp::PhysicsWorld2D>();
        pp::Scene& scene = engine->scene();
        pp::GameObject& cam = scene.createObject("Camera");
        cam.setPosition({0, 0, -10});
        cam.addComponent<pp::Camera>().size = 9.6f;
        // twenty walls left and right of the corridor the cable is drawn in
        for (int i = 0; i < 20; ++i) {
            pp::GameObject& w = scene.createObject("Wall" + std::to_string(i));
            w.setTag("Wall");
            w.setPosition({i % 2 == 0 ? -2.5f : 2.5f, -6.f + 0.6f * float(i / 2), 0});
            w.addComponent<pp::BoxShape2D>().setSize({2.f, 0.5f});
        }
        template_ = scene.createDetached("Point");
        template_->addComponent<pp::Body2D>().setGravityScale(0);
        template_->addComponent<pp::CircleShape2D>().setRadius(kRadius);
        template_->addComponent<pp::DetectCollision>();
        pp::GameObject& game = scene.createObject("Game");
        line = &game.addComponent<pp::DrawLine>();
        line->circle = template_.get();
        line->lineRenderer = &scene.createObject("Cable").addComponent<pp::LineStrip>();
        engine->runFrame(0.02f); // the cable starts at the origin
        for (int k = 0; k < kPoints; ++k)
            line->updateLine(at(k));
        engine->runFrame(0.02f);
        line->canDraw = true;
        press(at(kPoints));
    }
    /// A zigzag up and down the corridor's middle, 0.15 units a point.
    static pp::Vec2 at(int k) {
        const int band = k % 80;
        return {float(k % 2) * 0.3f - 0.15f, (band < 40 ? band : 80 - band) * 0.15f - 3.f};
    }
    void press(pp::Vec2 p) {
        engine->input().queuePointer(pp::PointerAction::Down, screen(p));
        engine->runFrame(0.02f);
    }
    static pp::Vec2 screen(pp::Vec2 w) { return {540 + w.x * 100, 960 + w.y * 100}; }
    std::unique_ptr<pp::Engine> engine;
    pp::PhysicsWorld2D* world = nullptr;
    pp::DrawLine* line = nullptr;
    std::unique_ptr<pp::GameObject> template_;
};

void BM_CableFrame(benchmark::State& state) {
    pp::bench::TempDir dir;
    CableWorld w(dir.path());
    int k = kPoints;
    auto frame = [&] {
        w.engine->input().queuePointer(pp::PointerAction::Move,
                                       CableWorld::screen(CableWorld::at(++k)));
        w.engine->runFrame(0.02f);
    };
    int hits = 0, j = 0;
    auto bare = [&] {
        const pp::Vec2 a = CableWorld::at(j), b = CableWorld::at(j + 1);
        ++j;
        hits += w.world->circleCast(a, kRadius, b - a, (b - a).length()) ? 1 : 0;
        w.world->fixedStep(0.02f);
    };
    double frameSeconds = 0, floorSeconds = 0;
    for (auto _ : state) {
        const double f = pp::bench::secondsPerCall(frame, 40);
        const double b = pp::bench::secondsPerCall(bare, 40);
        frameSeconds += f;
        floorSeconds += b;
        state.SetIterationTime(f);
    }
    benchmark::DoNotOptimize(hits);
    if (w.line->once) state.SkipWithError("the cable touched a wall");
    if (floorSeconds > 0) {
        state.counters["ratio"] = frameSeconds / floorSeconds;
        state.counters["frame_us"] = frameSeconds * 1e6 / double(state.iterations());
        state.counters["floor_us"] = floorSeconds * 1e6 / double(state.iterations());
        state.counters["points"] = double(w.line->fingerPositions.size());
    }
}
BENCHMARK(BM_CableFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);

} // namespace
