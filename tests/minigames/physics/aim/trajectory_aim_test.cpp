// The trajectory aim: where the dots go, where the path is cut and the indicator stands,
// how the dots are coloured, and the rules of its setters.
#include <cmath>

#include "app/console.h"

#include "minigames/physics/aim_fixture.h"

namespace pp::test {
namespace {

// Checks the aim's dotted path against the closed formula of a throw, and its obstacle test
// against contacts worked out by hand. A test builds an aim and mostly a ball and walls, sets the
// fields, runs one step so the aim sets itself up, then calls Show and UpdateAim and reads the
// dots, dotsVisible and the indicator. That order matters, because set-up hides the aim and may
// change its fields. The later tests cover the layer mask, the dots' colours and the limits that
// hold when values come through setters, content, copies or the console.
constexpr float kStep = 0.02f; // the default project's fixed step
constexpr float kG = -9.81f;

/// The path of a body thrown from p0 with v, `steps` fixed steps later (gravity scale gs).
Vec2 pathAt(Vec2 p0, Vec2 v, float steps, float gs = 1, bool straight = false) {
    // Steps may be fractional. From {-2, -1} with v {3, 6}, 4 steps and gravity scale 2.5, t is
    // 0.08 s, x is -1.76 and y is -1 + 0.48 - 0.078, about -0.598.
    const float t = steps * kStep;
    return {p0.x + v.x * t, p0.y + v.y * t + (straight ? 0 : 0.5f * kG * gs * t * t)};
}

// One way of throwing: spread is the number of fixed steps between two dots, and name becomes the
// end of the test's name.
struct PathCase {
    const char* name;
    bool straight;
    float gravityScale;
    float spread;
};

class AimPath : public AimTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(AimPath, DotsLieOnTheThrowsPathAndNoIndicatorWithoutChecks) {
    const PathCase c = GetParam();
    TrajectoryAim& aim = makeAim(6);
    GameObject& ball = makeBall("Ball", {-2, -1});
    // The scale is set on the body and not on the aim, so the later check of rbGravityScale shows
    // that the aim took it over from its projectile.
    ball.getComponent<Body2D>()->setGravityScale(c.gravityScale);
    aim.projectile = &ball;
    aim.straightLineMode = c.straight;
    aim.dotSpread = c.spread;
    steps(1);
    GameObject& indicator = *aim.collisionIndicator;
    // Remembered before the update, so the test can tell an indicator that was left alone from one
    // that was moved while hidden.
    const Vec3 indicatorAt = indicator.position();
    aim.Show();
    const Vec2 p0{-2, -1}, v{3, 6};
    aim.UpdateAim(v, p0);
    EXPECT_FLOAT_EQ(aim.rbGravityScale, c.gravityScale);
    // Counting starts at 1 because the first dot lies one whole spread ahead of the ball; no dot
    // is placed on the starting point.
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        expectNear(dotAt(aim, k - 1),
                   pathAt(p0, v, float(k) * c.spread, c.gravityScale, c.straight));
        // The position is asked for in dots, not in steps, and may fall between two: 0.5 with a
        // spread of 4 is 2 fixed steps, or 0.04 s, along the path.
        expectNear(aim.GetParabolaPosition(p0, v, float(k) - 0.5f),
                   pathAt(p0, v, (float(k) - 0.5f) * c.spread, c.gravityScale, c.straight));
    }
    EXPECT_EQ(activeDots(aim), 6);
    EXPECT_FALSE(indicator.activeSelf()) << "checks are off: the indicator stays hidden";
    EXPECT_EQ(indicator.position(), indicatorAt);
}

// The straight case has a gravity scale of 2 on purpose: the dots must stay on the line although
// the body is heavy. The names hold only letters and underscores, since gtest builds test names
// from them.
INSTANTIATE_TEST_SUITE_P(Modes, AimPath,
                         ::testing::Values(PathCase{"parabola", false, 1, 1},
                                           PathCase{"heavy_wide", false, 2.5f, 4},
                                           PathCase{"straight", true, 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the obstacle test ----

class AimObstacles : public AimTest {
protected:
    /// An aim of 8 dots, 5 fixed steps apart, aiming `ball` horizontally at 10 units/s in
    /// straight-line mode, so dot k sits at x = -3 + k, y = 0.
    TrajectoryAim& straightAim(GameObject& ball, int accuracy = 1) {
        TrajectoryAim& aim = makeAim(8);
        aim.projectile = &ball;
        aim.straightLineMode = true;
        // Five steps of 0.02 s at 10 units/s put neighbouring dots exactly one unit apart.
        aim.dotSpread = 5;
        aim.checkForCollisions = true;
        // A scale of 1 is the projectile's diameter, so the circle swept along the path has radius
        // 0.5 and contacts lie half a unit before a wall's face.
        aim.projectileScale = 1;
        aim.collisionAccuracy = accuracy;
        steps(1);
        // Show comes after the first step, because set-up hides the aim.
        aim.Show();
        return aim;
    }
};

TEST_F(AimObstacles, ObstacleOnTheFirstSegmentShowsNoDotAndTheIndicatorAtTheContact) {
    GameObject& ball = makeBall("Ball", {-3, 0});
    makeWall("Wall", {-1.5f, 0}, {1, 4}); // left face at x = -2
    for (int accuracy : {1, 4}) {
        SCOPED_TRACE(accuracy);
        TrajectoryAim& aim = straightAim(ball, accuracy);
        aim.UpdateAim({10, 0}, {-3, 0});
        // The contact at -2.5 comes before the first dot at -2, so not even one dot may be left.
        EXPECT_EQ(aim.dotsVisible, 0);
        EXPECT_EQ(activeDots(aim), 0);
        ASSERT_TRUE(aim.collisionIndicator->activeSelf());
        // the swept circle (radius 0.5) touches the face with its centre at x = -2.5, and
        // never stays on the ball itself, also while the segment is refined
        expectNear(aim.collisionIndicator->position().xy(), {-2.5f, 0}, 1e-2f);
        // The aim is destroyed and a step run before the next round, so that two aims and their
        // indicators never stand side by side.
        aim.object().destroy();
        steps(1);
    }
}

TEST_F(AimObstacles, AClearPathShowsEveryDotAndHidesTheIndicator) {
    GameObject& ball = makeBall("Ball", {-3, 0});
    makeWall("Wall", {1.5f, 0}, {1, 4}); // cuts the path between dots 3 and 4
    TrajectoryAim& aim = straightAim(ball);
    aim.UpdateAim({10, 0}, {-3, 0});
    // The wall's left face is at x = 1, so the circle stops with its centre at 0.5. Dot 3 at x = 0
    // comes before that and dot 4 at x = 1 after it.
    EXPECT_EQ(aim.dotsVisible, 3);
    EXPECT_EQ(activeDots(aim), 3);
    EXPECT_TRUE(aim.collisionIndicator->activeSelf());
    expectNear(aim.collisionIndicator->position().xy(), {0.5f, 0}, 1e-2f);
    // aimed upwards the path is clear again: every dot back, the indicator gone
    aim.UpdateAim({0, 10}, {-3, 0});
    EXPECT_EQ(aim.dotsVisible, 8);
    EXPECT_EQ(activeDots(aim), 8);
    EXPECT_FALSE(aim.collisionIndicator->activeSelf());
    // The last dot is eight spreads of 0.1 s along at 10 units/s, which is 8 units straight up.
    expectNear(dotAt(aim, 7), {-3, 8});
}

TEST_F(AimObstacles, TheBallsOwnColliderIsNeverTheObstacle) {
    GameObject& ball = makeBall("Ball", {-3, 0});
    TrajectoryAim& aim = straightAim(ball);
    aim.UpdateAim({10, 0}, {-3, 0});
    // The sweep starts inside the ball's own collider, so without leaving that one out every path
    // would be cut at its start.
    EXPECT_EQ(aim.dotsVisible, 8) << "the only hit is the ball itself: the path is clear";
    EXPECT_FALSE(aim.collisionIndicator->activeSelf());

    // Skipping the ball must not end the search: the wall behind it is still found on the same
    // segment, with the centre at -1.6 - 0.5 = -2.1.
    makeWall("Wall", {-1.5f, 0}, {0.2f, 4}); // left face at x = -1.6, on the first segment
    aim.UpdateAim({10, 0}, {-3, 0});
    EXPECT_EQ(aim.dotsVisible, 0);
    expectNear(aim.collisionIndicator->position().xy(), {-2.1f, 0}, 1e-2f);
}

TEST_F(AimObstacles, RefinementBringsTheIndicatorOntoTheCurvedPath) {
    // a thrown arc falling onto a floor; dots 0.5 s apart make the chords cut the curve
    makeWall("Floor", {0, -4.5f}, {20, 1}); // top at y = -4
    GameObject& ball = makeBall("Ball", {-4, 0});
    const Vec2 p0{-4, 0}, v{6, 2};
    // where the path's circle (radius 0.5) really meets the floor: y(t) = -3.5
    const float a = 0.5f * kG, b = v.y, c = 3.5f;
    // Solves a*t*t + b*t + c = 0 for the moment the centre reaches -3.5. As a is negative, the
    // root with the minus sign is the positive one: t is about 1.073 s and xHit about 2.44.
    const float tHit = (-b - std::sqrt(b * b - 4 * a * c)) / (2 * a);
    const float xHit = p0.x + v.x * tHit;
    float miss[2] = {};
    int i = 0;
    for (int accuracy : {1, 4}) {
        TrajectoryAim& aim = makeAim(12);
        aim.projectile = &ball;
        // 25 steps are 0.5 s, so the contact falls on the segment from 1.0 s to 1.5 s. Its chord
        // from (2, -2.905) to (5, -8.036) reaches -3.5 near x = 2.35, about 0.09 short of the
        // curve.
        aim.dotSpread = 25;
        aim.checkForCollisions = true;
        aim.projectileScale = 1;
        aim.collisionAccuracy = accuracy;
        steps(1);
        aim.Show();
        aim.UpdateAim(v, p0);
        const Vec2 at = aim.collisionIndicator->position().xy();
        EXPECT_NEAR(at.y, -3.5f, 1e-2f) << "every contact is the circle resting on the floor";
        // Only x is compared: both accuracies rest the circle on the floor at the same height, and
        // the error shows in how far along it lands.
        miss[i++] = std::fabs(at.x - xHit);
        aim.object().destroy();
        steps(1);
    }
    EXPECT_GT(miss[0], 0.05f) << "a single cast follows the chord";
    EXPECT_LT(miss[1], 0.4f * miss[0]) << "three halvings follow the curve much closer";
}

TEST_F(AimObstacles, SwitchingChecksOffHidesTheIndicatorAndShowsEveryDot) {
    GameObject& ball = makeBall("Ball", {-3, 0});
    makeWall("Wall", {1.5f, 0}, {1, 4});
    TrajectoryAim& aim = straightAim(ball);
    aim.UpdateAim({10, 0}, {-3, 0});
    ASSERT_EQ(activeDots(aim), 3);
    // The setter acts at once: the cut path is whole again and the marker gone without another
    // UpdateAim.
    aim.setCollisions(false);
    EXPECT_FALSE(aim.collisionIndicator->activeSelf());
    EXPECT_EQ(activeDots(aim), 8);
}

// ---- set-up and the layer mask ----

TEST_F(AimTest, WithoutAnIndicatorChecksAreOffAndUpdatesStillPlaceTheDots) {
    TrajectoryAim& aim = makeAim(4, false);
    GameObject& ball = makeBall("Ball", {0, 0});
    aim.projectile = &ball;
    // Asked for here but switched off during set-up, as there is no indicator to place.
    aim.checkForCollisions = true;
    steps(1);
    EXPECT_FALSE(aim.checkForCollisions);
    EXPECT_FALSE(aim.object().activeSelf()) << "hidden until a ball is pulled back";
    aim.UpdateAim({1, 1}, {0, 0});
    expectNear(dotAt(aim, 3), pathAt({0, 0}, {1, 1}, 4));
    // After set-up the checks can be switched on again even without an indicator.
    aim.setCollisions(true);
    makeWall("Wall", {0, 0.3f}, {4, 0.2f});
    // The first segment rises only about 0.1 unit, while the wall's underside is at 0.2, so it is
    // the width of the swept circle that meets it and not its centre.
    aim.UpdateAim({0, 5}, {0, 0});
    EXPECT_EQ(aim.dotsVisible, 0) << "the path is still cut, only without a marker";
}

TEST_F(AimTest, ADotParentWithoutDotsLeavesTheAimInert) {
    TrajectoryAim& aim = makeAim(0);
    steps(1);
    EXPECT_TRUE(aim.dotList.empty());
    EXPECT_TRUE(aim.object().activeSelf()) << "set-up stops before hiding";
    // An update on an empty dot list has to pass without touching a dot; the journal is then
    // searched for the error that set-up left.
    aim.UpdateAim({1, 1}, {0, 0}); // nothing to place, nothing breaks
    bool logged = false;
    for (auto& e : engine->journal().entries())
        logged |= e.data.value("text", "").find("Trajectory Aim Error") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(AimTest, TheLayerMaskFollowsTheProjectilesLayer) {
    nlohmann::json project;
    project["layers"] = {"Default", "Ball", "Ghost"};
    // Ball and Ghost are set to pass through each other. Layers are numbered by their place in the
    // list, so Ball is 1 and Ghost is 2.
    project["ignoreCollisions"] = nlohmann::json::array({nlohmann::json::array({"Ball", "Ghost"})});
    start(project);
    TrajectoryAim& aim = makeAim(2);
    aim.autoUpdateLayerMask = true;
    GameObject& ball = makeBall("Ball", {0, 0});
    ball.setLayer(1);
    steps(1);
    // Handing over the projectile works out the mask from its layer, so the ball's layer has to be
    // set before this call.
    aim.setProjectile(&ball);
    EXPECT_TRUE(aim.layerMask.contains(0));
    // The ball's own layer stays in the mask, since only the pair Ball and Ghost is ignored; other
    // balls can still block the path.
    EXPECT_TRUE(aim.layerMask.contains(1));
    EXPECT_FALSE(aim.layerMask.contains(2));
    EXPECT_EQ(aim.projectileRB.get(), ball.getComponent<Body2D>());
}

// ---- colours ----

TEST_F(AimTest, OneColourGradientColoursEveryDotAlike) {
    TrajectoryAim& aim = makeAim(5);
    const Colour teal{0, 0.7f, 0.6f, 1};
    // Two keys of equal value still make one colour: what counts is whether the keys differ, not
    // how many there are.
    aim.gradient.colourKeys = {{0, teal}, {1, teal}};
    aim.gradient.alphaKeys = {{0, 0.8f}, {1, 0.8f}};
    steps(1);
    EXPECT_TRUE(aim.singleColorGradient);
    for (auto& dot : aim.dotList)
        EXPECT_EQ(dot.sprite->colour, aim.gradient.evaluate(0));
}

TEST_F(AimTest, ColoursRunAlongTheGradientAndTheLastDotNeverTakesTheEndColour) {
    struct Case {
        const char* name;
        pp::Gradient gradient;
    };
    const Colour white{1, 1, 1, 1}, orange{0.88f, 0.44f, 0.33f, 1};
    const Case cases[] = {
        {"colours differ", {{{0, white}, {1, orange}}, {{0, 1}, {1, 1}}}},
        {"only alpha fades", {{{0, orange}, {1, orange}}, {{0, 1}, {1, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrajectoryAim& aim = makeAim(4);
        aim.gradient = c.gradient;
        steps(1);
        EXPECT_FALSE(aim.singleColorGradient);
        // Dot j takes the gradient at j / 4, so four dots read 0, 0.25, 0.5 and 0.75, and the end
        // at 1 is never reached.
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(aim.dotList[std::size_t(j)].sprite->colour,
                      c.gradient.evaluate(float(j) / 4));
        EXPECT_NE(aim.dotList.back().sprite->colour, c.gradient.evaluate(1));
        // a new gradient recolours at once
        pp::Gradient plain{{{0, white}}, {}};
        aim.setGradient(plain);
        EXPECT_TRUE(aim.singleColorGradient);
        EXPECT_EQ(aim.dotList.back().sprite->colour, white);
        aim.object().destroy();
        steps(1);
    }
}

// ---- setters ----

TEST_F(AimTest, DotCountIsClampedAndNotifiedOnlyOnChange) {
    TrajectoryAim& aim = makeAim(8);
    steps(1);
    std::vector<int> heard;
    aim.OnDotsChange.connect(nullptr, [&](int n) { heard.push_back(n); });
    struct Step {
        int set, stored;
    };
    // The order matters, as each value is compared with the one stored before it. 8 on 8 is
    // silent, 0 becomes 1 and is heard, 1 on 1 is silent, 5000 becomes 1000 and -7 becomes 1,
    // which gives the three notices.
    for (Step s : {Step{8, 8}, Step{0, 1}, Step{1, 1}, Step{5000, 1000}, Step{-7, 1}}) {
        aim.setDots(s.set);
        EXPECT_EQ(aim.dots, s.stored) << "set " << s.set;
    }
    EXPECT_EQ(heard, (std::vector<int>{1, 1000, 1})) << "no news for an equal value";
}

// Content, copies and the console's `set` reach the count through setDots: the clamp and
// the reaction (dots made or hidden) hold whichever way the value comes.
TEST_F(AimTest, DotCountFromContentCopiesAndTheConsoleIsClamped) {
    const TypeInfo& type = *engine->registry().find("TrajectoryAim");
    TrajectoryAim& aim = makeAim(4);
    std::vector<ContentError> errors;
    ReadContext ctx(engine.get(), "level.json", errors);
    // Fields are read before the aim has had a step, so the limits must hold on an aim whose dots
    // are not yet collected.
    type.readFields(type.self(&aim), Json{{"dots", 5000}, {"dotSpread", -2}}, ctx);
    // A value out of range is corrected silently; it is not reported as a content error.
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(aim.dots, TrajectoryAim::kMaxDots) << "content: clamped before the aim starts";
    EXPECT_FLOAT_EQ(aim.dotSpread, TrajectoryAim::kMinDotSpread);
    GameObject& copy = scene().instantiate(aim.object());
    EXPECT_EQ(copy.getComponent<TrajectoryAim>()->dots, TrajectoryAim::kMaxDots);
    copy.destroy();
    // The first aim has to be gone before the next one is made, so that the path /Aim used below
    // leads to the live one.
    aim.object().destroy();
    steps(1);

    TrajectoryAim& live = makeAim(4);
    steps(1);
    Console console(*engine);
    struct Case {
        int set, stored;
    };
    // The largest int is among the cases to show that the clamp comes before any dots are made for
    // the asked count.
    for (Case c : {Case{5000, 1000}, Case{0, 1}, Case{-7, 1}, Case{6, 6}, Case{2147483647, 1000}}) {
        SCOPED_TRACE(c.set);
        const Json answer = console.handle("set /Aim TrajectoryAim dots " + std::to_string(c.set));
        EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
        EXPECT_EQ(live.dots, c.stored);
        EXPECT_EQ(activeDots(live), c.stored) << "the reaction ran: dots made or hidden";
    }
}

TEST_F(AimTest, MoreDotsAreCopiesOfTheFirstAndFewerAreOnlyHidden) {
    TrajectoryAim& aim = makeAim(4);
    steps(1);
    aim.setDots(10);
    EXPECT_EQ(aim.dotList.size(), 10u);
    EXPECT_EQ(aim.dotsParent->childCount(), 10u);
    EXPECT_EQ(activeDots(aim), 10);
    EXPECT_EQ(aim.dotsVisible, 10);
    // Dots beyond the count stay in the list, switched off.
    aim.setDots(3);
    EXPECT_EQ(aim.dotList.size(), 10u) << "no dot is ever destroyed";
    EXPECT_EQ(activeDots(aim), 3);
    aim.setDotSize(0.25f);
    // Dot 9 is hidden at this point and still takes the new size, so it is right when the count
    // grows again.
    EXPECT_EQ(aim.dotList[9].object->localScale(), (Vec3{0.25f, 0.25f, 0}));
}

TEST_F(AimTest, DotSpreadHasAFloor) {
    TrajectoryAim& aim = makeAim(2);
    // Zero would put every dot on one spot and a negative spread would run the path backwards, so
    // both end at the floor.
    for (float v : {0.f, -3.f}) {
        aim.setDotSpread(v);
        EXPECT_FLOAT_EQ(aim.dotSpread, 0.001f) << v;
    }
    aim.setDotSpread(2.5f);
    EXPECT_FLOAT_EQ(aim.dotSpread, 2.5f);
}

TEST_F(AimTest, TheLastAimCreatedIsTheLevelsAim) {
    TrajectoryAim& first = makeAim(1);
    // The aim is found as soon as it is created, before any step has run.
    EXPECT_EQ(TrajectoryAim::live(*engine), &first);
    TrajectoryAim& second = makeAim(1);
    EXPECT_EQ(TrajectoryAim::live(*engine), &second);
    second.object().destroy();
    steps(1);
    // The first aim still exists, but the lookup does not fall back to it.
    EXPECT_EQ(TrajectoryAim::live(*engine), nullptr) << "a destroyed aim counts as none";
}

} // namespace
} // namespace pp::test
