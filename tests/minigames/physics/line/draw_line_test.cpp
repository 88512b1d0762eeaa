// The cable maze: which maze a stored key plays, what a stroke records, how touches of
// walls and the socket decide the level (once), and the sweep that keeps a fast stroke
// from passing through a wall, and which way the plug head points.
#include "minigames/physics/aim_fixture.h"
#include "minigames/physics/line/draw_line.h"
#include "minigames/physics/line/line_touch.h"
#include "platform/render/line_strip.h"
#include "platform/settings/settings.h"

namespace pp::test {
namespace {

class DrawLineTest : public AimTest {
protected:
    static constexpr float kRadius = 0.2f;
    const Vec2 kStart{0, -5};

    void SetUp() override { start(nlohmann::json{{"tags", {"Untagged", "Wall", "Plug"}}}); }

    /// A cable starting at kStart with `mazes` empty mazes, its plug head there; a wall
    /// and a socket only where a test adds them.
    DrawLine& makeLevel(int mazes = 3) {
        addCamera();
        GameObject& level = scene().createObject("Level");
        auto& line = scene().createObject("Game", &level).addComponent<DrawLine>();
        for (int m = 0; m < mazes; ++m) {
            GameObject& maze = scene().createObject("Maze" + std::to_string(m), &level);
            maze.setActive(false);
            line.Levels.push_back(&maze);
        }
        GameObject& start = scene().createObject("Start", &level);
        start.setPosition({kStart, 0});
        line.firstPosition = &start;
        line.lineRenderer = &scene().createObject("Cable", &level).addComponent<LineStrip>();
        point = scene().createDetached("Point");
        point->addComponent<Body2D>().setGravityScale(0);
        point->addComponent<CircleShape2D>().setRadius(kRadius);
        point->addComponent<DetectCollision>();
        line.circle = point.get();
        GameObject& head = scene().createObject("PlugHead", &level);
        head.setPosition({kStart, 0});
        head.addComponent<CircleShape2D>().setRadius(0.5f);
        head.addComponent<allowMovement>();
        line.plug = &head;
        for (auto* screen : {&line.winScreen, &line.lostScreen}) {
            GameObject& s = scene().createObject("Screen", &level);
            s.setActive(false);
            *screen = &s;
        }
        steps(1);
        return line;
    }
    GameObject& tagged(const char* tag, Vec2 centre, Vec2 size) {
        GameObject& o = makeWall(tag, centre, size);
        o.setTag(tag);
        return o;
    }
    /// Presses the plug head where the cable ends now.
    void pressHead(const DrawLine& line) {
        pointer(PointerAction::Down, line.plug->position().xy());
        steps(1);
    }
    void moveTo(Vec2 p) {
        pointer(PointerAction::Move, p);
        steps(1);
    }
    void lift(Vec2 p) {
        pointer(PointerAction::Up, p);
        steps(1);
    }
    int bodiesOfPoints() {
        int n = 0;
        for (std::size_t i = 0; i < scene().rootCount(); ++i)
            if (scene().root(i)->activeInHierarchy() &&
                scene().root(i)->getComponent<DetectCollision>())
                ++n;
        return n;
    }
    std::unique_ptr<GameObject> point;
};

TEST_F(DrawLineTest, TheStoredKeyChoosesTheMazeAndAWinStoresThePlayedOnePlusOne) {
    struct Case {
        int stored, played; // -1: any one of the three
    };
    for (Case c : {Case{-4, 0}, Case{0, 0}, Case{2, 2}, Case{3, -1}, Case{40, -1}}) {
        SCOPED_TRACE(c.stored);
        SetUp();
        engine->settings().setInt("currentMaze", c.stored);
        DrawLine& line = makeLevel(3);
        int activeMazes = 0;
        for (auto& m : line.Levels)
            activeMazes += m->activeSelf() ? 1 : 0;
        EXPECT_EQ(activeMazes, 1);
        if (c.played >= 0) {
            EXPECT_EQ(line.currentLevel, c.played);
        }
        ASSERT_TRUE(line.currentLevel >= 0 && line.currentLevel < 3);
        EXPECT_TRUE(line.Levels[std::size_t(line.currentLevel)]->activeSelf());
        EXPECT_EQ(engine->settings().getInt("currentMaze"), c.stored) << "reading keeps it";
        const int played = line.currentLevel;
        tagged("Plug", kStart + Vec2{0, 1}, {1, 0.3f});
        pressHead(line);
        moveTo(kStart + Vec2{0, 1});
        EXPECT_TRUE(line.once);
        EXPECT_EQ(engine->settings().getInt("currentMaze"), played + 1);
        EXPECT_TRUE(line.winScreen->activeSelf());
    }
}

TEST_F(DrawLineTest, AStrokeRecordsMovesOfMoreThanATenthOfAUnitOnlyAfterAPressOnThePlug) {
    DrawLine& line = makeLevel();
    ASSERT_EQ(line.fingerPositions.size(), 2u) << "the start, twice";
    pointer(PointerAction::Down, kStart + Vec2{2, 0}); // away from the plug head
    steps(1);
    moveTo(kStart + Vec2{2, 1});
    lift(kStart + Vec2{2, 1});
    EXPECT_EQ(line.fingerPositions.size(), 2u) << "no press on the plug, no drawing";

    pressHead(line);
    EXPECT_TRUE(line.active);
    EXPECT_FALSE(line.plug->activeSelf()) << "hidden while drawing";
    moveTo(kStart + Vec2{0, 0.1f});
    moveTo(kStart + Vec2{0.05f, 0.05f});
    EXPECT_EQ(line.fingerPositions.size(), 2u) << "moves of 0.1 or less";
    moveTo(kStart + Vec2{0, 0.12f});
    moveTo(kStart + Vec2{0, 0.3f});
    ASSERT_EQ(line.fingerPositions.size(), 4u);
    EXPECT_EQ(line.lineRenderer->pointCount(), 4);
    lift(kStart + Vec2{0, 0.3f});
    EXPECT_FALSE(line.canDraw);
    EXPECT_TRUE(line.plug->activeSelf());
    expectNear(line.plug->position().xy(), kStart + Vec2{0, 0.3f}, 1e-3f);
}

TEST_F(DrawLineTest, ThePlugHeadComesBackPointingTheWayTheCableLastRan) {
    // the head's sprite points up: 0 degrees up, 90 left, 180 down, 270 right
    struct Case {
        const char* name;
        std::vector<Vec2> path; // from the start
        float degrees;
    } cases[] = {
        {"up", {{0, 0.5f}, {0, 1}}, 0},
        {"left", {{-0.5f, 0}, {-1, 0}}, 90},
        {"down", {{0, -1}}, 180},
        {"right", {{0.5f, 0}, {1, 0}}, 270},
        {"up, then right", {{0, 1}, {1, 1}}, 270},
        {"up, a small sideways wobble last", {{0, 1}, {0, 2}, {0.12f, 2.05f}}, 353.5f},
    };
    auto angleBetween = [](float a, float b) { return std::fabs(std::remainder(a - b, 360.f)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        DrawLine& line = makeLevel();
        pressHead(line);
        for (Vec2 p : c.path)
            moveTo(kStart + p);
        lift(kStart + c.path.back());
        ASSERT_TRUE(line.plug->activeSelf());
        expectNear(line.plug->position().xy(), kStart + c.path.back(), 1e-3f);
        EXPECT_LT(angleBetween(line.plug->rotationZ(), c.degrees), 1.f) << line.plug->rotationZ();
        // a press and a lift with no move draws nothing and keeps the heading
        pressHead(line);
        lift(line.plug->position().xy());
        EXPECT_LT(angleBetween(line.plug->rotationZ(), c.degrees), 1.f) << "after a tap";
    }
}

TEST_F(DrawLineTest, AFastStrokeThroughAWallLosesWhereTheCableFirstTouchesIt) {
    // Both recorded points lie clear of the thin wall: only the sweep of the segment
    // between them finds it.
    DrawLine& line = makeLevel();
    tagged("Wall", kStart + Vec2{0, 1}, {4, 0.1f});
    tagged("Plug", kStart + Vec2{0, 3}, {1, 0.3f});
    pressHead(line);
    moveTo(kStart + Vec2{0, 2.5f});
    steps(2);
    EXPECT_TRUE(line.once);
    EXPECT_TRUE(line.lostScreen->activeSelf());
    EXPECT_FALSE(line.winScreen->activeSelf());
    EXPECT_LT(line.fingerPositions.back().y, kStart.y + 1) << "the cable stops at the wall";
    EXPECT_EQ(engine->settings().getInt("currentMaze"), 0);
}

TEST_F(DrawLineTest, AStrokeBegunAwayFromTheCablesEndIsJoinedByASweptStraightSegment) {
    DrawLine& line = makeLevel();
    tagged("Wall", kStart + Vec2{1.5f, 1}, {0.1f, 1.4f});
    pressHead(line);
    moveTo(kStart + Vec2{0, 1});
    lift(kStart + Vec2{0, 1});
    ASSERT_FALSE(line.once);
    // pressed on the head, then the finger is across the wall in one move
    pressHead(line);
    moveTo(kStart + Vec2{3, 1});
    EXPECT_TRUE(line.once);
    EXPECT_TRUE(line.lostScreen->activeSelf());
}

TEST_F(DrawLineTest, OnlyTheNewestPointKeepsABodyOverALongStroke) {
    DrawLine& line = makeLevel();
    pressHead(line);
    for (int i = 1; i <= 30; ++i)
        moveTo(kStart + Vec2{float(i % 2) * 0.5f, float(i) * 0.15f});
    EXPECT_EQ(line.fingerPositions.size(), 32u);
    EXPECT_EQ(bodiesOfPoints(), 1);
}

TEST_F(DrawLineTest, TheFirstJudgedTouchDecidesAndNothingLaterChangesTheOutcome) {
    // a point laid over a wall and the socket at once: their contacts come in one step
    DrawLine& line = makeLevel();
    tagged("Wall", kStart + Vec2{-0.3f, 2}, {0.4f, 0.4f});
    tagged("Plug", kStart + Vec2{0.3f, 2}, {0.4f, 0.4f});
    scene().instantiate(*point, nullptr, Vec3{kStart + Vec2{0, 2}, 0}, Quat{});
    steps(2);
    ASSERT_TRUE(line.once);
    EXPECT_NE(line.winScreen->activeSelf(), line.lostScreen->activeSelf()) << "one outcome";
    const bool won = line.winScreen->activeSelf();
    // drawing on after the outcome records nothing, and touches change nothing
    const std::size_t recorded = line.fingerPositions.size();
    pressHead(line);
    moveTo(kStart + Vec2{0.3f, 2});
    moveTo(kStart + Vec2{-0.3f, 2});
    EXPECT_EQ(line.fingerPositions.size(), recorded);
    line.win(); // the entries too: the outcome stays
    line.lost();
    EXPECT_EQ(line.winScreen->activeSelf(), won);
    EXPECT_EQ(line.lostScreen->activeSelf(), !won);
    EXPECT_EQ(engine->settings().getInt("currentMaze"), won ? 1 : 0);
}

} // namespace
} // namespace pp::test
