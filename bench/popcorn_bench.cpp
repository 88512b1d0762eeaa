// The popcorn level with every piece of its pool in flight: a frame of the game (the pool
// handing out pieces in its ring, the popper shooting, the bowl counting landings and
// putting pieces away, the level's count) against the bare Box2D step of the same bodies
// (the physics benchmark's floor), in the same run.
//
// The level's largest played goal asks for its pool of 24 pieces (radius 0.2 m, linear and
// angular damping 0.6, bounciness 0.35) shot from the popper at (2.2, -5.6) turned 30
// degrees to the left, with the phone's frame, the bowl (a floor and two walls) and a peg.
// Here the popper's countdown is 0, so it shoots every other frame and the ring keeps all
// 24 pieces flying: 600 frames of 0.02 s, one fixed step each. The floor moves the oldest
// of its 24 circles to the popper with the same impulse at the same frames. `ratio` = our
// frame / bare step; the goal is at most 1.25 (the pool and the game logic add at most a
// quarter). `world_ratio` is the same frames with the same bodies in our world moved by
// the benchmark itself (no pool, popper or bowl): what our physics layer costs alone, so
// `logic_share` = (ratio - world_ratio) / world_ratio is what the pool and the logic add.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "bench_support.h"
#include "minigames/physics/popcorn/delete_popcorn.h"
#include "minigames/physics/popcorn/popcorn.h"
#include "minigames/physics/popcorn/popcorn_spawn.h"
#include "minigames/physics/register_physics_games.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/physics2d.h"
#include "platform/register.h"
#include "platform/scene/game_object.h"
#include "presentation/pool/object_pooler.h"
#include "presentation/register_presentation.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPieces = 24;
constexpr int kFrames = 600;
constexpr float kStep = 0.02f;
constexpr float kRadius = 0.2f;
constexpr float kDamping = 0.6f;
constexpr float kPunch = 2.0f;
constexpr float kTurn = 30; // degrees, to the left
const pp::Vec2 kPopper{2.2f, -5.6f};

struct Box {
    pp::Vec2 centre, size;
    float degrees;
};
// the bowl at (-1.9, -0.4): its floor, then its walls; the frame's four sides
const Box kBoxes[] = {
    {{-1.9f, -0.76f}, {1.3f, 0.16f}, 0},      {{-2.735f, -0.35f}, {0.14f, 0.95f}, 24},
    {{-1.065f, -0.35f}, {0.14f, 0.95f}, -24}, {{0, -6.42f}, {7.04f, 0.2f}, 0},
    {{0, 6.72f}, {7.04f, 0.2f}, 0},           {{-3.62f, 0.15f}, {0.2f, 13.2f}, 0},
    {{3.62f, 0.15f}, {0.2f, 13.2f}, 0}};
const pp::Vec2 kPeg{-0.4f, 2.8f};

/// The shots' sideways parts, as the popper draws them: x in -0.3..0.3 before the turn.
std::vector<pp::Vec2> impulses() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> r(0, 6);
    const float a = kTurn * 3.14159265f / 180;
    std::vector<pp::Vec2> out;
    for (int i = 0; i < kFrames; ++i) {
        const float x = (r(rng) - 3) / 10;
        out.push_back(pp::Vec2{x * std::cos(a) - std::sin(a), x * std::sin(a) + std::cos(a)} *
                      kPunch);
    }
    return out;
}

// ---- the floor: bare Box2D, the oldest circle moved to the popper each frame ----
double bare(const std::vector<pp::Vec2>& shots) {
    b2World world(b2Vec2(0, -9.81f));
    b2BodyDef sdef;
    b2Body* statics = world.CreateBody(&sdef);
    for (const Box& b : kBoxes) {
        b2PolygonShape box;
        box.SetAsBox(b.size.x / 2, b.size.y / 2, {b.centre.x, b.centre.y},
                     b.degrees * 3.14159265f / 180);
        statics->CreateFixture(&box, 0);
    }
    b2CircleShape peg;
    peg.m_radius = 0.3f;
    peg.m_p = {kPeg.x, kPeg.y};
    statics->CreateFixture(&peg, 0);
    std::vector<b2Body*> ring;
    for (int i = 0; i < kPieces; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.enabled = false;
        def.linearDamping = kDamping;
        def.angularDamping = kDamping;
        b2Body* b = world.CreateBody(&def);
        b2CircleShape c;
        c.m_radius = kRadius;
        b2FixtureDef fd;
        fd.shape = &c;
        fd.density = 1;
        fd.friction = 0.5f;
        fd.restitution = 0.35f;
        b->CreateFixture(&fd);
        ring.push_back(b);
    }
    const auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
        world.Step(kStep, 8, 3);
        if (f % 2 == 1) continue; // the popper's rhythm: a shot every other frame
        b2Body* b = ring[std::size_t(f / 2 % kPieces)];
        b->SetEnabled(true);
        b->SetTransform({kPopper.x, kPopper.y}, 0);
        b->SetLinearVelocity({0, 0});
        b->SetAngularVelocity(0);
        b->ApplyLinearImpulseToCenter({shots[std::size_t(f)].x, shots[std::size_t(f)].y}, true);
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// ---- ours: the level's components in an engine with the 2D world ----
void registerTypes(pp::Registry& r) {
    pp::registerPlatformTypes(r);
    pp::registerPresentationTypes(r);
    pp::registerPhysicsGameTypes(r);
}

struct Ours {
    double seconds = 0;
    int likes = 0, shots = 0;
};

/// `logic`: the level's components; else the same bodies moved by hand (the world alone).
Ours ours(const std::filesystem::path& dir, const std::vector<pp::Vec2>& shots, bool logic) {
    pp::EngineOptions o;
    o.contentDir = dir;
    o.dataDir = dir / "data";
    o.quietLog = true;
    o.seed = 1;
    pp::Engine engine(o);
    registerTypes(engine.registry());
    engine.addSystem(std::make_unique<pp::PhysicsWorld2D>(engine));
    pp::Scene& scene = engine.scene();
    auto prefab = scene.createDetached("Piece");
    prefab->setTag("Popcorn");
    prefab->setLayer(12);
    auto& pb = prefab->addComponent<pp::Body2D>();
    pb.setLinearDamping(kDamping);
    pb.setAngularDamping(kDamping);
    auto& pc = prefab->addComponent<pp::CircleShape2D>();
    pc.setRadius(kRadius);
    pc.setFriction(0.5f);
    pc.setBounciness(0.35f);

    pp::GameObject& level = scene.createObject("Popcorn");
    auto& pooler = scene.createObject("Pool", &level).addComponent<pp::ObjectPooler>();
    pooler.pools.push_back({"Popcorn", prefab.get(), kPieces});
    auto& game = scene.createObject("Game", &level).addComponent<pp::Popcorn>();
    pp::GameObject& variant = scene.createObject("AimHigh", &level);
    variant.setActive(false);
    game.Levels = {&variant, &variant};
    game.likeGoal = {1000, 1000}; // counting all the way
    for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
        const Box& b = kBoxes[i];
        pp::GameObject& w = scene.createObject(i == 0 ? "Bowl" : "Wall", &variant);
        w.setPosition({b.centre.x, b.centre.y, 0});
        w.setRotationZ(b.degrees);
        w.addComponent<pp::BoxShape2D>().setSize(b.size);
        if (i == 0) w.addComponent<pp::DeletePopcorn>();
    }
    pp::GameObject& peg = scene.createObject("Peg", &variant);
    peg.setPosition({kPeg.x, kPeg.y, 0});
    peg.addComponent<pp::CircleShape2D>().setRadius(0.3f);
    pp::GameObject& popper = scene.createObject("Popper", &variant);
    popper.setPosition({kPopper.x, kPopper.y, 0});
    popper.setRotationZ(kTurn);
    auto& spawn = popper.addComponent<pp::PopcornSpawn>();
    spawn.SpawnRate = 0; // a shot every held frame after the first
    spawn.punch = kPunch;
    spawn.popSound = {};

    std::vector<pp::GameObject*> hand;
    if (!logic) {
        popper.destroy();
        for (int i = 0; i < kPieces; ++i) {
            pp::GameObject& c = scene.instantiate(*prefab);
            c.setActive(false);
            hand.push_back(&c);
        }
    }
    engine.runFrame(kStep); // starts: the pools are built, the variant shown
    if (logic) engine.input().queuePointer(pp::PointerAction::Down, {100, 100});
    const auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) {
        if (!logic && f % 2 == 0) {
            pp::GameObject* c = hand[std::size_t(f / 2 % kPieces)];
            c->setPosition({kPopper.x, kPopper.y, 0});
            c->setActive(true);
            auto* body = c->getComponent<pp::Body2D>();
            body->setVelocity({0, 0});
            body->applyImpulse(shots[std::size_t(f)]);
        }
        engine.runFrame(kStep);
    }
    Ours out;
    out.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    out.likes = game.currentLikes;
    out.shots = logic ? spawn.shots : int(kFrames / 2);
    return out;
}

void BM_PopcornInFlight(benchmark::State& state) {
    pp::bench::TempDir dir;
    const auto shots = impulses();
    double ourSeconds = 0, floorSeconds = 0, worldSeconds = 0;
    Ours last;
    std::int64_t rounds = 0;
    for (auto _ : state) {
        ++rounds;
        const bool floorFirst = rounds % 2 == 0;
        double o = 0, b = 0;
        for (int k = 0; k < 2; ++k) {
            if ((k == 0) == floorFirst)
                b = bare(shots);
            else {
                last = ours(dir.path(), shots, true);
                o = last.seconds;
            }
        }
        worldSeconds += ours(dir.path(), shots, false).seconds;
        ourSeconds += o;
        floorSeconds += b;
        state.SetIterationTime(o);
    }
    if (rounds > 0 && floorSeconds > 0) {
        state.counters["ratio"] = ourSeconds / floorSeconds;
        state.counters["world_ratio"] = worldSeconds / floorSeconds;
        state.counters["logic_share"] = (ourSeconds - worldSeconds) / worldSeconds;
        state.counters["our_frame_us"] = ourSeconds * 1e6 / double(rounds * kFrames);
        state.counters["floor_step_us"] = floorSeconds * 1e6 / double(rounds * kFrames);
        state.counters["likes"] = last.likes;
        state.counters["shots"] = last.shots;
    }
}
BENCHMARK(BM_PopcornInFlight)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
