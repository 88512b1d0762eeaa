// Snake's rules on small grids: the stored requirement read into the authored range, the
// head wrapping at each edge, one step for a long frame, food never under the segment its
// own step adds, a crash beating the win of the same step (two taps in one period that
// reverse the snake), and the validator's room rule.
#include <gtest/gtest.h>

#include "minigames/phone/snake/snake.h"
#include "platform/content/content.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/settings/settings.h"
#include "support/game_engine.h"
#include "support/temp_dir.h"

namespace pp::test {
namespace {

/// A field whose area covers `scale` cells around the origin, the head at `head`.
std::string fieldObject(const std::string& name, const std::string& scale, const std::string& head,
                        int minReq, int maxReq) {
    return R"({"name": ")" + name + R"(", "children": [
        {"name": "Area", "scale": )" +
           scale + R"(, "components": [{"type": "SnakeGame", "Snake": ")" + name +
           R"(/Head", "SnakeTailSegmentPrefab": ")" + name + R"(/Segment", "FoodPrefab": ")" +
           name + R"(/Food", "StepPeriod": 0.25, "minRequirement": )" + std::to_string(minReq) +
           R"(, "maxRequirement": )" + std::to_string(maxReq) + R"(, "winScreen": ")" + name +
           R"(/Win", "lostScreen": ")" + name + R"(/Lost"}]},
        {"name": "Head", "position": )" +
           head +
           R"(, "components": [{"type": "Snake"}]},
        {"name": "Segment", "active": false},
        {"name": "Food", "active": false, "components": [{"type": "Food"}]},
        {"name": "Win", "active": false}, {"name": "Lost", "active": false}]})";
}

class SnakeRules : public ::testing::Test {
protected:
    TempDir content, data;
    std::unique_ptr<Engine> engine;
    SnakeGame* snake = nullptr;

    void boot(const std::string& scale, const std::string& head, int minReq, int maxReq,
              int stored = 0, std::uint64_t seed = 3) {
        content.write("scenes/S.json",
                      R"({"objects": [)" + fieldObject("F", scale, head, minReq, maxReq) + "]}");
        engine = makeGameEngine(content.path(), data.path(), seed);
        engine->settings().setInt("SnakeLevel", stored);
        ASSERT_TRUE(engine->loadSceneNow("S"));
        engine->runFrame(0);
        snake = engine->scene().findComponent<SnakeGame>();
        ASSERT_NE(snake, nullptr);
    }
    /// One frame of exactly one period: one step.
    void step() { engine->runFrame(snake->StepPeriod); }
    Vec3 head() { return snake->Snake->localPosition(); }
    Vec3 food() { return snake->_foodInstance->localPosition(); }
    void putFood(float x, float y) { snake->_foodInstance->setLocalPosition({x, y, 0}); }
};

TEST_F(SnakeRules, TheStoredRequirementIsReadIntoTheAuthoredRange) {
    const int cases[][2] = {{-3, 4}, {0, 4}, {5, 5}, {6, 6}, {99, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c[0]));
        boot("[9, 9, 1]", "[0, 0]", 4, 6, c[0]);
        EXPECT_EQ(snake->requirement, c[1]);
        EXPECT_EQ(engine->settings().getInt("SnakeLevel"), c[1]);
        for (int i = 0; i < 3; ++i)
            step();
        EXPECT_FALSE(snake->_gameOver) << "no win on the first frames";
    }
}

TEST_F(SnakeRules, TheHeadWrapsAtEachOfTheFourEdges) {
    struct Case {
        const char* head;
        int direction; // 1 left, 2 up, 3 right, 4 down
        float x, y;
    } cases[] = {
        {"[-2, 1]", 1, 2, 1},
        {"[0, 2]", 2, 0, -2},
        {"[2, -1]", 3, -2, -1},
        {"[1, -2]", 4, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.head) + " direction " + std::to_string(c.direction));
        boot("[5, 5, 1]", c.head, 4, 6); // x and y from -2 to 2
        putFood(0, 0);
        snake->Steer(c.direction);
        step();
        EXPECT_EQ(head().x, c.x);
        EXPECT_EQ(head().y, c.y);
    }
}

TEST_F(SnakeRules, ALongFrameStillGivesOneStep) {
    boot("[9, 9, 1]", "[0, 0]", 4, 6);
    putFood(-4, -4);
    snake->Steer(3);
    engine->runFrame(1.0f); // four periods
    EXPECT_EQ(snake->steps, 1);
    EXPECT_EQ(head().x, 1);
    engine->runFrame(0.01f); // the rest carries over: another step
    EXPECT_EQ(snake->steps, 2);
}

TEST_F(SnakeRules, FoodNeverSpawnsUnderTheSegmentItsStepAdds) {
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        boot("[3, 1, 1]", "[-1, 0]", 1, 1, 0, seed); // three points in a row
        putFood(0, 0);
        snake->Steer(3);
        step(); // the head eats at 0; the new segment stands at -1
        ASSERT_EQ(snake->_tailSegments.size(), 1u);
        EXPECT_EQ(snake->_tailSegments[0]->localPosition().x, -1);
        EXPECT_EQ(food().x, 1) << "the one free point";
    }
}

TEST_F(SnakeRules, ACrashBeatsAWinInTheSameStepAfterTwoTapsThatReverse) {
    boot("[5, 1, 1]", "[0, 0]", 3, 3); // a ring of five points, three segments win
    snake->Steer(3);
    putFood(1, 0);
    step(); // head 1, tail [0]
    putFood(2, 0);
    step(); // head 2, tail [1, 0]
    putFood(-1, 0);
    step(); // head -2 (wrapped), tail [2, 1]
    ASSERT_EQ(snake->_tailSegments.size(), 2u);
    ASSERT_FALSE(snake->_gameOver);
    // two taps in one period, up then left: the later, the reverse of the way it goes, is
    // taken; the head wraps back onto 2, where the last food lies and the tail comes
    putFood(2, 0);
    snake->Steer(2);
    snake->Steer(1);
    step();
    EXPECT_EQ(head().x, 2);
    EXPECT_EQ(snake->_tailSegments.size(), 3u) << "the food was eaten in that step";
    EXPECT_TRUE(snake->_gameOver);
    EXPECT_FALSE(snake->once) << "the crash comes first: no win";
    for (int i = 0; i < 3; ++i)
        engine->runFrame(0.3f);
    EXPECT_TRUE(engine->scene().findByPath("F/Lost")->activeSelf());
    EXPECT_FALSE(engine->scene().findByPath("F/Win")->activeSelf());
    const int steps = snake->steps;
    step();
    EXPECT_EQ(snake->steps, steps) << "the snake stops";
}

TEST_F(SnakeRules, TheValidatorWantsRoomForTheLongestSnakeAndTheFood) {
    content.write("levels/snake/bad.json", fieldObject("Bad", "[3, 1, 1]", "[0, 0]", 4, 6));
    boot("[9, 9, 1]", "[0, 0]", 4, 6);
    std::string all;
    for (auto& e : engine->content().validateAll())
        all += e.text() + "\n";
    EXPECT_NE(all.find("bad.json: at /children/0/components/0/maxRequirement: SnakeGame: "
                       "\"maxRequirement\" (6) needs a grid of at least 8 points (the longest "
                       "snake and a free one for the food); the area's scale gives 3"),
              std::string::npos)
        << all;
    EXPECT_EQ(all.find("S.json"), std::string::npos) << all;
}

} // namespace
} // namespace pp::test
