// The snake in the real game: a swipe steers as a direction button does, the first steer
// hides the first hint, and the first food eaten stores "SnakeTutorial" and hides the
// food's hint for good; a crash counts the level as passed and costs followers.
#include <gtest/gtest.h>

#include "players/snake/snake_player.h"

namespace pp::test {
namespace {

struct SnakeLevel {
    GameSession game;
    std::string level;

    SnakeLevel() {
        game.settings().setInt("rated", 1);
        GameSession probe;
        probe.start();
        const int position = LevelList(probe).firstHolding("SnakeGame");
        EXPECT_GE(position, 0);
        game.settings().setInt("currentLevel", position);
        game.start();
        game.step();
        level = LevelList(game).active();
    }
    bool active(const std::string& path) {
        return game.run("get " + path)["object"]["activeInHierarchy"].get<bool>();
    }
    GameSession::Json snake() { return game.fields(level + "/Field/Area", "SnakeGame"); }
};

TEST(SnakePlayer, ASwipeSteersAndTheHintsGoAtTheFirstSteerAndTheFirstFood) {
    SnakeLevel s;
    EXPECT_TRUE(s.active(s.level + "/UI/Tutorial"));
    const std::string food = s.snake()["_foodInstance"].dump();
    s.game.step(); // the food made at the start starts a frame later
    EXPECT_TRUE(s.game.run("tree " + food)["tree"]["children"][0]["activeInHierarchy"]);
    // a swipe to the left over the grid, one touch moving 200 pixels
    auto [x, y] = s.game.screenPoint(s.level + "/Field/Area");
    s.game.run("touch began 0 " + std::to_string(x) + " " + std::to_string(y));
    s.game.step();
    s.game.run("touch moved 0 " + std::to_string(x - 200) + " " + std::to_string(y));
    s.game.step();
    s.game.run("touch ended 0 " + std::to_string(x - 200) + " " + std::to_string(y));
    s.game.step();
    EXPECT_EQ(s.snake()["SnakeDirection"], (GameSession::Json{-1, 0, 0}));
    EXPECT_FALSE(s.active(s.level + "/UI/Tutorial")) << "the first steer hides the hint";
    // play on to the first food
    SnakeScreen screen{s.game, s.level};
    for (int n = 0; n < 200 && s.snake()["_tailSegments"].empty(); ++n) {
        const int move = snakeFirstMove(screen.read(), {s.snake()["SnakeDirection"][0].get<int>(),
                                                        s.snake()["SnakeDirection"][1].get<int>()});
        const char* buttons[] = {"", "Left", "Up", "Right", "Down"};
        s.game.run(std::string("tap ") + s.level + "/UI/Pad/" + buttons[move]);
        const int steps = s.snake()["steps"];
        s.game.stepUntil([&] { return s.snake()["steps"].get<int>() != steps; }, 60);
    }
    ASSERT_EQ(s.snake()["_tailSegments"].size(), 1u);
    EXPECT_EQ(s.game.storedInt("SnakeTutorial"), 1);
    EXPECT_FALSE(s.game.run("tree " + food)["tree"]["children"][0]["activeInHierarchy"]);
}

TEST(SnakePlayer, ACrashCountsTheLevelAsPassedAndCostsFollowers) {
    SnakeLevel s;
    s.game.settings().setInt("SnakeTutorial", 1);
    // right, then straight back: with a tail of two, the reverse runs into it
    SnakeScreen screen{s.game, s.level};
    const char* buttons[] = {"", "Left", "Up", "Right", "Down"};
    for (int n = 0; n < 300 && s.snake()["_tailSegments"].size() < 2; ++n) {
        const int move = snakeFirstMove(screen.read(), {s.snake()["SnakeDirection"][0].get<int>(),
                                                        s.snake()["SnakeDirection"][1].get<int>()});
        s.game.run(std::string("tap ") + s.level + "/UI/Pad/" + buttons[move]);
        const int steps = s.snake()["steps"];
        s.game.stepUntil([&] { return s.snake()["steps"].get<int>() != steps; }, 60);
    }
    ASSERT_EQ(s.snake()["_tailSegments"].size(), 2u);
    const auto d = s.snake()["SnakeDirection"];
    int reverse = 0;
    for (const auto& m : kSnakeMoves)
        if (m[1] == -d[0].get<int>() && m[2] == -d[1].get<int>()) reverse = m[0];
    s.game.run(std::string("tap ") + s.level + "/UI/Pad/" + buttons[reverse]);
    ASSERT_TRUE(s.game.stepUntil([&] { return s.active(s.level + "/UI/LostScreen"); }, 120));
    s.game.step(30, 0.2f);
    EXPECT_EQ(s.game.storedInt("currentLevelText"), 1) << "a loss counts as passed";
    EXPECT_EQ(s.game.storedInt("currentFollowers"), -10);
    EXPECT_EQ(s.game.storedInt("SnakeLevel"), 4) << "the requirement stays";
    EXPECT_EQ(journalCount(s.game, "publisher", "levelFailed"), 0);
}

} // namespace
} // namespace pp::test
