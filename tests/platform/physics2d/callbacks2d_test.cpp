// Contact and trigger callbacks: their order, what they carry, and changes made inside
// them; the pointer over colliders.
#include "world2d_fixture.h"

#include "platform/render/camera.h"

#include <algorithm>
#include <functional>

namespace pp::test {
namespace {

/// Runs a function on the first began contact or entered trigger.
class OnFirstTouch final : public Component {
public:
    std::function<void(OnFirstTouch&)> action;
    void contactBegan2D(const Contact2D&) override { once(); }
    void triggerEntered2D(const TriggerContact&) override { once(); }

private:
    void once() {
        if (action) std::exchange(action, nullptr)(*this);
    }
};

class Callbacks2D : public World2DTest {};

TEST_F(Callbacks2D, ContactsBeginStayAndEndInOrderOnBothObjects) {
    GameObject& floor = staticBox("Floor", {0, 0}, {10, 1});
    GameObject& b = ball("Ball", {0, 1.5f});
    b.getComponent<CircleShape2D>()->setBounciness(0);
    Recorder& floorRec = record(floor);
    record(b);
    steps(40);
    b.setPosition({0, 6, 0}); // lifted clear by game code
    steps(2);

    // the floor joined first, so it hears of each change first
    EXPECT_EQ(
        firstOccurrences(),
        (std::vector<std::string>{"Floor began Ball", "Ball began Floor", "Floor stayed Ball",
                                  "Ball stayed Floor", "Floor ended Ball", "Ball ended Floor"}));
    EXPECT_EQ(count("Floor began Ball"), 1u);
    EXPECT_GT(count("Ball stayed Floor"), 20u);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], "Floor ended Ball"); // nothing after the ends
    EXPECT_EQ(count("Floor ended Ball"), 1u);

    ASSERT_EQ(floorRec.began.size(), 1u);
    const Contact2D& c = floorRec.began[0];
    EXPECT_EQ(c.collider, floor.getComponent<BoxShape2D>());
    EXPECT_EQ(c.otherCollider, b.getComponent<CircleShape2D>());
    ASSERT_FALSE(c.points.empty());
    EXPECT_NEAR(c.points[0].point.y, 0.5f, 0.02f);
    EXPECT_NEAR(c.points[0].normal.y, 1, 1e-4f); // from the floor towards the ball
    EXPECT_LT(c.relativeVelocity.y, -1);         // the ball came down onto it
    Recorder& ballRec = *b.getComponent<Recorder>();
    ASSERT_EQ(ballRec.began.size(), 1u);
    EXPECT_NEAR(ballRec.began[0].points[0].normal.y, -1, 1e-4f);
    EXPECT_GT(ballRec.began[0].relativeVelocity.y, 1);
}

TEST_F(Callbacks2D, TriggersEnterStayAndExitWithoutPushing) {
    GameObject& zone = staticBox("Zone", {0, 3}, {4, 1});
    zone.getComponent<BoxShape2D>()->setTrigger(true);
    GameObject& b = ball("Ball", {0, 6}, 0.25f);
    record(zone);
    record(b);
    steps(60);
    EXPECT_EQ(firstOccurrences(), (std::vector<std::string>{
                                      "Zone entered Ball", "Ball entered Zone", "Zone inside Ball",
                                      "Ball inside Zone", "Zone exited Ball", "Ball exited Zone"}));
    EXPECT_LT(b.position().y, 2); // fell straight through
}

TEST_F(Callbacks2D, CollisionCallbacksComeBeforeTriggerCallbacksInAStep) {
    GameObject& floor = staticBox("Floor", {0, 0}, {10, 1});
    GameObject& zone = staticBox("Zone", {0, 1}, {2, 2});
    zone.getComponent<BoxShape2D>()->setTrigger(true);
    GameObject& b = ball("Ball", {0, 0.98f}); // already touching both at the first step
    record(floor);
    record(zone);
    record(b);
    steps(1);
    EXPECT_EQ(events, (std::vector<std::string>{"Floor began Ball", "Ball began Floor",
                                                "Zone entered Ball", "Ball entered Zone"}));
}

TEST_F(Callbacks2D, DestroyInsideACallbackLeavesTheWorldAtOnce) {
    GameObject& floor = staticBox("Floor", {0, 0}, {10, 1});
    GameObject& b = ball("Ball", {0, 1.05f});
    record(floor);
    record(b);
    Shape2D* foundAfter = floor.getComponent<BoxShape2D>();
    auto& hook = b.addComponent<OnFirstTouch>();
    hook.action = [&](OnFirstTouch& self) {
        self.object().destroy();
        foundAfter = world->pointAt(self.object().position().xy());
    };
    engine->runFrame(0.16f); // eight steps in one frame: the later ones must not see it

    EXPECT_EQ(foundAfter, nullptr);
    // the ball hears nothing more; the floor, told it began, is told it ended
    EXPECT_EQ(events, (std::vector<std::string>{"Floor began Ball", "Ball began Floor",
                                                "Floor ended Ball"}));
    steps(3);
    EXPECT_EQ(scene().findByName("Ball"), nullptr);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(Callbacks2D, LeavingTheWorldEndsTriggersForThePartner) {
    GameObject& zone = staticBox("Zone", {0, 0}, {4, 4});
    zone.getComponent<BoxShape2D>()->setTrigger(true);
    GameObject& b = ball("Ball", {0, 0}, 0.25f, BodyType2D::Dynamic);
    b.getComponent<Body2D>()->setGravityScale(0);
    record(zone);
    steps(2);
    ASSERT_EQ(events.front(), "Zone entered Ball");
    events.clear();
    b.destroy(); // outside any callback, between frames
    steps(1);    // the exit arrives with the next callbacks, while the ball still exists
    EXPECT_EQ(events, (std::vector<std::string>{"Zone exited Ball"}));
}

TEST_F(Callbacks2D, KinematicSwitchInsideACallbackStopsTheBody) {
    staticBox("Floor", {0, 0}, {10, 1});
    GameObject& b = ball("Ball", {0, 3});
    auto& hook = b.addComponent<OnFirstTouch>();
    float heldAt = 0;
    hook.action = [&](OnFirstTouch& self) {
        auto* body = self.object().getComponent<Body2D>();
        body->setKinematic(true);
        body->setVelocity({0, 0});
        heldAt = self.object().position().y;
    };
    // a trigger on the way down, so the switch happens in mid-air
    GameObject& zone = staticBox("Zone", {0, 2}, {1, 0.2f});
    zone.getComponent<BoxShape2D>()->setTrigger(true);
    steps(60);
    ASSERT_GT(heldAt, 1.5f);
    EXPECT_EQ(b.position().y, heldAt);
    EXPECT_TRUE(b.getComponent<Body2D>()->kinematic());
}

/// Records the pointer hooks over its collider.
class PointerProbe final : public Component {
public:
    std::vector<std::string> seen;
    void colliderPressed(const PointerEvent& e) override { seen.push_back("pressed " + text(e)); }
    void colliderDragged(const PointerEvent& e) override { seen.push_back("dragged " + text(e)); }
    void colliderReleased(const PointerEvent&) override { seen.push_back("released"); }

private:
    static std::string text(const PointerEvent& e) {
        return std::to_string(int(e.position.x)) + "," + std::to_string(int(e.delta.x));
    }
};

TEST_F(Callbacks2D, PointerPressDragAndReleaseReachTheColliderUnderIt) {
    GameObject& target = staticBox("Target", {1, 1}, {1, 1});
    auto& probe = target.addComponent<PointerProbe>();
    bool interfaceCaught = false;
    // 100 screen pixels to the unit; the interface may keep the pointer to itself
    world->setPointerMapping([&](Vec2 s) -> std::optional<Vec2> {
        if (interfaceCaught) return std::nullopt;
        return s / 100.f;
    });
    Input& in = engine->input();
    in.queuePointer(PointerAction::Down, {300, 300}); // misses
    in.queuePointer(PointerAction::Up, {300, 300});
    engine->runFrame(0.02f);
    in.queuePointer(PointerAction::Down, {100, 110});
    engine->runFrame(0.02f);
    in.queuePointer(PointerAction::Move, {400, 110}); // dragging keeps going off the collider
    engine->runFrame(0.02f);
    in.queuePointer(PointerAction::Up, {400, 110});
    engine->runFrame(0.02f);
    interfaceCaught = true;
    in.queuePointer(PointerAction::Down, {100, 110});
    engine->runFrame(0.02f);
    EXPECT_EQ(probe.seen,
              (std::vector<std::string>{"pressed 100,0", "dragged 400,300", "released"}));
}

TEST_F(Callbacks2D, WithoutAMappingTheMainCameraMapsThePointer) {
    GameObject& cam = scene().createObject("Camera");
    cam.setPosition({0, 0, -10});
    cam.addComponent<Camera>(); // size 5: 192 pixels to the unit on the 1080 x 1920 screen
    GameObject& target = staticBox("Target", {1, 1}, {1, 1});
    auto& probe = target.addComponent<PointerProbe>();
    Input& in = engine->input();
    in.queuePointer(PointerAction::Down, {540, 960}); // the world's origin: nothing there
    in.queuePointer(PointerAction::Up, {540, 960});
    engine->runFrame(0.02f);
    in.queuePointer(PointerAction::Down, {540 + 192, 960 + 192});
    in.queuePointer(PointerAction::Up, {540 + 192, 960 + 192});
    engine->runFrame(0.02f);
    EXPECT_EQ(probe.seen, (std::vector<std::string>{"pressed 732,0", "released"}));
}

} // namespace
} // namespace pp::test
