// 2D physics: the popcorn workload in our world (components, transform sync, a bowl that
// listens for contacts) against the same bodies stepped in bare Box2D, in the same run.
//
// A static bowl of three boxes (a floor 6 m wide, two walls 4 m high, all 0.2 m thick);
// 300 circles (radius 0.15 m, density 1, friction 0.4, bounciness 0.2) spawned at the
// bowl's centre one every two steps, each thrown up at 3 m/s with a sideways speed drawn
// from [-1, 1] m/s; 1,500 steps of 0.02 s, 8 velocity and 3 position iterations. The bare
// side uses our bodies' defaults (angular damping 0.05). `ratio` = our time / bare time;
// the target is at most 1.25. The resting counts show that both sides did the same work.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/physics2d.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kCircles = 300;
constexpr int kSteps = 1500;
constexpr float kStep = 0.02f;
constexpr float kRadius = 0.15f;
constexpr float kAngularDamping = 0.05f; // Body2D's default

struct BowlPart {
    pp::Vec2 centre, size;
};
constexpr BowlPart kBowl[] = {
    {{0, -0.1f}, {6, 0.2f}}, {{-2.9f, 2}, {0.2f, 4}}, {{2.9f, 2}, {0.2f, 4}}};
constexpr pp::Vec2 kSpawn{0, 2};

/// In the bowl, below its rim, and still.
bool resting(pp::Vec2 p, pp::Vec2 v) {
    return std::fabs(p.x) < 2.8f && p.y > 0 && p.y < 4 && v.length() < 0.05f;
}

using ScratchDir = pp::bench::TempDir;

// ---- the floor: bare Box2D ----

class BareBowl {
public:
    BareBowl() {
        b2BodyDef def;
        b2Body* bowl = world_.CreateBody(&def);
        for (const BowlPart& part : kBowl) {
            b2PolygonShape box;
            box.SetAsBox(part.size.x / 2, part.size.y / 2, {part.centre.x, part.centre.y}, 0);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.friction = 0.4f;
            bowl->CreateFixture(&fd);
        }
    }
    void spawn(float sideways) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = {kSpawn.x, kSpawn.y};
        def.angularDamping = kAngularDamping;
        b2Body* b = world_.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = kRadius;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.density = 1;
        fd.friction = 0.4f;
        fd.restitution = 0.2f;
        b->CreateFixture(&fd);
        b->SetLinearVelocity({sideways, 3});
        circles_.push_back(b);
    }
    void step() { world_.Step(kStep, 8, 3); }
    int resting() const {
        int n = 0;
        for (b2Body* b : circles_) {
            const b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
            n += ::resting({p.x, p.y}, {v.x, v.y});
        }
        return n;
    }

private:
    b2World world_{b2Vec2(0, -9.81f)};
    std::vector<b2Body*> circles_;
};

// ---- ours ----

/// The bowl's counter, as the popcorn level's bowl counts landed pieces.
class LandingCounter final : public pp::Component {
public:
    int landed = 0;
    void contactBegan2D(const pp::Contact2D&) override { ++landed; }
};

class OurBowl {
public:
    explicit OurBowl(const fs::path& dir) : engine_(options(dir)) {
        pp::registerPhysics2DTypes(engine_.registry());
        engine_.addSystem(std::make_unique<pp::PhysicsWorld2D>(engine_));
        world_ = engine_.system<pp::PhysicsWorld2D>();
        pp::GameObject& bowl = engine_.scene().createObject("Bowl");
        for (const BowlPart& part : kBowl) {
            auto& box = bowl.addComponent<pp::BoxShape2D>();
            box.setSize(part.size);
            box.setOffset(part.centre);
        }
        bowl.addComponent<LandingCounter>();
    }
    void spawn(float sideways) {
        pp::GameObject& o = engine_.scene().createObject("Corn");
        o.setPosition({kSpawn.x, kSpawn.y, 0});
        auto& body = o.addComponent<pp::Body2D>();
        auto& circle = o.addComponent<pp::CircleShape2D>();
        circle.setRadius(kRadius);
        circle.setFriction(0.4f);
        circle.setBounciness(0.2f);
        body.setVelocity({sideways, 3});
        circles_.push_back(&o);
    }
    void step() {
        world_->fixedStep(kStep);
        world_->lateWork(); // a frame's publish for the console, one frame per step
    }
    int resting() const {
        int n = 0;
        for (pp::GameObject* o : circles_)
            n += ::resting(o->position().xy(), o->getComponent<pp::Body2D>()->velocity());
        return n;
    }

private:
    static pp::EngineOptions options(const fs::path& dir) {
        pp::EngineOptions o;
        o.contentDir = dir;
        o.dataDir = dir / "data";
        o.quietLog = true;
        o.seed = 1;
        return o;
    }
    pp::Engine engine_;
    pp::PhysicsWorld2D* world_ = nullptr;
    std::vector<pp::GameObject*> circles_;
};

template <class Bowl> double run(Bowl& bowl, const std::vector<float>& sideways) {
    const auto t0 = Clock::now();
    int spawned = 0;
    for (int s = 0; s < kSteps; ++s) {
        if (s % 2 == 0 && spawned < kCircles) bowl.spawn(sideways[std::size_t(spawned++)]);
        bowl.step();
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_PopcornBowl(benchmark::State& state) {
    ScratchDir dir;
    if (dir.path().empty()) {
        state.SkipWithError("cannot create a scratch folder");
        return;
    }
    std::mt19937 rng(7);
    std::vector<float> sideways;
    for (int i = 0; i < kCircles; ++i)
        sideways.push_back(float(rng() % 2001) / 1000.f - 1.f);

    double ourSeconds = 0, floorSeconds = 0;
    int ourResting = 0, floorResting = 0;
    std::int64_t rounds = 0;
    for (auto _ : state) {
        ++rounds;
        // alternate which goes first, so that neither always meets the other's warm caches
        const bool floorFirst = rounds % 2 == 0;
        double ours = 0, bare = 0;
        for (int k = 0; k < 2; ++k) {
            if ((k == 0) == floorFirst) {
                BareBowl floor;
                bare = run(floor, sideways);
                floorResting = floor.resting();
            } else {
                OurBowl our(dir.path());
                ours = run(our, sideways);
                ourResting = our.resting();
            }
        }
        ourSeconds += ours;
        floorSeconds += bare;
        state.SetIterationTime(ours);
    }
    if (rounds > 0 && floorSeconds > 0) {
        state.counters["ratio"] = ourSeconds / floorSeconds;
        state.counters["our_step_us"] = ourSeconds * 1e6 / double(rounds * kSteps);
        state.counters["floor_step_us"] = floorSeconds * 1e6 / double(rounds * kSteps);
        state.counters["resting_ours"] = ourResting;
        state.counters["resting_floor"] = floorResting;
    }
}
BENCHMARK(BM_PopcornBowl)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
