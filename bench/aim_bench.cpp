// The trajectory aim: one aim update of 40 dots with obstacle checks on, in a world of
// twenty obstacles (the path runs clear past them, so every segment is cast), against the
// floor of 40 bare circle casts along the same segments in the same world. `ratio` = aim
// update time / floor time; what the aim adds is the path evaluation, placing and
// colouring nothing (the gradient is one colour) and moving 40 dots.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "minigames/physics/aim/trajectory_aim.h"
#include "minigames/physics/register_physics_games.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/physics2d.h"
#include "platform/register.h"
#include "platform/render/sprite_view.h"
#include "platform/scene/game_object.h"

namespace {

constexpr int kDots = 40;
const pp::Vec2 kFrom{-3, -6}, kVelocity{3, 14};

struct AimWorld {
    explicit AimWorld(const std::filesystem::path& dir) {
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
        // twenty pegs and planks on both sides of the arc, none on it
        for (int i = 0; i < 20; ++i) {
            pp::GameObject& o = scene.createObject("Obstacle" + std::to_string(i));
            const float side = i % 2 == 0 ? -1.f : 1.f;
            o.setPosition({side > 0 ? 1.8f + 0.3f * float(i % 4) : -4.6f - 0.3f * float(i % 4),
                           -5.f + 0.55f * float(i), 0});
            if (i % 3 == 0)
                o.addComponent<pp::CircleShape2D>().setRadius(0.3f);
            else
                o.addComponent<pp::BoxShape2D>().setSize({0.8f, 0.2f});
        }
        pp::GameObject& ball = scene.createObject("Ball");
        ball.setPosition({kFrom.x, kFrom.y, 0});
        ball.addComponent<pp::Body2D>().setType(pp::BodyType2D::Kinematic);
        ball.addComponent<pp::CircleShape2D>().setRadius(0.4f);
        ball.addComponent<pp::SpriteView>();
        pp::GameObject& a = scene.createObject("Aim");
        aim = &a.addComponent<pp::TrajectoryAim>();
        pp::GameObject& dots = scene.createObject("Dots", &a);
        for (int i = 0; i < kDots; ++i)
            scene.createObject("Dot", &dots).addComponent<pp::SpriteView>();
        pp::GameObject& indicator = scene.createObject("Indicator", &a);
        indicator.addComponent<pp::SpriteView>();
        aim->dots = kDots;
        aim->dotsParent = &dots;
        aim->collisionIndicator = &indicator;
        aim->checkForCollisions = true;
        aim->projectile = &ball;
        aim->projectileScale = 0.72f;
        aim->collisionAccuracy = 4;
        aim->dotSpread = 1.5f;
        aim->autoUpdateLayerMask = false;
        aim->layerMask = pp::kAllLayers;
        engine->runFrame(0.02f); // the aim starts
        aim->Show();
        for (int k = 0; k <= kDots; ++k)
            path.push_back(aim->GetParabolaPosition(kFrom, kVelocity, float(k)));
    }
    std::unique_ptr<pp::Engine> engine;
    pp::PhysicsWorld2D* world = nullptr;
    pp::TrajectoryAim* aim = nullptr;
    std::vector<pp::Vec2> path;
};

void BM_AimUpdate(benchmark::State& state) {
    pp::bench::TempDir dir;
    AimWorld w(dir.path());
    w.aim->UpdateAim(kVelocity, kFrom);
    if (w.aim->dotsVisible != kDots) state.SkipWithError("the path is not clear of the obstacles");
    int hits = 0;
    auto bare = [&] {
        for (int k = 0; k < kDots; ++k) {
            const pp::Vec2 d = w.path[std::size_t(k) + 1] - w.path[std::size_t(k)];
            hits +=
                w.world->circleCast(w.path[std::size_t(k)], 0.36f, d, d.length(), pp::kAllLayers)
                    ? 1
                    : 0;
        }
    };
    auto update = [&] { w.aim->UpdateAim(kVelocity, kFrom); };
    double aimSeconds = 0, floorSeconds = 0;
    for (auto _ : state) {
        const double a = pp::bench::secondsPerCall(update, 200);
        const double f = pp::bench::secondsPerCall(bare, 200);
        aimSeconds += a;
        floorSeconds += f;
        state.SetIterationTime(a);
    }
    benchmark::DoNotOptimize(hits);
    if (floorSeconds > 0) {
        state.counters["ratio"] = aimSeconds / floorSeconds;
        state.counters["update_us"] = aimSeconds * 1e6 / double(state.iterations());
        state.counters["floor_us"] = floorSeconds * 1e6 / double(state.iterations());
    }
}
BENCHMARK(BM_AimUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);

} // namespace
