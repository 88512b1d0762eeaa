// The small physics behaviours: the screen's four edges on portrait screens of two shapes,
// and the one throw upwards.
#include <gtest/gtest.h>

#include "minigames/physics/match/small_behaviours.h"
#include "minigames/physics/register_physics_games.h"
#include "platform/physics2d/physics2d.h"
#include "platform/physics3d/physics3d.h"
#include "platform/register.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "support/temp_dir.h"

namespace pp::test {
namespace {

// Tests two small components on an engine built by hand, so that each test can choose its screen
// size. One turns the camera's view into four edge shapes, the other detaches its object and
// throws it upwards. Both do their setup in the first frame after they are added, so the camera,
// parent and body must be in place before runFrame is called. The engine works in the caller's
// TempDir, which must outlive it.
std::unique_ptr<Engine> makeEngine(const TempDir& dir, Vec2i screen) {
    EngineOptions o;
    o.contentDir = dir.path();
    o.dataDir = dir.path() / "data";
    o.quietLog = true;
    // A fixed seed makes the drawn sideways force the same on every run.
    o.seed = 1;
    o.screen = screen;
    auto e = std::make_unique<Engine>(o);
    registerPlatformTypes(e->registry());
    registerPhysicsGameTypes(e->registry());
    // A world the engine already has is kept, so there is never a second one of the same kind.
    if (!e->system<PhysicsWorld2D>()) e->addSystem(std::make_unique<PhysicsWorld2D>(*e));
    if (!e->system<PhysicsWorld3D>()) e->addSystem(std::make_unique<PhysicsWorld3D>(*e));
    return e;
}

TEST(EdgeColliders, TheFourEdgesMeetAtTheVisibleCornersOfAnyPortraitScreen) {
    for (Vec2i screen : {Vec2i{1080, 1920}, Vec2i{1080, 2340}}) {
        SCOPED_TRACE(screen.y);
        // Declared before the engine, so it is destroyed after it and the directory lasts as long
        // as the engine uses it.
        TempDir dir;
        auto engine = makeEngine(dir, screen);
        GameObject& cam = engine->scene().createObject("Camera");
        // The camera is off the origin, so edges laid out around (0, 0) instead of around the view
        // would fail.
        cam.setPosition({0.5f, -1, -10});
        cam.addComponent<Camera>().size = 9.6f;
        engine->scene().createObject("Walls").addComponent<EdgeColliders>();
        engine->runFrame(0.02f);
        // The camera size is half the height, and the width follows from the aspect: 5.4 units for
        // 1080 x 1920 and about 4.43 for 1080 x 2340.
        const float halfW = 9.6f * float(screen.x) / float(screen.y);
        const float l = 0.5f - halfW, r = 0.5f + halfW, b = -1 - 9.6f, t = -1 + 9.6f;
        struct Expected {
            const char* name;
            Vec2 a, b;
        };
        // The order of the two points is checked too: the left edge runs upwards and the right
        // edge downwards.
        for (Expected x :
             {Expected{"upperEdge", {l, t}, {r, t}}, Expected{"lowerEdge", {l, b}, {r, b}},
              Expected{"leftEdge", {l, b}, {l, t}}, Expected{"rightEdge", {r, t}, {r, b}}}) {
            SCOPED_TRACE(x.name);
            GameObject* o = engine->scene().findByName(x.name);
            ASSERT_TRUE(o);
            EXPECT_EQ(o->parent(), nullptr) << "at the scene's top level";
            const auto points = o->getComponent<EdgeShape2D>()->points();
            ASSERT_EQ(points.size(), 2u);
            EXPECT_NEAR(points[0].x, x.a.x, 1e-3f);
            EXPECT_NEAR(points[0].y, x.a.y, 1e-3f);
            EXPECT_NEAR(points[1].x, x.b.x, 1e-3f);
            EXPECT_NEAR(points[1].y, x.b.y, 1e-3f);
        }
        // a ball thrown at the bottom stays on the screen
        GameObject& ball = engine->scene().createObject("Ball");
        ball.setPosition({0.5f, -1, 0});
        // At 60 units a second the ball moves 1.2 units a frame, more than its own width of 0.8,
        // so it could jump over the thin edge if only its end positions were tested.
        ball.addComponent<Body2D>().setVelocity({0, -60});
        ball.addComponent<CircleShape2D>().setRadius(0.4f);
        for (int i = 0; i < 60; ++i)
            engine->runFrame(0.02f);
        EXPECT_GT(ball.position().y, b);
    }
}

TEST(AddForceUp, LeavesItsParentWhereItIsAndIsThrownUpOnce) {
    TempDir dir;
    auto engine = makeEngine(dir, {1080, 1920});
    GameObject& parent = engine->scene().createObject("Parent");
    parent.setPosition({2, 3, 4});
    GameObject& o = engine->scene().createObject("Heart", &parent);
    // With the parent at (2, 3, 4) this puts the object at world (3, 3, 4), and it must still be
    // there once it has no parent.
    o.setLocalPosition({1, 0, 0});
    auto& body = o.addComponent<Body3D>();
    body.setMass(2);
    body.setUseGravity(false);
    o.addComponent<SphereShape3D>();
    auto& up = o.addComponent<AddForceUp>();
    engine->runFrame(0.02f); // started: the force acts in the next step
    EXPECT_EQ(o.parent(), nullptr);
    EXPECT_NEAR(o.position().x, 3, 1e-4f);
    EXPECT_NEAR(o.position().y, 3, 1e-4f);
    EXPECT_FLOAT_EQ(up.force.y, 200);
    // The sideways parts are whole numbers from -200 up to but not including 200, while the upward
    // part is fixed.
    for (float f : {up.force.x, up.force.z}) {
        EXPECT_GE(f, -200);
        EXPECT_LT(f, 200);
        EXPECT_EQ(f, float(int(f)));
    }
    engine->runFrame(0.02f);
    const Vec3 v = body.velocity();
    // 200 over mass 2 for 0.02 s gives 2 units a second; gravity is off, so nothing else changes
    // the speed.
    EXPECT_NEAR(v.y, 200 / 2.f * 0.02f, 0.05f) << "a force for one step, over the mass";
    engine->runFrame(0.02f);
    // A force applied in a second step would have doubled the speed to about 4.
    EXPECT_NEAR(body.velocity().y, v.y, 1e-3f) << "once";
}

} // namespace
} // namespace pp::test
