// The 32-layer collision matrix of project.json: contacts and queries, layers above 15
// (beyond Box2D's 16 category bits), and layer changes at run time.
#include "world2d_fixture.h"

namespace pp::test {
namespace {

// Layer numbers, used both as indices into the name list and as shift counts in masks. 20 and 31
// lie beyond 16 category bits, and 31 is the top bit of the mask, so shifts need an unsigned 1.
constexpr int kDefault = 0, kBall = 3, kCounted = 11, kGhost = 20, kLast = 31;

class Layers2D : public World2DTest {
protected:
    void SetUp() override {
        // A layer's number is its position in this list, so it is first filled with 32 empty names
        // and then the five used layers are named by index.
        nlohmann::json layers = nlohmann::json::array();
        for (int i = 0; i < 32; ++i)
            layers.push_back("");
        layers[kDefault] = "Default";
        layers[kBall] = "Ball";
        layers[kCounted] = "Counted";
        layers[kGhost] = "Ghost";
        layers[kLast] = "Last";
        using nlohmann::json;
        // The explicit json::array calls are needed: the library turns a braced list of pairs that
        // each begin with a string into an object, not a list of lists.
        json ignore =
            json::array({json::array({"Ghost", "Default"}), json::array({"Counted", "Default"}),
                         json::array({"Last", "Ghost"})});
        start({{"layers", layers}, {"ignoreCollisions", ignore}});
        // An empty log shows the settings were taken without complaint; front() is evaluated only
        // when the check fails, so it is not called on an empty list.
        ASSERT_TRUE(logLines().empty()) << logLines().front();
    }
};

TEST_F(Layers2D, TheMatrixDecidesWhichCollidersTouch) {
    struct Case {
        int ballLayer, floorLayer;
        // True when the pair collides and the ball stays on the floor, false when it falls
        // through.
        bool rests;
    };
    // Ghost on Ghost and Last on Last rest although both layers occur in ignored pairs: ignoring
    // applies to the named pair, not to a layer as a whole.
    const Case cases[] = {
        {kDefault, kDefault, true},  {kBall, kDefault, true}, {kGhost, kDefault, false},
        {kGhost, kGhost, true},      {kLast, kGhost, false},  {kLast, kDefault, true},
        {kCounted, kDefault, false}, {kLast, kLast, true},
    };
    std::vector<GameObject*> balls;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Floors are 4 wide and 10 apart, which leaves gaps of 6, so a ball meets only its own
        // floor.
        const float x = 10.f * float(i); // far apart: each pair alone
        staticBox("Floor" + std::to_string(i), {x, 0}, {4, 1}, cases[i].floorLayer);
        balls.push_back(&ball("Ball" + std::to_string(i), {x, 2}, 0.5f, BodyType2D::Dynamic,
                              cases[i].ballLayer));
    }
    steps(60);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("ball on layer " + std::to_string(cases[i].ballLayer) + ", floor on layer " +
                     std::to_string(cases[i].floorLayer));
        // A resting centre is at floor top 0.5 + radius 0.5 = 1. A ball that passes has to be
        // below -1, well under the floor's bottom at -0.5.
        if (cases[i].rests)
            EXPECT_NEAR(balls[i]->position().y, 1, 0.02f);
        else
            EXPECT_LT(balls[i]->position().y, -1);
    }
}

TEST_F(Layers2D, QueriesSeeOnlyTheLayersOfTheirMask) {
    staticBox("GhostFloor", {0, 0}, {4, 1}, kGhost);
    staticBox("LastBlock", {0, 3}, {1, 1}, kLast);
    // One bit per layer, set by shifting 1 by the layer number.
    const LayerMask ghosts{1u << kGhost}, last{1u << kLast}, defaults{1u << kDefault};
    // Hits come nearest first with their distance from y = 5: the block's top is at 3.5, giving
    // 1.50, and the floor's at 0.5, giving 4.50. With no mask passed, both layers are seen.
    EXPECT_EQ(describeHits(world->raycastAll({0, 5}, {0, -1}, 10)),
              "LastBlock:1.50 GhostFloor:4.50");
    EXPECT_EQ(describeHits(world->raycastAll({0, 5}, {0, -1}, 10, ghosts)), "GhostFloor:4.50");
    // The circle touches one radius before its centre arrives: 1.5 - 0.2 = 1.30.
    EXPECT_EQ(describeHits(world->circleCastAll({0, 5}, 0.2f, {0, -1}, 10, last)),
              "LastBlock:1.30");
    EXPECT_TRUE(world->raycastAll({0, 5}, {0, -1}, 10, defaults).empty());
    EXPECT_EQ(world->pointAt({0, 3}, ghosts), nullptr);
    ASSERT_NE(world->pointAt({0, 3}, last), nullptr);

    // the matrix row, as the aim reads it for its projectile's layer
    LayerMask row = world->collisionMask(kGhost);
    EXPECT_TRUE(row.contains(kGhost));
    EXPECT_FALSE(row.contains(kDefault));
    // The settings name this pair as Last, Ghost, yet it is missing from Ghost's row too: an
    // ignored pair works in both directions.
    EXPECT_FALSE(row.contains(kLast));
    EXPECT_TRUE(row.contains(kBall));
    // Ball is in no ignored pair, so its row keeps all 32 bits, including those of unnamed layers.
    EXPECT_EQ(world->collisionMask(kBall).bits, 0xFFFFFFFFu);
}

TEST_F(Layers2D, ALayerChangeTakesEffectAtOnceEvenForARestingBody) {
    staticBox("Bowl", {0, 0}, {4, 1});
    GameObject& corn = ball("Corn", {0, 2}, 0.25f);
    staticBox("Shelf", {5, 0}, {4, 1});
    GameObject& ghost = ball("Ghost", {5, 2}, 0.25f, BodyType2D::Dynamic, kGhost);
    steps(80);
    // The body must really be asleep here, or the layer change below would not show that it
    // disturbs a sleeping one.
    ASSERT_FALSE(corn.getComponent<Body2D>()->awake());
    ASSERT_LT(ghost.position().y, -1); // fell through the shelf

    corn.setLayer(kCounted); // a counted piece stops touching the bowl, asleep or not
    steps(20);
    // Resting height was 0.5 + 0.25 = 0.75, so below 0.2 the ball has sunk into the bowl.
    EXPECT_LT(corn.position().y, 0.2f);

    ghost.setLayer(kDefault); // and the other way: back on the shelf, it now rests there
    ghost.setPosition({5, 2, 0});
    // Moving a body by its transform keeps its velocity, so the speed gained in the fall is
    // cleared before it drops again.
    ghost.getComponent<Body2D>()->setVelocity({0, 0});
    steps(60);
    EXPECT_NEAR(ghost.position().y, 0.75f, 0.02f);
}

} // namespace
} // namespace pp::test
