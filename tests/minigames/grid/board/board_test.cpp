// The number-merging board on the real main scene: merging rows in every direction, the
// start, no-op swipes, the goal and the one outcome per level, the loss on a stuck board,
// the skip timer, the stored board level, and swipes read from touches only.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "minigames/grid/board/board.h"
#include "minigames/grid/board/node_object.h"
#include "platform/scene/game_object.h"
#include "platform/ui/ui_image.h"
#include "players/board/board_session.h"

namespace pp::test {
namespace {

using Dir = Node::Direction;

class BoardTest : public ::testing::Test {
protected:
    GameSession game;
    std::string level;
    Ref<Board> board;

    /// Opens the level; `before` sees the board before it starts (fields, settings).
    void open(const std::function<void(Board&)>& before = {}) {
        level = startBoardLevel(game);
        board = game.engine().scene().findComponent<Board>();
        ASSERT_TRUE(board);
        if (before) before(*board);
        game.step();
        ASSERT_TRUE(board->wasStarted());
    }
    /// Removes every tile, then places the given ones ({x, y, value}).
    void lay(const std::vector<std::array<int, 3>>& tiles) {
        for (auto& tile : board->realNodeList)
            if (tile) tile->object().destroy();
        board->realNodeList.clear();
        for (Node& n : board->nodeData) {
            n.value.reset();
            n.realNodeObj = nullptr;
        }
        for (auto [x, y, v] : tiles)
            board->CreateBlock(x, y, v);
        game.step(); // the removed tiles go at the end of this frame
    }
    int at(int x, int y) { return board->node({x, y})->value.value_or(0); }
    int tileCount() {
        int n = 0;
        for (Node& node : board->nodeData)
            n += node.value ? 1 : 0;
        return n;
    }
    /// Steps until the board takes swipes again.
    void settle() {
        game.stepUntil([&] { return board->state == Board::State::WAIT; }, 120);
        ASSERT_EQ(board->state, Board::State::WAIT);
    }
    /// A finger drag through the console: press, moves of `step` pixels, lift.
    void drag(float dx, float dy, int moves = 3) {
        float x = 540, y = 900;
        game.run("touch began 0 " + std::to_string(x) + " " + std::to_string(y));
        game.step();
        for (int i = 0; i < moves; ++i) {
            x += dx / float(moves);
            y += dy / float(moves);
            game.run("touch moved 0 " + std::to_string(x) + " " + std::to_string(y));
            game.step();
        }
        game.run("touch ended 0 " + std::to_string(x) + " " + std::to_string(y));
        game.step();
    }
};

// A line of four cells along the move: index 0 farthest from the edge the tiles go to.
Vec2i alongMove(Dir dir, int i, int line) {
    switch (dir) {
    case Dir::RIGHT:
        return {i, line};
    case Dir::LEFT:
        return {3 - i, line};
    case Dir::UP:
        return {line, i};
    case Dir::DOWN:
        return {line, 3 - i};
    }
    return {};
}

struct Row {
    std::array<int, 4> before, after;
};
constexpr Row kWorkedRows[] = {
    {{2, 2, 2, 2}, {0, 0, 4, 4}}, {{2, 2, 2, 0}, {0, 0, 2, 4}}, {{4, 2, 2, 0}, {0, 0, 4, 4}},
    {{2, 2, 4, 0}, {0, 0, 4, 4}}, {{0, 2, 0, 2}, {0, 0, 0, 4}}, {{8, 8, 4, 4}, {0, 0, 16, 8}},
};

TEST_F(BoardTest, WorkedRowsMergeOncePerTileInEveryDirection) {
    open();
    for (Dir dir : {Dir::RIGHT, Dir::DOWN, Dir::LEFT, Dir::UP})
        for (const Row& row : kWorkedRows) {
            SCOPED_TRACE("direction " + std::to_string(int(dir)) + ", row " +
                         std::to_string(row.before[0]) + " " + std::to_string(row.before[1]) + " " +
                         std::to_string(row.before[2]) + " " + std::to_string(row.before[3]));
            std::vector<std::array<int, 3>> tiles;
            for (int i = 0; i < 4; ++i)
                if (row.before[std::size_t(i)]) {
                    Vec2i c = alongMove(dir, i, 1);
                    tiles.push_back({c.x, c.y, row.before[std::size_t(i)]});
                }
            lay(tiles);
            board->MoveTo(dir);
            // the model is final at once
            for (int i = 0; i < 4; ++i) {
                Vec2i c = alongMove(dir, i, 1);
                EXPECT_EQ(at(c.x, c.y), row.after[std::size_t(i)]) << "cell " << i;
            }
            EXPECT_EQ(board->state, Board::State::PROCESSING);
            settle();
            // the tiles caught up: each cell's tile shows the model's value, one tile was
            // added, and merged-away tiles are gone
            int expected = 1;
            for (int v : row.after)
                expected += v ? 1 : 0;
            EXPECT_EQ(tileCount(), expected);
            EXPECT_EQ(int(board->realNodeList.size()), expected);
            for (Node& n : board->nodeData)
                if (n.value) {
                    ASSERT_TRUE(n.realNodeObj);
                    EXPECT_EQ(n.realNodeObj->m_value, *n.value);
                    EXPECT_EQ(1 << n.realNodeObj->currentSprite, *n.value);
                    EXPECT_EQ(n.realNodeObj->blockImage->sprite,
                              board->appIcons[std::size_t(n.realNodeObj->currentSprite - 1)]);
                }
        }
}

TEST_F(BoardTest, StartPlacesTwoTilesOfTwoOrFourOnDifferentCells) {
    open();
    std::vector<int> found;
    for (Node& n : board->nodeData)
        if (n.value) found.push_back(*n.value);
    ASSERT_EQ(found.size(), 2u);
    for (int v : found)
        EXPECT_TRUE(v == 2 || v == 4) << v;
    EXPECT_EQ(board->realNodeList.size(), 2u);
    EXPECT_EQ(board->nodeData.size(), 16u);
}

TEST_F(BoardTest, ASwipeThatMovesNothingAddsNoTile) {
    open();
    lay({{0, 0, 2}, {0, 1, 4}, {0, 2, 2}});
    board->MoveTo(Dir::LEFT);
    EXPECT_EQ(board->state, Board::State::WAIT);
    game.step(10);
    EXPECT_EQ(tileCount(), 3);
    EXPECT_EQ(at(0, 0) + at(0, 1) + at(0, 2), 8);
}

TEST_F(BoardTest, GoalIndexZeroWinsOnTheFirstTiles) {
    game.settings().setInt("current2048", 0);
    open([](Board& b) { b.goal = {0, 3}; });
    // of the two first tiles, a 2 wins; seed 1 gives at least one
    EXPECT_TRUE(board->won);
    EXPECT_EQ(game.storedInt("current2048"), 1);
}

TEST_F(BoardTest, AMergedGoalWinsOnceAndTheMovesLastTileIsStillPlaced) {
    open([](Board& b) { b.goal = {1, 1}; }); // a 4 wins
    lay({{0, 0, 2}, {1, 0, 2}});
    game.engine().journal().clear();
    board->MoveTo(Dir::RIGHT);
    EXPECT_FALSE(board->won) << "the merged tile shows its icon when it arrives";
    settle();
    EXPECT_TRUE(board->won);
    EXPECT_EQ(tileCount(), 2) << "the merged 4 and the move's new tile";
    // another 4 (a new tile or a merge) wins no second time
    board->CreateBlock(3, 3, 4);
    board->CreateBlock(2, 3, 2);
    board->CreateBlock(1, 3, 2);
    board->MoveTo(Dir::RIGHT);
    game.step(60);
    EXPECT_EQ(journalCount(game, "haptic", "success"), 1);
    EXPECT_EQ(game.storedInt("current2048"), 1) << "the last goal repeats";
    EXPECT_EQ(game.storedInt("currentLevelText"), 1);
    EXPECT_TRUE(game.run("get " + level + "/UI/WinScreen")["object"]["activeInHierarchy"]);
    // input decides nothing after the win
    const auto values = board->values;
    drag(200, 0);
    game.step(30);
    EXPECT_EQ(board->values, values);
}

TEST_F(BoardTest, AStoredBoardLevelIsBroughtIntoTheGoalList) {
    struct Case {
        int stored, level;
    };
    const int last = 6; // the authored list has seven goals
    for (Case c : {Case{-5, 0}, Case{0, 0}, Case{3, 3}, Case{last, last}, Case{99, last}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        GameSession session;
        session.settings().setInt("current2048", c.stored);
        startBoardLevel(session);
        session.step();
        Board* b = session.engine().scene().findComponent<Board>();
        ASSERT_TRUE(b);
        ASSERT_EQ(int(b->goal.size()), last + 1);
        EXPECT_EQ(b->currentLevel, c.level);
        EXPECT_EQ(b->goalImage->sprite, b->appIcons[std::size_t(b->goal[std::size_t(c.level)])]);
    }
}

// A side is bounded by validate, and a board past the bound is refused at start instead
// of overflowing its cell count.
TEST_F(BoardTest, BoardSidesAreBoundedByValidateAndAnOversizedBoardIsNotBuilt) {
    const TypeInfo& type = *game.engine().registry().find("Board");
    struct Case {
        int row, col;
        bool valid;
    };
    for (Case c : {Case{4, 4, true}, Case{16, 2, true}, Case{1, 4, false}, Case{17, 4, false},
                   Case{4, 50000, false}, Case{50000, 50000, false}}) {
        SCOPED_TRACE(std::to_string(c.row) + " x " + std::to_string(c.col));
        Board b;
        b.row = c.row;
        b.col = c.col;
        std::vector<std::string> problems;
        type.check(&b, problems);
        bool sides = false;
        for (const auto& p : problems)
            sides = sides || p.find("\"row\" and \"col\" must be 2..16") != std::string::npos;
        EXPECT_EQ(sides, !c.valid);
    }
    open([](Board& b) { b.row = b.col = 50000; });
    EXPECT_TRUE(board->nodeData.empty());
    EXPECT_TRUE(board->realNodeList.empty());
    game.step(5);
    EXPECT_FALSE(board->lost) << "no board is no outcome";
}

TEST_F(BoardTest, AStuckFullBoardLosesOnceOnTheNextSwipe) {
    open();
    std::vector<std::array<int, 3>> checker;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            checker.push_back({x, y, (x + y) % 2 ? 2 : 4});
    lay(checker);
    game.engine().journal().clear();
    EXPECT_FALSE(board->lost) << "full and stuck, but no swipe yet";
    drag(0, 200);
    EXPECT_TRUE(board->lost);
    drag(200, 0);
    drag(0, -200);
    game.step(30);
    EXPECT_EQ(journalCount(game, "haptic", "failure"), 1);
    EXPECT_EQ(journalCount(game, "publisher", "levelFailed"), 0);
    EXPECT_EQ(game.storedInt("currentLevelText"), 1) << "the loss counts the level";
    EXPECT_EQ(game.storedInt("current2048"), 0);
    EXPECT_TRUE(game.run("get " + level + "/UI/LostScreen")["object"]["activeInHierarchy"]);
    EXPECT_FALSE(board->won);
}

TEST_F(BoardTest, SkipButtonShowsOnTheFirstFrameWithNoTimeLeftUnlessWon) {
    struct Case {
        std::vector<int> goal;
        bool shown;
    };
    for (const Case& c : {Case{{6}, true}, Case{{0}, false}}) {
        GameSession session;
        startBoardLevel(session);
        Board* b = session.engine().scene().findComponent<Board>();
        ASSERT_TRUE(b);
        b->TimerLeft = 0;
        b->goal = c.goal; // goal 0: the first 2 placed wins (seed 1 places one)
        session.step();
        EXPECT_TRUE(b->once);
        EXPECT_EQ(b->skipButton->activeSelf(), c.shown);
    }
}

TEST_F(BoardTest, SwipesComeFromTouchesAndAreIgnoredWhileTilesMove) {
    open();
    lay({{0, 0, 2}, {0, 3, 8}});
    // a mouse drag alone swipes nothing
    game.run("pointer down 540 900");
    game.step();
    game.run("pointer move 900 900");
    game.step();
    game.run("pointer up 900 900");
    game.step(10);
    EXPECT_EQ(at(0, 0), 2);
    EXPECT_EQ(tileCount(), 2);
    // one finger to the right: the tiles slide; a second swipe during the slide is lost
    game.run("touch began 0 100 900");
    game.step();
    game.run("touch moved 0 160 900");
    game.step();
    EXPECT_EQ(board->state, Board::State::PROCESSING);
    EXPECT_EQ(at(3, 0), 2);
    game.run("touch moved 0 160 700");
    game.step();
    game.run("touch ended 0 160 700");
    game.step();
    settle();
    game.step(10);
    EXPECT_EQ(at(3, 0), 2) << "the downward move during the slide was not queued";
    EXPECT_EQ(at(3, 3), 8);
    EXPECT_EQ(tileCount(), 3);
}

/// The slide-merge rule as the player learns it: every tile slides as far as it goes in
/// `dir`, two equal tiles that meet merge once. Values by cell, y * 4 + x, 0 empty.
std::vector<int> slid(std::vector<int> v, Dir dir) {
    for (int line = 0; line < 4; ++line) {
        auto cell = [&](int i) -> int& {
            const Vec2i c = alongMove(dir, 3 - i, line); // i = 0 at the destination edge
            return v[std::size_t(c.y * 4 + c.x)];
        };
        std::vector<int> packed;
        for (int i = 0; i < 4; ++i)
            if (cell(i)) packed.push_back(cell(i));
        std::vector<int> merged;
        for (std::size_t i = 0; i < packed.size(); ++i)
            if (i + 1 < packed.size() && packed[i] == packed[i + 1]) {
                merged.push_back(packed[i] * 2);
                ++i;
            } else {
                merged.push_back(packed[i]);
            }
        for (int i = 0; i < 4; ++i)
            cell(i) = i < int(merged.size()) ? merged[std::size_t(i)] : 0;
    }
    return v;
}

void touch(GameSession& game, const char* phase, float x, float y) {
    game.run(std::string("touch ") + phase + " 0 " + std::to_string(x) + " " + std::to_string(y));
    game.step();
}

TEST_F(BoardTest, ASwipeBegunDuringTheSlideIsMeasuredFromItsOwnPress) {
    open();
    lay({{0, 0, 2}, {1, 0, 4}, {0, 3, 8}, {2, 2, 2}});
    // the first swipe goes right and ends far right, high up
    touch(game, "began", 300, 1200);
    touch(game, "moved", 420, 1200);
    ASSERT_EQ(board->state, Board::State::PROCESSING);
    touch(game, "ended", 420, 1200);
    // the second is pressed low and left while the tiles still slide, and goes up
    touch(game, "began", 500, 700);
    ASSERT_EQ(board->state, Board::State::PROCESSING) << "the press must come during the slide";
    touch(game, "moved", 500, 760);
    settle(); // the slide ends with the finger still down; the new tile is placed
    const std::vector<int> before = board->values;
    touch(game, "ended", 500, 760);
    EXPECT_EQ(board->values, slid(before, Dir::UP))
        << "the lift is measured from its own press, not from where the first swipe ended";
}

TEST_F(BoardTest, AFingerOnTheSettingsPanelDoesNotReachTheBoard) {
    open();
    lay({{0, 0, 2}, {0, 3, 8}});
    game.run("tap /Canvas/TopBar/SettingsButton");
    game.step(30);
    ASSERT_TRUE(game.engine().scene().findByPath("/Overlay/Settings")->activeInHierarchy());
    const std::vector<int> before = board->values;
    drag(300, 0); // over the open panel
    game.step(10);
    EXPECT_EQ(board->values, before);
    game.run("tap /Overlay/Settings/Card/Close");
    game.step(30);
    ASSERT_FALSE(game.engine().scene().findByPath("/Overlay/Settings")->activeInHierarchy());
    drag(300, 0);
    EXPECT_EQ(board->values, slid(before, Dir::RIGHT)) << "with the panel closed, a swipe moves";
}

} // namespace
} // namespace pp::test

namespace pp::test {
namespace {

// Eight merges in one swipe are one sound event: the audio service lets two copies through.
TEST_F(BoardTest, EightMergesInOneSwipeAreHeardTwice) {
    open();
    std::vector<std::array<int, 3>> tiles;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            tiles.push_back({x, y, 2});
    lay(tiles);
    game.run("journal clear");
    drag(300, 0);
    settle();
    EXPECT_EQ(tileCount(), 9); // eight merged pairs and the new tile
    EXPECT_EQ(journalCount(game, "sound", "merge"), 2);
}

} // namespace
} // namespace pp::test
