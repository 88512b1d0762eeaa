// Tic-tac-toe against the phone: the player marks "X" by tapping free cells of a 3 x 3 grid,
// the phone answers "O" on a free cell drawn at random after a short thinking pause. A line
// of the player's wins the level (+10), a full grid without a line is a smaller win (+5),
// a line of the phone's loses it (-10, the publisher hears of the failure). No level key,
// no variants beyond who plays first; the rewarded skip keeps no key for it.
//
// GameStateController holds the grid and the turn; one TileController per cell (its Button
// calls UpdateTile). Cells are numbered row by row; `tileList` and `buttons` list them in
// that order. The line test reads the cells' labels.
//
// One outcome per load: once a line or the ninth mark has decided the game, presses do
// nothing. RestartGame clears the grid, the decided state, both result screens and the
// phone's pending move; a game played after it shows its result screen, but the level's
// outcome (GameManager's Win, the followers, the failure report) is counted only once.
//
// Content rules (validate): nine cells in both lists; `whoPlaysFirst` "X" or "O" (the phone
// opens at once when it is "O"; anything else would leave nobody to move).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class TextLabel;
class TileController;

class GameStateController final : public Component {
public:
    static constexpr int kCells = 9;
    /// The winning lines in the order they are tested: rows, columns, the two diagonals.
    static constexpr std::array<std::array<int, 3>, 8> kLines{
        {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 3, 6}, {1, 4, 7}, {2, 5, 8}, {0, 4, 8}, {2, 4, 6}}};

    // ---- authored ----
    std::vector<Ref<TextLabel>> tileList; // the cells' labels, cells 0 to 8
    std::vector<Ref<GameObject>> buttons; // the free cells (authored: all nine, in order)
    SpriteRef tilePlayerX, tilePlayerO, tileEmpty;
    Ref<GameObject> endGameState;         // the result screen of a win
    Ref<GameObject> drawGameState;        // the result screen of a draw (none: endGameState)
    Ref<GameObject> looseGame;            // the lost screen
    Ref<GameObject> thinking;             // shown while the phone thinks (none: nothing shown)
    std::string whoPlaysFirst = "X";      // "X": the player opens; "O": the phone does
    float thinkTime = 0.25f;              // seconds of game time before the phone's mark
    SoundRef markSound{"tictactoe_mark"}; // a mark placed, either side's
    // ---- runtime ----
    std::string playerTurn;      // "X" (the player) or "O" (the phone)
    int moveCount = 0;           // marks placed so far
    bool decided = false;        // a line or the ninth mark has decided this game
    std::string result;          // "X", "O", "D" once decided, else ""
    bool outcomeCounted = false; // the level's outcome has been counted in this load

    void started() override;

    // ---- entries ----
    void EndTurn();
    void ChangeTurn();
    /// The picture for `playerTurn`.
    SpriteRef GetPlayerSprite() const;
    std::string GetPlayersTurn() const { return playerTurn; }
    void ToggleButtonState(bool state);
    /// Clears the grid for a new game (see the header).
    void RestartGame();

    /// Whether a press on a cell is taken now: the player's turn of an undecided game.
    bool takesPress() const { return playerTurn == "X" && !decided; }
    /// The line `mark` holds on the labels now, as an index into kLines, or -1.
    int lineOf(const std::string& mark) const;
    /// The cell's place in `tileList`, or -1.
    int cellOf(const TileController& tile) const;
    /// Takes `tile` off the free list (UpdateTile's last step).
    void markUsed(const TileController& tile);

    static void describe(Describe<GameStateController>& d);

private:
    Sequence botTurn();
    Sequence GameOver(std::string winningPlayer);
    SequenceHandle botMove_, ending_;
    bool botPending_ = false, endingPending_ = false;
};

class TileController final : public Component {
public:
    // ---- authored ----
    Ref<GameStateController> gameController;
    Ref<GameObject> interactiveButton; // the cell's Button and UiImage
    Ref<TextLabel> internalText;       // the cell's label, one entry of tileList

    /// The cell's Button: marks it for the player when the press is taken.
    void Press();
    /// Marks this cell for the controller's `playerTurn`.
    void UpdateTile();
    /// Clears the cell: no label, the empty picture, interactable.
    void ResetTile();

    static void describe(Describe<TileController>& d);
};

} // namespace pp
