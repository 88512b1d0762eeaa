// Queries against one fixed scene: the collider at a point, rays and circle casts, first
// and all hits, with a body's own collider among them.
#include "world2d_fixture.h"

namespace pp::test {
namespace {

enum class Query { Point, PointAll, Ray, RayAll, Circle, CircleAll };

struct Expected {
    const char* name;
    float distance;
};

// One row of the table. Point queries leave direction, distance and radius unread, rays leave only
// radius unread, and an empty hits list means the query must find nothing.
struct QueryCase {
    const char* name;
    Query query;
    Vec2 origin;
    Vec2 direction;
    float distance;
    float radius;
    std::vector<Expected> hits; // in order; for Point, the one collider (distance unused)
};

// Each test starts from this scene, and the expected distances are worked out from its
// coordinates, so moving or resizing a shape here means recomputing them.
class Queries2D : public World2DTest {
protected:
    void SetUp() override {
        World2DTest::SetUp();
        staticBox("Floor", {0, 0}, {10, 1});               // top at y = 0.5
        staticBox("Wall", {4, 3}, {1, 4});                 // left face at x = 3.5
        ball("Ball", {0, 2}, 0.5f, BodyType2D::Kinematic); // a body, as the aim's projectile
        // Its points are local: with the object at (-4, 2) the arms lie within x from -4 to -2 and
        // y from 2 to 4, each 0.5 thick, and the notch is what lies beyond x = -3.5 and y = 2.5.
        GameObject& ell = scene().createObject("Ell");     // an L: concave, split into triangles
        ell.setPosition({-4, 2, 0});
        ell.addComponent<PolygonShape2D>().setPoints(
            {{0, 0}, {2, 0}, {2, 0.5f}, {0.5f, 0.5f}, {0.5f, 2}, {0, 2}});
        GameObject& ledge = scene().createObject("Ledge");
        ledge.addComponent<EdgeShape2D>().setPoints({{-2, 5}, {2, 5}});
    }
};

// Distances are in world units whatever the length of the direction: the ray from (0, 4) along (0,
// -2) meets the ball's top at y = 2.5 and reports 1.5, not 0.75. A shape that contains the start
// counts as hit at distance 0.
TEST_F(Queries2D, TableOfQueries) {
    // For a circle cast the distance is how far the centre travels. In the grazing row the centres
    // are 0.8 apart in x and the radii add up to 1.1, so contact comes with the centre sqrt(1.21 -
    // 0.64) = 0.755 above the ball's, at y = 2.755, which is 1.245 below the start.
    const QueryCase cases[] = {
        {"point inside the ball", Query::Point, {0.2f, 2.1f}, {}, 0, 0, {{"Ball", 0}}},
        {"point in the arm of the L", Query::Point, {-3.2f, 2.2f}, {}, 0, 0, {{"Ell", 0}}},
        {"point in the notch of the L", Query::Point, {-2.5f, 3.5f}, {}, 0, 0, {}},
        {"point on an edge", Query::Point, {0, 5}, {}, 0, 0, {}},
        // the corner of the L, where its triangles meet: one collider, listed once
        {"every collider at the L's corner",
         Query::PointAll,
         {-3.75f, 2.25f},
         {},
         0,
         0,
         {{"Ell", 0}}},
        {"every collider at a point in the notch", Query::PointAll, {-2.5f, 3.5f}, {}, 0, 0, {}},
        {"ray down: the ball first", Query::Ray, {0, 4}, {0, -2}, 10, 0, {{"Ball", 1.5f}}},
        {"ray down: all in order",
         Query::RayAll,
         {0, 4},
         {0, -1},
         10,
         0,
         {{"Ball", 1.5f}, {"Floor", 3.5f}}},
        {"ray down, too short for the floor",
         Query::RayAll,
         {0, 4},
         {0, -1},
         3,
         0,
         {{"Ball", 1.5f}}},
        {"ray from inside the ball", Query::Ray, {0, 2}, {0, 1}, 10, 0, {{"Ball", 0}}},
        {"ray from inside: all", Query::RayAll, {0, 2}, {0, 1}, 10, 0, {{"Ball", 0}, {"Ledge", 3}}},
        {"ray through the L's notch", Query::RayAll, {-4.5f, 3.5f}, {1, 0}, 3, 0, {{"Ell", 0.5f}}},
        {"circle from the ball: its own collider first",
         Query::Circle,
         {0, 2},
         {1, 0},
         10,
         0.5f,
         {{"Ball", 0}}},
        {"circle from the ball: all",
         Query::CircleAll,
         {0, 2},
         {1, 0},
         10,
         0.5f,
         {{"Ball", 0}, {"Wall", 3}}},
        {"circle down to the floor",
         Query::CircleAll,
         {2, 3},
         {0, -1},
         5,
         0.25f,
         {{"Floor", 2.25f}}},
        {"circle sweeping past the ball",
         Query::CircleAll,
         {-1.4f, 4},
         {0, -1},
         5,
         0.5f,
         {{"Floor", 3}}},
        {"circle grazing the ball",
         Query::CircleAll,
         {-0.8f, 4},
         {0, -1},
         5,
         0.6f,
         {{"Ball", 1.245f}, {"Floor", 2.9f}}},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Hit2D> got;
        switch (c.query) {
        case Query::Point:
            if (Shape2D* s = world->pointAt(c.origin)) {
                // A point query returns only the collider, so it is wrapped in a hit for the
                // shared checks below. The distance stays as Hit2D sets it and is still compared
                // with the table's 0.
                Hit2D h;
                h.collider = s;
                h.object = &s->object();
                got.push_back(h);
            }
            break;
        case Query::PointAll:
            for (Shape2D* s : world->pointAll(c.origin)) {
                Hit2D h;
                h.collider = s;
                h.object = &s->object();
                got.push_back(h);
            }
            break;
        case Query::Ray:
            if (auto h = world->raycast(c.origin, c.direction, c.distance)) got.push_back(*h);
            break;
        case Query::RayAll:
            got = world->raycastAll(c.origin, c.direction, c.distance);
            break;
        case Query::Circle:
            if (auto h = world->circleCast(c.origin, c.radius, c.direction, c.distance))
                got.push_back(*h);
            break;
        case Query::CircleAll:
            got = world->circleCastAll(c.origin, c.radius, c.direction, c.distance);
            break;
        }
        // A wrong count leaves the whole test here, which keeps c.hits[i] in range below; later
        // rows then do not run.
        ASSERT_EQ(got.size(), c.hits.size()) << describeHits(got);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].object->name(), c.hits[i].name) << describeHits(got);
            // circle casts stop within Box2D's tolerance (and its skin on round targets)
            EXPECT_NEAR(got[i].distance, c.hits[i].distance, 0.02f) << describeHits(got);
        }
    }
}

TEST_F(Queries2D, HitsCarryPointNormalAndCentre) {
    // The circle stops with its centre one radius above the floor's top: 0.5 + 0.25 = 0.75. That
    // is 2.25 travelled out of 5, a fraction of 0.45, while the contact point lies on the floor
    // itself.
    auto h = world->circleCast({2, 3}, 0.25f, {0, -1}, 5);
    ASSERT_TRUE(h);
    EXPECT_NEAR(h->centre.x, 2, 1e-3);
    EXPECT_NEAR(h->centre.y, 0.75f, 0.01f);
    EXPECT_NEAR(h->point.y, 0.5f, 0.015f);
    EXPECT_NEAR(h->normal.x, 0, 1e-3);
    EXPECT_NEAR(h->normal.y, 1, 1e-3);
    EXPECT_NEAR(h->fraction, 2.25f / 5, 0.01f);

    auto r = world->raycast({5, 3}, {-1, 0}, 10); // into the wall's right face
    ASSERT_TRUE(r);
    EXPECT_EQ(r->object->name(), "Wall");
    EXPECT_NEAR(r->point.x, 4.5f, 1e-4);
    EXPECT_NEAR(r->normal.x, 1, 1e-4);
    EXPECT_EQ(r->centre, r->point);
}

TEST_F(Queries2D, QueriesSeeMovesAndRemovalsAtOnce) {
    GameObject* ball = scene().findByName("Ball");
    // The rays below start at y = 4.8, just under the ledge at 5. The ball's top is now at 4,
    // hence 0.80, and the floor's top at 0.5 gives 4.30.
    ball->setPosition({0, 3.5f, 0}); // moved by game code, no step since
    EXPECT_EQ(describeHits(world->raycastAll({0, 4.8f}, {0, -1}, 10)), "Ball:0.80 Floor:4.30");
    ball->destroy(); // still in the scene until the end of the frame, but out of physics
    EXPECT_EQ(describeHits(world->raycastAll({0, 4.8f}, {0, -1}, 10)), "Floor:4.30");
    EXPECT_EQ(world->pointAt({0, 3.5f}), nullptr);
}

TEST_F(Queries2D, PointAllKeepsTheJoinOrderAndTheMask) {
    staticBox("Crate", {0, 2}, {2, 2}, 3); // over the ball, joined after it
    auto names = [&](LayerMask mask) {
        std::string out;
        for (Shape2D* s : world->pointAll({0.2f, 2.1f}, mask))
            out += s->object().name() + " ";
        return out;
    };
    EXPECT_EQ(names(kAllLayers), "Ball Crate ");
    EXPECT_EQ(names(LayerMask{1u << 3}), "Crate ");
    // The single answer must agree with the first entry of the full list, so the ball wins here
    // because it joined first.
    EXPECT_EQ(world->pointAt({0.2f, 2.1f}), world->pointAll({0.2f, 2.1f}).front());
}

TEST_F(Queries2D, BadCastsAnswerNothingAndSayWhy) {
    // A zero radius is refused: the result is empty although the start lies inside the ball, and
    // the log must not stay empty.
    EXPECT_TRUE(world->circleCastAll({0, 2}, 0, {1, 0}, 5).empty());
    EXPECT_FALSE(logLines().empty());
    // no direction: only what contains the start
    EXPECT_EQ(describeHits(world->raycastAll({0, 2}, {0, 0}, 5)), "Ball:0.00");
}

} // namespace
} // namespace pp::test
