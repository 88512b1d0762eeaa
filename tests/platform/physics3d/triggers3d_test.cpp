// 3D triggers: enter, stay and exit with real overlap, static and kinematic partners,
// triggers moved by their transform, the layer matrix, and a destroy inside a callback.
#include "world3d_fixture.h"

#include <algorithm>

namespace pp::test {
namespace {

using Triggers3D = World3DTest;

TEST_F(Triggers3D, AFallingBodyEntersStaysAndExits) {
    GameObject& zone = box("Zone", {0, 3, 0}, {4, 1, 4}, true);
    GameObject& ball = sphere("Ball", {0, 6, 0}, 0.25f);
    record(zone);
    record(ball);
    steps(60);
    EXPECT_EQ(firstOccurrences(), (std::vector<std::string>{
                                      "Zone entered Ball", "Ball entered Zone", "Zone inside Ball",
                                      "Ball inside Zone", "Zone exited Ball", "Ball exited Zone"}));
    EXPECT_EQ(count("Zone entered Ball"), 1u);
    EXPECT_EQ(count("Zone exited Ball"), 1u);
    EXPECT_LT(ball.position().y, 2); // a trigger pushes nothing
}

TEST_F(Triggers3D, StaticAndKinematicOverlapsStayEveryStep) {
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    box("Crate", {0.5f, 0, 0}, {1, 1, 1}); // a static collider, no body
    GameObject& carried = sphere("Carried", {-0.5f, 0, 0}, 0.3f);
    carried.getComponent<Body3D>()->setKinematic(true);
    record(zone);
    steps(10);
    EXPECT_EQ(count("Zone entered Crate"), 1u);
    EXPECT_EQ(count("Zone inside Crate"), 9u);
    EXPECT_EQ(count("Zone entered Carried"), 1u);
    EXPECT_EQ(count("Zone inside Carried"), 9u);
}

TEST_F(Triggers3D, OverlapIsExactNotBoundingBoxes) {
    GameObject& zone = scene().createObject("Zone");
    auto& s = zone.addComponent<SphereShape3D>();
    s.setRadius(1);
    s.setTrigger(true);
    record(zone);
    // bounds overlap the sphere's, the box's nearest corner is 1.13 from its centre
    GameObject& crate = box("Crate", {1.3f, 1.3f, 0}, {1, 1, 1});
    steps(5);
    EXPECT_TRUE(events.empty());
    crate.setPosition({1.1f, 1.1f, 0}); // corner now 0.85 away: inside
    steps(1);
    EXPECT_EQ(events, (std::vector<std::string>{"Zone entered Crate"}));
}

TEST_F(Triggers3D, ATriggerMovedThroughItsTransformFollows) {
    GameObject& zone = box("Zone", {0, 0, 0}, {1, 1, 1}, true);
    box("Crate", {0, 0, 0}, {1, 1, 1});
    record(zone);
    steps(2);
    zone.setPosition({5, 0, 0});
    steps(2);
    zone.setPosition({0.5f, 0, 0});
    steps(1);
    EXPECT_EQ(events, (std::vector<std::string>{"Zone entered Crate", "Zone inside Crate",
                                                "Zone exited Crate", "Zone entered Crate"}));
}

TEST_F(Triggers3D, TheLayerMatrixFiltersTriggersAndContacts) {
    nlohmann::json layers = nlohmann::json::array();
    for (int i = 0; i < 32; ++i)
        layers.push_back(i == 0 ? "Default" : i == 20 ? "Ghost" : "");
    start({{"layers", layers},
           {"ignoreCollisions",
            nlohmann::json::array({nlohmann::json::array({"Ghost", "Default"})})}});

    GameObject& zone = box("Zone", {10, 0, 0}, {2, 2, 2}, true, 20);
    box("Plain", {10, 0, 0}, {1, 1, 1}, false, 0);
    box("Spook", {10.5f, 0, 0}, {1, 1, 1}, false, 20);
    record(zone);
    box("Floor", {0, 0, 0}, {10, 1, 10});
    GameObject& solid = sphere("Solid", {0, 2, 0});
    GameObject& ghost = sphere("Ghost", {2, 2, 0}, 0.5f, 20);
    steps(60);
    EXPECT_EQ(firstOccurrences(),
              (std::vector<std::string>{"Zone entered Spook", "Zone inside Spook"}));
    EXPECT_NEAR(solid.position().y, 1, 0.05f);
    EXPECT_LT(ghost.position().y, -1);

    solid.setLayer(20); // at once, though it rests
    steps(30);
    EXPECT_LT(solid.position().y, 0);
}

/// Destroys its object on its first trigger entry, then asks whether a ray still sees it.
class Vanish final : public Component {
public:
    bool* seenAfter = nullptr; // the component dies with its object: the answer lives outside
    void triggerEntered3D(const TriggerContact&) override {
        object().destroy();
        const Vec3 p = object().position();
        *seenAfter = false;
        for (auto& h :
             engine().system<PhysicsWorld3D>()->raycastAll({p + Vec3{0, 2, 0}, {0, -1, 0}}, 5))
            if (h.object == &object()) *seenAfter = true;
    }
};

TEST_F(Triggers3D, DestroyInsideACallbackEndsItForThePartnerOnly) {
    GameObject& zone = box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject& ball = sphere("Ball", {0, 0.5f, 0}, 0.25f);
    record(zone);
    record(ball);
    bool seenAfter = true;
    ball.addComponent<Vanish>().seenAfter = &seenAfter;
    engine->runFrame(0.1f); // five steps in one frame
    EXPECT_EQ(events, (std::vector<std::string>{"Zone entered Ball", "Ball entered Zone",
                                                "Zone exited Ball"}));
    EXPECT_FALSE(seenAfter);
}

} // namespace
} // namespace pp::test
