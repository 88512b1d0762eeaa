// Bodies and their objects: falling and resting, the transform kept in step both ways,
// shapes built and changed at run time, the registered fields, and determinism.
#include "world2d_fixture.h"

#include "platform/scene/field_traits.h"

namespace pp::test {
namespace {

class Bodies2D : public World2DTest {
protected:
    /// Forty balls dropped from places drawn from the engine's seeded random source.
    std::vector<Vec3> runPile() {
        staticBox("Floor", {0, 0}, {6, 0.2f});
        staticBox("Left", {-3, 2}, {0.2f, 4});
        staticBox("Right", {3, 2}, {0.2f, 4});
        std::vector<GameObject*> balls;
        Random& rnd = engine->random();
        for (int i = 0; i < 40; ++i) {
            GameObject& b =
                ball("B" + std::to_string(i), {rnd.range(-2.f, 2.f), rnd.range(1.f, 6.f)}, 0.2f);
            b.getComponent<Body2D>()->setVelocity({rnd.range(-1.f, 1.f), 0});
            balls.push_back(&b);
        }
        for (int i = 0; i < 120; ++i)
            engine->runFrame(1 / 60.f);
        std::vector<Vec3> out;
        for (auto* b : balls)
            out.push_back(b->position());
        return out;
    }
};

TEST_F(Bodies2D, AFallingBallComesToRestOnABoxAndSleeps) {
    staticBox("Floor", {0, 0}, {10, 1});
    GameObject& b = ball("Ball", {0.3f, 4});
    steps(150);
    auto& body = *b.getComponent<Body2D>();
    EXPECT_NEAR(b.position().y, 1.0f, 0.02f); // floor top 0.5 + radius 0.5
    EXPECT_NEAR(b.position().x, 0.3f, 1e-3f);
    EXPECT_NEAR(body.velocity().y, 0, 1e-3f);
    EXPECT_FALSE(body.awake());
    EXPECT_NEAR(body.mass(), 3.14159f * 0.25f, 1e-3f); // density 1 × area
}

TEST_F(Bodies2D, MovingAStaticColliderWakesWhatRestsOnIt) {
    staticBox("Floor", {0, -5}, {10, 1});
    GameObject& pin = staticBox("Pin", {0, 0}, {3, 0.2f});
    GameObject& b = ball("Ball", {0, 1});
    steps(120);
    ASSERT_FALSE(b.getComponent<Body2D>()->awake());
    const float restY = b.position().y;
    pin.setPosition({5, 0, 0}); // pulled out sideways
    steps(10);
    EXPECT_LT(b.position().y, restY - 0.05f);
}

TEST_F(Bodies2D, MovingADynamicBodyByItsTransformKeepsItsVelocity) {
    GameObject& b = ball("Ball", {0, 0});
    auto& body = *b.getComponent<Body2D>();
    body.setGravityScale(0);
    body.setVelocity({1, 0});
    steps(5);
    b.setPosition({0, 10, 3}); // z is the object's own: physics keeps it
    steps(1);
    EXPECT_NEAR(b.position().x, 0.02f, 1e-4f);
    EXPECT_NEAR(b.position().y, 10, 1e-4f);
    EXPECT_EQ(b.position().z, 3);
    EXPECT_NEAR(body.velocity().x, 1, 1e-5f);
}

TEST_F(Bodies2D, BodiesWriteRotationAndKinematicBodiesMoveByVelocity) {
    GameObject& spinner = ball("Spinner", {0, 0});
    auto& spin = *spinner.getComponent<Body2D>();
    spin.setGravityScale(0);
    spin.setAngularDamping(0);
    spin.setAngularVelocity(90);
    GameObject& k = ball("Carrier", {5, 0}, 0.5f, BodyType2D::Kinematic);
    k.getComponent<Body2D>()->setVelocity({0, 2});
    steps(50); // one second
    EXPECT_NEAR(spinner.rotationZ(), 90, 0.1f);
    EXPECT_NEAR(spin.angularVelocity(), 90, 1e-3f);
    EXPECT_NEAR(k.position().y, 2, 1e-4f); // no gravity on a kinematic body
}

TEST_F(Bodies2D, ShapesOnBareObjectsPickUpLaterChanges) {
    // a V of two segments built in code after the component exists, as screen edges are
    GameObject& v = scene().createObject("Vee");
    auto& edge = v.addComponent<EdgeShape2D>();
    edge.setPoints({{-3, 3}, {0, 0}, {3, 3}});
    GameObject& b = ball("Ball", {1, 5});
    b.getComponent<CircleShape2D>()->setRadius(0.25f); // after it joined the world
    b.getComponent<Body2D>()->setLinearDamping(3);     // settles sooner
    steps(250);
    EXPECT_NEAR(b.position().x, 0, 0.05f);
    EXPECT_NEAR(b.position().y, 0.25f * 1.41421f, 0.03f); // resting in the notch
    const Bounds2D bounds = b.getComponent<CircleShape2D>()->bounds();
    EXPECT_NEAR(bounds.max.y - bounds.min.y, 0.5f, 1e-5f);

    // removed at run time: the ball drops through
    v.getComponent<EdgeShape2D>()->destroy();
    steps(20);
    EXPECT_LT(b.position().y, 0.1f);
}

TEST_F(Bodies2D, ScaleAndDisablingTakeEffect) {
    GameObject& floor = staticBox("Floor", {0, 0}, {1, 1});
    floor.setLocalScale({10, 2, 1}); // 10 × 2: top at y = 1
    GameObject& b = ball("Ball", {0, 3});
    steps(100);
    EXPECT_NEAR(b.position().y, 1.5f, 0.02f);
    floor.getComponent<BoxShape2D>()->setEnabled(false);
    steps(10);
    EXPECT_LT(b.position().y, 1.3f);
    floor.getComponent<BoxShape2D>()->setEnabled(true);
    b.setPosition({0, 3, 0});
    b.setActive(false); // out of the world while inactive
    steps(20);
    EXPECT_EQ(b.position().y, 3);
    b.setActive(true);
    steps(100);
    EXPECT_NEAR(b.position().y, 1.5f, 0.02f);
}

TEST_F(Bodies2D, FieldsAreRegisteredForContentAndConsole) {
    Registry& reg = engine->registry();
    const TypeInfo* type = reg.find("Body2D");
    ASSERT_TRUE(type);
    GameObject& b = ball("Ball", {0, 5});
    auto* body = b.getComponent<Body2D>();

    std::vector<ContentError> errors;
    ReadContext ctx(engine.get(), "level.json", errors);
    type->readFields(type->self(body), Json{{"bodyType", "Kinematic"}, {"gravityScale", 0.5}}, ctx);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(body->kinematic());
    type->readFields(type->self(body), Json{{"bodyType", "Floating"}}, ctx);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text().find("\"dynamic\", \"kinematic\" or \"static\""), std::string::npos);
    EXPECT_TRUE(body->kinematic()); // a bad value keeps the old one

    body->setVelocity({0, -1});
    steps(1);
    Json fields = type->writeFields(type->self(body), reg);
    EXPECT_EQ(fields["velocity"], Json({0.f, -1.f}));
    EXPECT_EQ(fields["awake"], true);
    // the console writes runtime state; it reaches the body before the next step
    type->field("velocity")->read(type->self(body), Json{2, 0}, ctx);
    steps(1);
    EXPECT_NEAR(body->velocity().x, 2, 1e-5f);

    const TypeInfo* circle = reg.find("CircleShape2D");
    ASSERT_TRUE(circle);
    for (const char* f :
         {"radius", "offset", "friction", "bounciness", "density", "isTrigger", "bounds"})
        EXPECT_TRUE(circle->field(f)) << f;
    Json shape = circle->writeFields(circle->self(b.getComponent<CircleShape2D>()), reg);
    EXPECT_NEAR(shape["bounds"]["max"][0].get<float>() - shape["bounds"]["min"][0].get<float>(), 1,
                1e-5f);

    // as a content file writes it: "type" names the component, "bodyType" the body's kind
    dir.write("scenes/Bodies.json", R"({"objects": [{"name": "Lift", "components": [
        {"type": "Body2D", "bodyType": "Kinematic"}, {"type": "BoxShape2D"}]}]})");
    ASSERT_TRUE(engine->loadSceneNow("Bodies"));
    EXPECT_TRUE(scene().findByName("Lift")->getComponent<Body2D>()->kinematic());
}

TEST_F(Bodies2D, DegenerateShapesAreReportedAndCollideWithNothing) {
    GameObject& flat = staticBox("Flat", {0, 0}, {4, 0});
    GameObject& line = scene().createObject("Line");
    line.addComponent<PolygonShape2D>().setPoints({{0, 0}, {1, 1}, {2, 2}});
    GameObject& b = ball("Ball", {0, 2});
    steps(40);
    EXPECT_LT(b.position().y, 0);
    auto lines = logLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](auto& l) {
        return l.find("\"Flat\": BoxShape2D") != std::string::npos;
    }));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](auto& l) {
        return l.find("\"Line\": PolygonShape2D") != std::string::npos;
    }));
    (void)flat;
}

TEST_F(Bodies2D, TwoIdenticalRunsGiveTheSamePositionsBitForBit) {
    auto first = runPile();
    start(); // a fresh engine with the same seed
    auto second = runPile();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].x, second[i].x) << i;
        EXPECT_EQ(first[i].y, second[i].y) << i;
    }
}

} // namespace
} // namespace pp::test
