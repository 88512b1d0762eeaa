// The break level's burst: frames of the real game while every shard of the last look is
// in flight, against the bare Bullet step of the same bodies, in the same run.
//
// Ours: the game on its own content at the first break level of the list (the heaviest
// phone, six looks), tapped to the burst through the phone's tap, then 60 frames of 0.02 s
// (one fixed step each): the whole frame, so the transform sync both ways, the triggers'
// bookkeeping, the meshes' display list and the sequences are in the figure. The floor: a
// bare btDiscreteDynamicsWorld holding the same table, phone and shards (boxes of the same
// sizes, masses, damping, positions and velocities taken from ours at the burst, the same
// collision filter between shards and phone), stepped 60 times. `ratio` = ours / bare.
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "minigames/repair/break/break_mobile.h"
#include "platform/engine/engine.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/settings/settings.h"
#include "support/game_engine.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 0.02f;
constexpr int kFrames = 60;

struct BodyCopy {
    pp::Vec3 position, velocity, angularVelocity, size;
    pp::Quat rotation;
    float mass = 0; // 0: static
    float damping = 0, angularDamping = 0;
    bool shard = false;
};

int breakPosition(pp::Engine& e) {
    const pp::GameObject* levels = e.scene().findByName("Levels");
    for (std::size_t i = 0; levels && i < levels->childCount(); ++i)
        if (levels->child(i)->getComponentInChildren<pp::BreakMobile>(true)) return int(i);
    return -1;
}

struct OurGame {
    pp::bench::TempDir data;
    std::unique_ptr<pp::Engine> engine;
    std::vector<BodyCopy> bodies;
    bool ready = false;

    OurGame() {
        const auto content = std::filesystem::path(POCKETPHONE_SOURCE_DIR) / "content";
        engine = pp::test::makeGameEngine(content, data.path());
        engine->loadSceneNow("MainScene");
        const int position = breakPosition(*engine);
        if (position < 0) return;
        engine->settings().setInt("currentLevel", position);
        engine->settings().setInt("rated", 1);
        engine->settings().setInt("BreakMobileLevel", 1); // the six-look phone
        engine->loadSceneNow("MainScene");
        engine->runFrame(kStep);
        pp::BreakMobile* phone = nullptr;
        for (pp::BreakMobile* b : engine->scene().findComponents<pp::BreakMobile>())
            if (b->object().activeInHierarchy()) phone = b;
        if (!phone) return;
        const pp::Vec3 at =
            pp::Camera::findMain(engine->scene())->worldToScreen(phone->object().position());
        while (!phone->broken)
            phone->tap({at.x, at.y});
        engine->runFrame(kStep); // the shards join the world with their burst
        for (pp::Body3D* b : engine->scene().findComponents<pp::Body3D>()) {
            if (!b->object().activeInHierarchy()) continue;
            auto* box = b->object().getComponent<pp::BoxShape3D>();
            if (!box) continue;
            bodies.push_back({b->object().position(), b->velocity(), b->angularVelocity(),
                              box->size(), b->object().rotation(), b->mass(), b->drag(),
                              b->angularDrag(), b->object().layer() != 0});
        }
        for (pp::BoxShape3D* s : engine->scene().findComponents<pp::BoxShape3D>())
            if (s->object().activeInHierarchy() && !s->body())
                bodies.push_back(
                    {s->object().position(), {}, {}, s->size(), s->object().rotation()});
        ready = true;
    }
    double run() {
        const auto t0 = Clock::now();
        for (int i = 0; i < kFrames; ++i)
            engine->runFrame(kStep);
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }
};

// A bare world of the same bodies. Shards (group 2) do not meet the phone (group 1).
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit BareWorld(const std::vector<BodyCopy>& copies) {
        world.setGravity(btVector3(0, -9.81f, 0));
        for (const BodyCopy& c : copies) {
            auto shape =
                std::make_unique<btBoxShape>(btVector3(c.size.x, c.size.y, c.size.z) * 0.5f);
            btVector3 inertia(0, 0, 0);
            if (c.mass > 0) shape->calculateLocalInertia(c.mass, inertia);
            const btTransform pose(
                btQuaternion(c.rotation.x, c.rotation.y, c.rotation.z, c.rotation.w),
                btVector3(c.position.x, c.position.y, c.position.z));
            auto motion = std::make_unique<btDefaultMotionState>(pose);
            auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(
                c.mass, motion.get(), shape.get(), inertia));
            const float deg = 3.14159265f / 180;
            body->setLinearVelocity(btVector3(c.velocity.x, c.velocity.y, c.velocity.z));
            body->setAngularVelocity(
                btVector3(c.angularVelocity.x, c.angularVelocity.y, c.angularVelocity.z) * deg);
            body->setDamping(1 - 1 / (1 + c.damping * kStep),
                             1 - 1 / (1 + c.angularDamping * kStep));
            const int group = c.mass <= 0 ? 4 : c.shard ? 2 : 1;
            const int mask = c.mass <= 0 ? 7 : c.shard ? 6 : 5;
            world.addRigidBody(body.get(), group, mask);
            shapes.push_back(std::move(shape));
            motions.push_back(std::move(motion));
            bodies.push_back(std::move(body));
        }
    }
    ~BareWorld() {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }
    double run() {
        const auto t0 = Clock::now();
        for (int i = 0; i < kFrames; ++i)
            world.stepSimulation(kStep, 0, kStep);
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }
};

void BM_BreakBurst(benchmark::State& state) {
    double ourSeconds = 0, floorSeconds = 0;
    std::int64_t rounds = 0;
    std::size_t bodyCount = 0;
    for (auto _ : state) {
        ++rounds;
        OurGame ours;
        if (!ours.ready) {
            state.SkipWithError("no break level to burst");
            return;
        }
        BareWorld bare(ours.bodies);
        bodyCount = ours.bodies.size();
        // alternate which goes first, so that neither always meets the other's warm caches
        double o = 0, f = 0;
        if (rounds % 2 == 0) {
            f = bare.run();
            o = ours.run();
        } else {
            o = ours.run();
            f = bare.run();
        }
        ourSeconds += o;
        floorSeconds += f;
        state.SetIterationTime(o);
    }
    if (rounds > 0 && floorSeconds > 0) {
        state.counters["ratio"] = ourSeconds / floorSeconds;
        state.counters["our_frame_us"] = ourSeconds * 1e6 / double(rounds * kFrames);
        state.counters["floor_step_us"] = floorSeconds * 1e6 / double(rounds * kFrames);
        state.counters["bodies"] = double(bodyCount);
    }
}
BENCHMARK(BM_BreakBurst)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
