// The slingshot ball: speed rules of a throw, which ball a press picks, holding a ball
// still while it is aimed, and a tap that must not leave an aim open.
#include "minigames/physics/aim_fixture.h"

namespace pp::test {
namespace {

// Each test drives the balls with queued pointer events and reads the outcome a frame later, so a
// throw passes through the same press, move and release steps as in play.
class ProjectileTest : public AimTest {
protected:
    // The base set-up comes first because the camera and aim are created in its scene.
    void SetUp() override {
        AimTest::SetUp();
        addCamera();
        aim = &makeAim(4);
    }
    /// A free ball (dynamic, no gravity) with a Projectile.
    Projectile& ball(const std::string& name, Vec2 at) {
        GameObject& o = makeBall(name, at);
        auto* body = o.getComponent<Body2D>();
        // makeBall leaves the body kinematic. With a dynamic body and no gravity, the velocity
        // read a frame after release is still the throw's own.
        body->setType(BodyType2D::Dynamic);
        body->setGravityScale(0);
        auto& p = o.addComponent<Projectile>();
        p.rigidBody = body;
        return p;
    }
    /// Press at `from` (one frame), drag to `to` (one frame), lift there (one frame).
    void drag(Vec2 from, Vec2 to) {
        pointer(PointerAction::Down, from);
        steps(1);
        pointer(PointerAction::Move, to);
        steps(1);
        pointer(PointerAction::Up, to);
        steps(1);
    }
    GameObject* selected() {
        return engine->processValue<ProjectileValues>().selectedProjectile.get();
    }

    // Must be set again after a test calls start() and builds a new aim.
    TrajectoryAim* aim = nullptr;
};

// The throw is the drag reversed and multiplied by sensitivity: {-1, -0.5} at 2 gives {2, 1}. For
// the cap, {-6, -8} gives {12, 16} of length 20, scaled by 8/20 to {4.8, 6.4}. A speed equal to
// the minimum cancels, so zero drag with a minimum of 0 throws nothing although the aim shows.
TEST_F(ProjectileTest, ReleaseThrowsReversedDragCappedAndCancelsAtOrBelowTheMinimum) {
    struct Case {
        const char* name;
        Vec2 dragTo;    // from the ball's centre
        float minSpeed; // < 0: exactly the speed the drag gives
        Vec2 thrown;    // velocity after the release
        bool aimShownMidDrag;
    };
    const Case cases[] = {
        {"reversed and scaled", {-1, -0.5f}, 1, {2, 1}, true},
        {"no drag cancels", {0, 0}, 0, {0, 0}, true},
        {"exactly the minimum cancels", {0.5f, -1}, -1, {0, 0}, true},
        {"too short to show or throw", {0.2f, 0}, 1, {0, 0}, false},
        {"capped at the top speed", {-6, -8}, 1, {4.8f, 6.4f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        addCamera();
        aim = &makeAim(4);
        Projectile& p = ball("Ball", {0, 0});
        p.sensitivity = 2;
        p.maxShotSpeed = 8;
        p.minShotSpeed = c.minSpeed;
        steps(1);
        pointer(PointerAction::Down, {0, 0});
        steps(1);
        ASSERT_TRUE(p.aiming);
        pointer(PointerAction::Move, c.dragTo);
        steps(1);
        EXPECT_EQ(aim->object().activeSelf(), c.aimShownMidDrag);
        // Copying the computed speed makes the comparison at release an exact tie, free of
        // rounding. It has to happen after the move has set shotVelocity and before the lift.
        if (c.minSpeed < 0) p.minShotSpeed = p.shotVelocity.length();
        pointer(PointerAction::Up, c.dragTo);
        steps(1);
        EXPECT_FALSE(p.aiming);
        EXPECT_FALSE(aim->object().activeSelf());
        expectNear(p.rigidBody->velocity(), c.thrown);
        EXPECT_EQ(selected(), nullptr);
    }
}

TEST_F(ProjectileTest, APressPicksTheNearestBallInReachAndATieGoesToTheLaterOne) {
    Projectile& a = ball("A", {-1, 0});
    Projectile& b = ball("B", {1, 0});
    for (Projectile* p : {&a, &b}) {
        p->useTouchRadius = true;
        p->touchRadius = 1.5f;
    }
    steps(1);
    struct Press {
        Vec2 at;
        Projectile* picked;
    };
    // The first press is 1 from both balls, the tie. The second is about 0.73 from A and 1.32 from
    // B, both within 1.5; the last is about 3.16 from each, out of reach.
    for (Press press : {Press{{0, 0}, &b}, Press{{-0.3f, 0.2f}, &a}, Press{{0.8f, -0.4f}, &b},
                        Press{{0, 3}, nullptr}}) {
        SCOPED_TRACE(testing::Message() << press.at.x << "," << press.at.y);
        pointer(PointerAction::Down, press.at);
        steps(1);
        EXPECT_EQ(a.aiming, press.picked == &a);
        EXPECT_EQ(b.aiming, press.picked == &b);
        if (press.picked) {
            EXPECT_EQ(selected(), &press.picked->object());
            EXPECT_EQ(aim->projectile.get(), &press.picked->object());
        }
        // Lifting where the press began gives zero drag, so neither ball is thrown and both stay
        // in place for the next press.
        pointer(PointerAction::Up, press.at);
        steps(1);
        EXPECT_EQ(selected(), nullptr) << "a cancelled aim clears the selection";
    }
}

TEST_F(ProjectileTest, AHeldBallStopsATakenOverOneResumesACancelledOneRestartsFromRest) {
    Projectile& a = ball("A", {-1, 0});
    Projectile& b = ball("B", {1, 0});
    for (Projectile* p : {&a, &b}) {
        p->useTouchRadius = true;
        p->touchRadius = 2;
        p->freezeOnTouch = true;
    }
    steps(1);
    // The two motions differ so that the checks can tell a restored velocity from a cleared one.
    a.rigidBody->setVelocity({0.5f, 0});
    b.rigidBody->setVelocity({0, -0.5f});
    steps(1);
    // in reach of both; A decides first, then B, nearer, takes the press over
    pointer(PointerAction::Down, {0.6f, 0});
    steps(1);
    EXPECT_FALSE(a.aiming);
    EXPECT_FALSE(a.rigidBody->kinematic());
    expectNear(a.rigidBody->velocity(), {0.5f, 0});
    EXPECT_TRUE(b.aiming);
    EXPECT_TRUE(b.rigidBody->kinematic());
    expectNear(b.rigidBody->velocity(), {0, 0});
    // Without the hold, B would drift down at 0.5 units per second over these frames.
    const Vec3 held = b.object().position();
    steps(5);
    EXPECT_EQ(b.object().position(), held) << "held still while aimed";
    pointer(PointerAction::Up, {0.6f, 0});
    steps(1);
    EXPECT_FALSE(b.aiming);
    EXPECT_FALSE(b.rigidBody->kinematic());
    expectNear(b.rigidBody->velocity(), {0, 0}); // its old motion is not given back
}

// Both events are queued before a single step. The later drag of {-0.5, -0.5} from its own press
// throws {0.5, 0.5}; measured from the stale press at {2, 2} it would be {3.5, 1.5}.
TEST_F(ProjectileTest, ATapWithinOneFrameEndsTheAimSoALaterThrowStartsFromItsOwnPress) {
    Projectile& p = ball("Ball", {0, 0});
    steps(1);
    pointer(PointerAction::Down, {2, 2});
    pointer(PointerAction::Up, {2, 2});
    steps(1);
    EXPECT_FALSE(p.aiming);
    EXPECT_FALSE(aim->object().activeSelf());
    drag({-1, 1}, {-1.5f, 0.5f});
    expectNear(p.rigidBody->velocity(), {0.5f, 0.5f});
}

} // namespace
} // namespace pp::test
