// 3D bodies and rays: resting, gravity, velocity changes, forces, the kinematic switch,
// rays in order of distance, the ray against a plane, and determinism.
#include "world3d_fixture.h"

#include <cmath>

#include "platform/render/camera.h"
#include "platform/scene/field_traits.h"

namespace pp::test {
namespace {

using Bodies3D = World3DTest;

TEST_F(Bodies3D, ABodyAddedAtRunTimeFallsAndRestsOnABox) {
    box("Floor", {0, 0, 0}, {10, 1, 10});
    GameObject& ball = scene().createObject("Ball");
    ball.setPosition({0, 3, 0});
    ball.addComponent<SphereShape3D>().setRadius(0.5f);
    steps(5);
    EXPECT_EQ(ball.position().y, 3); // static until it has a body
    ball.addComponent<Body3D>();
    // 150 steps of 0.02 s give the ball three seconds to fall and settle. It rests with its centre
    // at the floor's top plus its radius: 0.5 + 0.5 = 1.
    steps(150);
    EXPECT_NEAR(ball.position().y, 1, 0.03f);
    EXPECT_NEAR(ball.getComponent<Body3D>()->velocity().y, 0, 0.05f);
}

TEST_F(Bodies3D, VelocityChangesIgnoreMassImpulsesDoNot) {
    GameObject& light = sphere("Light", {0, 0, 0});
    GameObject& heavy = sphere("Heavy", {5, 0, 0});
    for (GameObject* o : {&light, &heavy})
        o->getComponent<Body3D>()->setUseGravity(false);
    heavy.getComponent<Body3D>()->setMass(4);
    light.getComponent<Body3D>()->addVelocityChange({2, 0, 0});
    heavy.getComponent<Body3D>()->addVelocityChange({2, 0, 0});
    EXPECT_NEAR(light.getComponent<Body3D>()->velocity().x, 2, 1e-5f);
    EXPECT_NEAR(heavy.getComponent<Body3D>()->velocity().x, 2, 1e-5f);
    // The impulse is divided by the mass, 4 / 4 = 1, where the velocity change above gave both
    // bodies the full 2.
    heavy.getComponent<Body3D>()->addImpulse({0, 4, 0});
    EXPECT_NEAR(heavy.getComponent<Body3D>()->velocity().y, 1, 1e-5f);
    steps(50);
    EXPECT_NEAR(light.position().x, 2, 1e-3f); // no gravity, no drag: straight on
    EXPECT_NEAR(light.position().y, 0, 1e-5f);
}

TEST_F(Bodies3D, AForceActsForOneStepOnly) {
    GameObject& ball = sphere("Ball", {0, 0, 0});
    auto& body = *ball.getComponent<Body3D>();
    body.setUseGravity(false);
    body.setMass(2);
    body.addForce({10, 0, 0});
    steps(1);
    // The speed gained is force / mass * step time: 10 / 2 * 0.02 = 0.1. Were the force kept for
    // the three steps that follow, the speed would reach 0.4.
    EXPECT_NEAR(body.velocity().x, 10.f / 2 * 0.02f, 1e-5f);
    steps(3);
    EXPECT_NEAR(body.velocity().x, 0.1f, 1e-5f);
}

TEST_F(Bodies3D, TheKinematicSwitchHoldsABodyAndReleasesIt) {
    GameObject& ball = sphere("Ball", {0, 5, 0});
    auto& body = *ball.getComponent<Body3D>();
    body.setKinematic(true);
    steps(20);
    EXPECT_EQ(ball.position().y, 5);
    ball.setPosition({1, 4, 0}); // moved by game code
    steps(2);
    EXPECT_EQ(ball.position(), Vec3(1, 4, 0));
    body.setKinematic(false);
    steps(20);
    // The fall must start from the place set while kinematic. Twenty steps are 0.4 s, a drop of
    // about 0.8 at Earth's gravity: from 4 that ends near 3.2, but from the old height of 5 it
    // would end near 4.2 and fail.
    EXPECT_LT(ball.position().y, 3.5f);
    EXPECT_NEAR(ball.position().x, 1, 1e-3f);
}

TEST_F(Bodies3D, RaysReportEveryColliderInOrderOfDistance) {
    // Far is created before Middle, so a list in order of creation would fail the check below.
    box("Near", {2, 0, 0}, {1, 1, 1});
    box("Far", {8, 0, 0}, {1, 1, 1});
    box("Middle", {5, 0, 0}, {1, 1, 1}, false, 20);
    sphere("Ball", {11, 0, 0}, 0.5f).getComponent<Body3D>()->setUseGravity(false);
    box("Zone", {14, 0, 0}, {1, 1, 1}, true); // triggers are hit too

    // The direction's length of 3 must not scale the results: the first face, at x = 2 - 0.5, is
    // reported at 1.5.
    auto hits = world->raycastAll({{0, 0, 0}, {3, 0, 0}}, 20);
    std::vector<std::string> names;
    for (auto& h : hits)
        names.push_back(h.object->name());
    ASSERT_EQ(names, (std::vector<std::string>{"Near", "Middle", "Far", "Ball", "Zone"}));
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[3].distance, 10.5f, 1e-3f);
    EXPECT_NEAR(hits[0].point.x, 1.5f, 1e-3f);
    EXPECT_NEAR(hits[0].normal.x, -1, 1e-3f);

    auto first = world->raycast({{0, 0, 0}, {1, 0, 0}}, 20, LayerMask{1u << 20});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->object->name(), "Middle");
    // Far is cut off by the range, its face being at 7.5, and Middle by the mask.
    EXPECT_EQ(world->raycastAll({{0, 0, 0}, {1, 0, 0}}, 6, LayerMask{1u}).size(), 1u); // Near only
    EXPECT_TRUE(world->raycastAll({{0, 2, 0}, {1, 0, 0}}, 20).empty());
}

TEST_F(Bodies3D, ARayMeetsAPlane) {
    // The ray drops from y = 5 to the plane through y = 1, so the answer is 4 in world units;
    // counted in lengths of the direction it would be 2.
    const Ray3D down{{1, 5, 2}, {0, -2, 0}};
    auto d = intersectRayPlane(down, {0, 1, 0}, {0, 1, 0});
    ASSERT_TRUE(d);
    EXPECT_NEAR(*d, 4, 1e-5f);
    EXPECT_FALSE(intersectRayPlane(down, {0, 1, 0}, {0, 6, 0})); // behind
    EXPECT_FALSE(intersectRayPlane(down, {1, 0, 0}, {0, 0, 0})); // parallel
    EXPECT_FALSE(intersectRayPlane({{0, 0, 0}, {0, 0, 0}}, {0, 1, 0}, {0, -1, 0}));
}

TEST_F(Bodies3D, FieldsAreRegistered) {
    const TypeInfo* type = engine->registry().find("Body3D");
    ASSERT_TRUE(type);
    for (const char* f : {"mass", "drag", "angularDrag", "useGravity", "kinematic", "velocity",
                          "angularVelocity", "awake"})
        EXPECT_TRUE(type->field(f)) << f;
    for (const char* t : {"BoxShape3D", "SphereShape3D"}) {
        const TypeInfo* shape = engine->registry().find(t);
        ASSERT_TRUE(shape) << t;
        EXPECT_TRUE(shape->field("isTrigger"));
        EXPECT_TRUE(shape->field("centre"));
    }
    GameObject& ball = sphere("Ball", {0, 0, 0});
    steps(1);
    Json fields = type->writeFields(type->self(ball.getComponent<Body3D>()), engine->registry());
    EXPECT_LT(fields["velocity"][1].get<float>(), 0); // falling, as published for the console
}

/// A dozen boxes and spheres dropped at places drawn from the engine's seeded source.
std::vector<Vec3> tumble(Engine& engine) {
    Scene& scene = engine.scene();
    GameObject& floor = scene.createObject("Floor");
    floor.addComponent<BoxShape3D>().setSize({20, 1, 20});
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 12; ++i) {
        GameObject& o = scene.createObject("B" + std::to_string(i));
        // Inside braces the draws run left to right, x before z, so the sequence of random numbers
        // is fixed. Heights one unit apart keep neighbours from overlapping at the start.
        o.setPosition(
            {engine.random().range(-1.f, 1.f), 2.f + float(i), engine.random().range(-1.f, 1.f)});
        o.setRotation(Quat::fromEulerDegrees({0, 0, engine.random().range(0.f, 90.f)}));
        o.addComponent<Body3D>();
        if (i % 2)
            o.addComponent<BoxShape3D>().setSize({0.6f, 0.6f, 0.6f});
        else
            o.addComponent<SphereShape3D>().setRadius(0.3f);
        // These pointers are kept while more objects are created, so the scene must not move its
        // objects in memory.
        bodies.push_back(&o);
    }
    for (int i = 0; i < 100; ++i)
        engine.runFrame(1 / 60.f);
    std::vector<Vec3> out;
    for (auto* b : bodies)
        out.push_back(b->position());
    return out;
}

TEST_F(Bodies3D, TwoIdenticalRunsGiveTheSamePositionsBitForBit) {
    auto first = tumble(*engine);
    // A fresh engine starts the random source over with an empty scene; without it the second run
    // would draw other numbers and drop its bodies among the first dozen. The positions in first
    // are copies and outlive the old engine.
    start();
    auto second = tumble(*engine);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i], second[i]) << i;
}

/// Counts the pointer hooks over its collider.
class PressProbe final : public Component {
public:
    int pressed = 0, released = 0;
    void colliderPressed(const PointerEvent&) override { ++pressed; }
    void colliderReleased(const PointerEvent&) override { ++released; }
};

TEST_F(Bodies3D, ThePointerReachesTheColliderAlongTheCameraRay) {
    GameObject& cam = scene().createObject("Camera");
    cam.setPosition({0, 0, -10});
    cam.addComponent<Camera>(); // 192 pixels to the unit, looking along +z
    GameObject& target = box("Target", {1, 1, 3}, {1, 1, 1});
    auto& probe = target.addComponent<PressProbe>();
    Input& in = engine->input();
    // The first press, at the screen's centre, meets the world at (0, 0) and misses the box, which
    // spans 0.5 to 1.5 in x and y. The second is 192 pixels, one unit, further on both axes and
    // hits it at (1, 1), so each counter ends at exactly 1.
    for (Vec2 at : {Vec2{540, 960}, Vec2{540 + 192, 960 + 192}}) {
        in.queuePointer(PointerAction::Down, at);
        in.queuePointer(PointerAction::Up, at);
        engine->runFrame(0.02f);
    }
    EXPECT_EQ(probe.pressed, 1);
    EXPECT_EQ(probe.released, 1);
}

} // namespace
} // namespace pp::test
