/*
 * Runs a turn-based game on a 3 x 3 grid between the player and a phone opponent that picks cells
 * at random. A mark enters through UpdateTile, whether from a press or from botTurn; it writes the
 * label and hands over to EndTurn, which either starts GameOver or passes the turn on. The labels
 * are the only record of the grid, so a label has to be written before EndTurn tests for a line.
 * Two sequences can be waiting, the phone's move and the ending, and a pending flag for each tells
 * RestartGame what to stop.
 */
#include "minigames/phone/tictactoe/tictactoe.h"

#include <algorithm>

#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/random/random.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"

namespace pp {

namespace {
constexpr float kWinWait = 1.f; // seconds of real time before a result's screen
constexpr float kDrawWait = 0.5f;
// Only the draw's amount is set here; the win and loss amounts come from the shared rules.
constexpr int kFollowersForDraw = 5;
constexpr float kPopSeconds = 0.25f;
} // namespace

// ---------------------------------------------------------------------------------------
// GameStateController

void GameStateController::describe(Describe<GameStateController>& d) {
    d.type("GameStateController")
        .authored("tileList", &GameStateController::tileList)
        .authored("buttons", &GameStateController::buttons)
        .authored("tilePlayerX", &GameStateController::tilePlayerX)
        .authored("tilePlayerO", &GameStateController::tilePlayerO)
        .authored("tileEmpty", &GameStateController::tileEmpty)
        .authored("endGameState", &GameStateController::endGameState)
        .authored("drawGameState", &GameStateController::drawGameState)
        .authored("looseGame", &GameStateController::looseGame)
        .authored("thinking", &GameStateController::thinking)
        .authored("whoPlaysFirst", &GameStateController::whoPlaysFirst)
        .authored("thinkTime", &GameStateController::thinkTime)
        .authored("markSound", &GameStateController::markSound)
        .runtime("playerTurn", &GameStateController::playerTurn)
        .runtime("moveCount", &GameStateController::moveCount)
        .runtime("decided", &GameStateController::decided)
        .runtime("result", &GameStateController::result)
        .runtime("outcomeCounted", &GameStateController::outcomeCounted)
        .entry("EndTurn", &GameStateController::EndTurn)
        .entry("ChangeTurn", &GameStateController::ChangeTurn)
        .entry("ToggleButtonState", &GameStateController::ToggleButtonState)
        .entry("RestartGame", &GameStateController::RestartGame)
        .check([](const GameStateController& g, std::vector<std::string>& problems) {
            if (g.tileList.size() != std::size_t(kCells))
                problems.push_back("\"tileList\" holds " + std::to_string(g.tileList.size()) +
                                   " labels: the grid has nine cells");
            for (std::size_t i = 0; i < g.tileList.size(); ++i)
                if (!g.tileList[i])
                    problems.push_back("\"tileList\" entry " + std::to_string(i) +
                                       " names no label");
            if (g.buttons.size() != std::size_t(kCells))
                problems.push_back("\"buttons\" holds " + std::to_string(g.buttons.size()) +
                                   " cells: the grid has nine cells");
            // The component is required on the listed object itself: botTurn skips an entry
            // without one, so the phone could never choose that cell.
            for (std::size_t i = 0; i < g.buttons.size(); ++i)
                if (!g.buttons[i] || !g.buttons[i]->getComponent<TileController>())
                    problems.push_back("\"buttons\" entry " + std::to_string(i) +
                                       " is not a cell with a TileController");
            if (g.whoPlaysFirst != "X" && g.whoPlaysFirst != "O")
                problems.push_back("\"whoPlaysFirst\" is \"" + g.whoPlaysFirst +
                                   "\": \"X\" (the player) or \"O\" (the phone), or nobody "
                                   "would ever move");
            if (g.thinkTime < 0) problems.push_back("\"thinkTime\" is negative");
            // The win screen is required while the draw screen is not, because a draw without its
            // own screen falls back to this one.
            if (!g.endGameState) problems.push_back("\"endGameState\" names no object");
            if (!g.looseGame) problems.push_back("\"looseGame\" names no object");
        });
}

// The turn is set before the phone's move is started, since botTurn gives up after its wait unless
// the turn is "O".
void GameStateController::started() {
    playerTurn = whoPlaysFirst;
    if (whoPlaysFirst != "X" && whoPlaysFirst != "O") {
        // a content fault the validator reports: the player opens rather than nobody
        engine().log().line("GameStateController \"" + object().path() + "\": whoPlaysFirst \"" +
                            whoPlaysFirst + "\" is neither X nor O; the player opens");
        playerTurn = "X";
    }
    if (playerTurn == "O") {
        botPending_ = true;
        botMove_ = startSequence(botTurn());
    }
}

int GameStateController::lineOf(const std::string& mark) const {
    // An empty mark is refused because it would equal the empty labels of a fresh grid and report
    // row 0 as won. A short label list is refused because kLines indexes up to cell 8.
    if (tileList.size() < std::size_t(kCells) || mark.empty()) return -1;
    // The first complete line is returned. With "X" on cells 2, 4 and 6 and on no other line, the
    // first seven entries fail and the result is 7.
    for (std::size_t l = 0; l < kLines.size(); ++l) {
        bool all = true;
        for (int cell : kLines[l]) {
            const TextLabel* label = tileList[std::size_t(cell)].get();
            if (!label || label->text != mark) all = false;
        }
        if (all) return int(l);
    }
    return -1;
}

// A cell is identified by its label, not by its button. Null entries are skipped, so a tile
// without a label gives -1 and does not match an empty slot.
int GameStateController::cellOf(const TileController& tile) const {
    for (std::size_t i = 0; i < tileList.size(); ++i)
        if (tileList[i] && tileList[i].get() == tile.internalText.get()) return int(i);
    return -1;
}

// Matches by object address, so the list has to hold the objects that carry the TileController, as
// RestartGame rebuilds it.
void GameStateController::markUsed(const TileController& tile) {
    std::erase_if(buttons, [&](const Ref<GameObject>& b) { return b.get() == &tile.object(); });
}

void GameStateController::EndTurn() {
    moveCount += 1;
    // The line test comes before the full-grid test, so a ninth mark that completes a line wins
    // and is not a draw. It also comes before ChangeTurn, while playerTurn still names the side
    // that has just marked.
    if (lineOf(playerTurn) >= 0) {
        decided = true;
        result = playerTurn;
        endingPending_ = true;
        ending_ = startSequence(GameOver(playerTurn));
        return;
    }
    // After the eighth mark 8 < 9 passes the turn on; after the ninth the test fails and the game
    // is drawn.
    if (moveCount < kCells) {
        ChangeTurn();
        return;
    }
    decided = true;
    result = "D";
    endingPending_ = true;
    ending_ = startSequence(GameOver("D"));
}

void GameStateController::ChangeTurn() {
    playerTurn = playerTurn == "X" ? "O" : "X";
    if (playerTurn == "O") {
        botPending_ = true;
        botMove_ = startSequence(botTurn());
    }
}

SpriteRef GameStateController::GetPlayerSprite() const {
    return playerTurn == "X" ? tilePlayerX : tilePlayerO;
}

// Switches the button of every listed cell, marked ones included. A marked cell still takes no
// second mark, because Press and UpdateTile both refuse a filled label.
void GameStateController::ToggleButtonState(bool state) {
    for (const Ref<TextLabel>& label : tileList) {
        if (!label) continue;
        // the cell's button is the label's object or one above it
        for (GameObject* o = &label->object(); o; o = o->parent())
            if (auto* tile = o->getComponent<TileController>()) {
                if (tile->interactiveButton)
                    if (auto* b = tile->interactiveButton->getComponent<Button>())
                        b->interactable = state;
                break;
            }
    }
}

void GameStateController::RestartGame() {
    // the phone's pending move and a result still to show belong to the old game
    if (botPending_) stopSequence(botMove_);
    // A pending ending has to be stopped, or its closing step would put the old game's result
    // screen over the new grid.
    if (endingPending_) stopSequence(ending_);
    botPending_ = endingPending_ = false;
    moveCount = 0;
    decided = false;
    result.clear();
    // botTurn hides this after its wait, so once it has been stopped the hiding has to be done
    // here.
    if (thinking) thinking->setActive(false);
    if (endGameState) endGameState->setActive(false);
    if (drawGameState) drawGameState->setActive(false);
    if (looseGame) looseGame->setActive(false);
    // every cell free again, in cell order
    buttons.clear();
    // The free list shrinks with each mark, so it is rebuilt from the labels, which stay complete.
    // The climb stops at the nearest object with a TileController.
    for (const Ref<TextLabel>& label : tileList) {
        if (!label) continue;
        for (GameObject* o = &label->object(); o; o = o->parent())
            if (auto* tile = o->getComponent<TileController>()) {
                tile->ResetTile();
                buttons.push_back(Ref<GameObject>(o));
                break;
            }
    }
    ToggleButtonState(true);
    // Anything but "O" lets the player open, the same fallback as in started().
    playerTurn = whoPlaysFirst == "O" ? "O" : "X";
    if (playerTurn == "O") {
        botPending_ = true;
        botMove_ = startSequence(botTurn());
    }
}

Sequence GameStateController::botTurn() {
    if (thinking) thinking->setActive(true);
    co_await waitSeconds(thinkTime);
    // Cleared as soon as the wait is over, so RestartGame stops only a move that is still waiting.
    botPending_ = false;
    if (thinking) thinking->setActive(false);
    // The game may have been decided or the turn changed during the wait, so both are checked
    // again before marking.
    if (decided || playerTurn != "O") co_return;
    // Gathered after the wait because UpdateTile takes the player's cell off the list only after
    // EndTurn has started this sequence.
    std::vector<TileController*> free;
    for (const Ref<GameObject>& b : buttons)
        if (b)
            if (auto* tile = b->getComponent<TileController>()) free.push_back(tile);
    if (free.empty()) co_return;
    const int pick = engine().random().range(0, int(free.size()));
    free[std::size_t(pick)]->UpdateTile();
}

Sequence GameStateController::GameOver(std::string winningPlayer) {
    Engine& e = engine();
    OutcomeSteps steps;
    steps.realTime = true;
    steps.firstWait = winningPlayer == "D" ? kDrawWait : kWinWait;
    // The outcome is applied here, after the wait. Haptics and the result screen come with every
    // game, while Win, the failure report and the follower change depend on `count`.
    steps.closing = [this, winningPlayer] {
        endingPending_ = false;
        Engine& en = engine();
        // Read before the flag is set. RestartGame leaves outcomeCounted alone, so a loss followed
        // by a won replay shows the win screen but changes no followers.
        const bool count = !outcomeCounted; // one outcome per load, restarts or not
        outcomeCounted = true;
        if (winningPlayer == "O") {
            if (count) notifyLevelFailed(en);
            en.services().haptics->failure();
            if (looseGame) looseGame->setActive(true);
            if (count) startFollowerChange(*this, rules::kFollowersForLoss);
            return;
        }
        en.services().haptics->success();
        GameManager* gm = GameManager::live(en);
        if (gm) gm->playConfetti();
        // A draw takes this path too: it counts as a win for the level and differs only in its
        // wait, screen and follower amount.
        if (gm && count) gm->Win();
        GameObject* screen =
            winningPlayer == "D" && drawGameState ? drawGameState.get() : endGameState.get();
        if (screen) screen->setActive(true);
        if (count)
            startFollowerChange(*this,
                                winningPlayer == "D" ? kFollowersForDraw : rules::kFollowersForWin);
    };
    co_await outcomeSequence(e, std::move(steps));
}

// ---------------------------------------------------------------------------------------
// TileController

void TileController::describe(Describe<TileController>& d) {
    d.type("TileController")
        .authored("gameController", &TileController::gameController)
        .authored("interactiveButton", &TileController::interactiveButton)
        .authored("internalText", &TileController::internalText)
        .entry("Press", &TileController::Press)
        .entry("UpdateTile", &TileController::UpdateTile)
        .entry("ResetTile", &TileController::ResetTile)
        .check([](const TileController& t, std::vector<std::string>& problems) {
            if (!t.gameController) problems.push_back("\"gameController\" names no controller");
            if (!t.internalText) problems.push_back("\"internalText\" names no label");
        });
}

void TileController::Press() {
    GameStateController* game = gameController.get();
    // The turn is checked here and not in UpdateTile, because the phone marks its cells through
    // UpdateTile as well.
    if (!game || !game->takesPress()) return;
    if (!internalText || !internalText->text.empty()) return; // a used cell
    UpdateTile();
}

void TileController::UpdateTile() {
    GameStateController* game = gameController.get();
    if (!game || !internalText || !internalText->text.empty()) return;
    Engine& e = engine();
    // Label and picture both depend on playerTurn, so they are set before EndTurn, which may
    // switch it to the other side.
    internalText->text = game->playerTurn;
    if (interactiveButton) {
        if (auto* image = interactiveButton->getComponent<UiImage>())
            image->sprite = game->GetPlayerSprite();
        if (auto* b = interactiveButton->getComponent<Button>()) b->interactable = false;
        // the mark pops in
        e.tweens()
            .scale(*interactiveButton, {1, 1, 1}, kPopSeconds)
            .from({0.6f, 0.6f, 1})
            .ease(Ease::OutBack);
    }
    e.services().playSound(game->markSound);
    // The cell is held through a Ref across EndTurn and tested again before its members are used.
    Ref<TileController> self(this);
    game->EndTurn();
    if (self && gameController) gameController->markUsed(*this);
}

void TileController::ResetTile() {
    if (internalText) internalText->text.clear();
    if (!interactiveButton) return;
    // The empty picture belongs to the controller, so without one the old picture stays while the
    // label and button are still reset.
    if (gameController)
        if (auto* image = interactiveButton->getComponent<UiImage>())
            image->sprite = gameController->tileEmpty;
    if (auto* b = interactiveButton->getComponent<Button>()) b->interactable = true;
    interactiveButton->setLocalScale({1, 1, 1});
}

} // namespace pp
