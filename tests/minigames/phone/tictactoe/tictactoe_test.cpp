// Tic-tac-toe's rules on a bare grid: the ninth mark's line wins, presses during the phone's
// pause and after a result do nothing, a restart clears the decided game and cancels the
// phone's pending move while the level keeps one outcome, the phone opens when it plays
// first, and the validator refuses who-plays-first values that would stall the game.
#include <gtest/gtest.h>

#include "minigames/phone/tictactoe/tictactoe.h"
#include "platform/content/content.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/text_label.h"
#include "support/game_engine.h"
#include "support/temp_dir.h"

namespace pp::test {
namespace {

std::string gridObject(const std::string& name, const std::string& first) {
    std::string cells, labels, buttons;
    for (int i = 0; i < 9; ++i) {
        const std::string cell = name + "/C" + std::to_string(i);
        cells += std::string(i ? "," : "") + R"({"name": "C)" + std::to_string(i) +
                 R"(", "components": [{"type": "UiRect"}, {"type": "UiImage"},
                   {"type": "Button", "onClick": [{"object": ")" +
                 cell + R"(", "component": "TileController", "entry": "Press"}]},
                   {"type": "TileController", "gameController": ")" +
                 name + R"(", "interactiveButton": ")" + cell + R"(", "internalText": ")" + cell +
                 R"(/L"}],
                   "children": [{"name": "L", "components": [{"type": "UiRect"},
                                                              {"type": "TextLabel"}]}]})";
        labels += std::string(i ? "," : "") + "\"" + cell + "/L\"";
        buttons += std::string(i ? "," : "") + "\"" + cell + "\"";
    }
    return R"({"name": ")" + name + R"(", "components": [{"type": "UiCanvas"},
        {"type": "GameStateController", "tileList": [)" +
           labels + R"(], "buttons": [)" + buttons + R"(], "whoPlaysFirst": ")" + first +
           R"(", "endGameState": ")" + name + R"(/Win", "drawGameState": ")" + name +
           R"(/Draw", "looseGame": ")" + name +
           R"(/Lost"}],
      "children": [{"name": "Win", "active": false}, {"name": "Draw", "active": false},
                   {"name": "Lost", "active": false}, )" +
           cells + "]}";
}

class TicTacToeRules : public ::testing::Test {
protected:
    TempDir content, data;
    std::unique_ptr<Engine> engine;
    GameStateController* game = nullptr;

    void boot(const std::string& first = "X", std::uint64_t seed = 2) {
        content.write("scenes/T.json", R"({"objects": [)" + gridObject("G", first) + "]}");
        engine = makeGameEngine(content.path(), data.path(), seed);
        ASSERT_TRUE(engine->loadSceneNow("T"));
        frames(1);
        game = engine->scene().findComponent<GameStateController>();
        ASSERT_NE(game, nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->runFrame(1.f / 60);
    }
    GameObject& cell(int i) { return *engine->scene().findByPath("G/C" + std::to_string(i)); }
    void press(int i) { cell(i).getComponent<Button>()->click(); }
    std::string mark(int i) {
        return engine->scene()
            .findByPath("G/C" + std::to_string(i) + "/L")
            ->getComponent<TextLabel>()
            ->text;
    }
    bool shown(const char* screen) {
        return engine->scene().findByPath(std::string("G/") + screen)->activeSelf();
    }
    /// Writes a grid ("XO X..." one character a cell, ' ' free) as if played, X to move.
    void lay(const std::string& grid) {
        for (int i = 0; i < 9; ++i)
            if (grid[std::size_t(i)] != ' ') {
                cell(i).getComponent<TileController>()->internalText->text = grid.substr(i, 1);
                game->markUsed(*cell(i).getComponent<TileController>());
                game->moveCount += 1;
            }
    }
    int failures() { return journalCount(engine->journal(), "publisher", "levelFailed"); }
};

TEST_F(TicTacToeRules, ALineMadeByTheNinthMarkWinsRatherThanDraws) {
    boot();
    lay("XOXOXOOX ");
    press(8);
    EXPECT_EQ(game->result, "X");
    frames(70); // 1 s of real time
    EXPECT_TRUE(shown("Win"));
    EXPECT_FALSE(shown("Draw"));
}

TEST_F(TicTacToeRules, PressesDuringThePhonesPauseAndAfterTheResultDoNothing) {
    boot();
    press(4);
    EXPECT_EQ(mark(4), "X");
    EXPECT_EQ(game->playerTurn, "O");
    press(0); // the phone is thinking
    press(4); // and a used cell
    EXPECT_EQ(mark(0), "");
    EXPECT_EQ(game->moveCount, 1);
    frames(20); // the phone's 0.25 s
    EXPECT_EQ(game->moveCount, 2);
    EXPECT_EQ(game->playerTurn, "X");
    // a decided game takes no press
    boot();
    lay("XX OO    ");
    press(2);
    ASSERT_TRUE(game->decided);
    press(5);
    EXPECT_EQ(mark(5), "");
    frames(90);
    EXPECT_EQ(game->moveCount, 5);
}

TEST_F(TicTacToeRules, ARestartClearsTheDecidedGameAndCancelsThePhonesPendingMove) {
    boot();
    // the phone completes its line: lost
    lay("XX OO X  ");
    game->playerTurn = "O";
    cell(5).getComponent<TileController>()->UpdateTile();
    ASSERT_EQ(game->result, "O");
    frames(70);
    ASSERT_TRUE(shown("Lost"));
    EXPECT_EQ(failures(), 1);
    game->RestartGame();
    EXPECT_FALSE(game->decided);
    EXPECT_FALSE(shown("Lost"));
    EXPECT_EQ(game->playerTurn, "X");
    EXPECT_EQ(game->buttons.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(mark(i), "") << i;
    // a press starts the phone's pause; a restart then cancels its move
    press(0);
    game->RestartGame();
    frames(60);
    int marks = 0;
    for (int i = 0; i < 9; ++i)
        marks += mark(i).empty() ? 0 : 1;
    EXPECT_EQ(marks, 0) << "the cancelled move marked nothing";
    EXPECT_EQ(game->playerTurn, "X");
    // a second loss shows its screen but the level's outcome was counted once
    lay("XX OO X  ");
    game->playerTurn = "O";
    cell(5).getComponent<TileController>()->UpdateTile();
    frames(70);
    EXPECT_TRUE(shown("Lost"));
    EXPECT_EQ(failures(), 1);
}

TEST_F(TicTacToeRules, ARestartDuringThePhonesOpeningPauseStartsItsPauseAfresh) {
    boot("O");
    frames(10); // 0.17 s of the phone's 0.25 s
    game->RestartGame();
    frames(6); // the cancelled move would have fallen due here
    EXPECT_EQ(game->moveCount, 0) << "the old game's move is gone";
    frames(12);
    EXPECT_EQ(game->moveCount, 1) << "one move, the new game's";
    EXPECT_EQ(game->playerTurn, "X");
}

TEST_F(TicTacToeRules, ThePhoneOpensWhenItPlaysFirst) {
    boot("O");
    EXPECT_EQ(game->playerTurn, "O");
    press(0);
    EXPECT_EQ(game->moveCount, 0) << "the player waits for the phone";
    frames(20);
    EXPECT_EQ(game->moveCount, 1);
    EXPECT_EQ(game->playerTurn, "X");
}

TEST_F(TicTacToeRules, TheValidatorRefusesWhoPlaysFirstValuesThatWouldStall) {
    for (const char* bad : {"", "x", "D", "XO"}) {
        SCOPED_TRACE(std::string("\"") + bad + "\"");
        content.write("levels/tictactoe/bad.json", gridObject("Bad", bad));
        boot();
        std::string all;
        for (auto& e : engine->content().validateAll())
            all += e.text() + "\n";
        EXPECT_NE(all.find("bad.json: at /components/1/whoPlaysFirst: GameStateController: "
                           "\"whoPlaysFirst\" is \"" +
                           std::string(bad) + "\""),
                  std::string::npos)
            << all;
        EXPECT_EQ(all.find("T.json"), std::string::npos) << all;
    }
}

} // namespace
} // namespace pp::test
