// Board: the number-merging mini-game on the phone's screen. A grid of `row` x `col` cells
// holds tiles of value 2, 4, 8, ... drawn as app icons (value 2^(k+1) shows appIcons[k]).
// A swipe slides every tile as far as it goes; two equal tiles that meet merge into one of
// double value, once per tile per swipe; each swipe that changed something adds one tile of
// 2 or 4 on a random empty cell. Showing the goal icon of the board level wins; a full board
// that no swipe can change loses (the loss still counts the level as passed, so the lost
// screen's retry steps it back with the level flow's TryAgain).
//
// Level key "current2048": the index into `goal`, brought into the list when read (below 0
// reads as 0, past the end as the last goal, which repeats for every later visit).
//
// Ownership: the Board owns its cells (`nodeData`, in creation order, y from 0 and x from 0
// within a row) and lists its live tiles (`realNodeList`, copies of `nodePrefab` under
// `realNodeRect`, which must share the cells' coordinate frame). The model is updated at
// once during a swipe; the tiles catch up by animation, during which swipes are ignored
// (never queued). One outcome per level: after the win or the loss, input decides nothing.
//
// Input: touches only, through the shared swipe scheme (swipe.h), read every frame; a
// swipe acts in WAIT while neither won nor lost (its gate), measured from its own press
// even when that press came during a slide. Units: canvas units for positions, seconds
// of game time.
#pragma once

#include <optional>
#include <vector>

#include "minigames/grid/board/node.h"
#include "minigames/grid/swipe.h"
#include "platform/content/asset_refs.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class NodeObject;
class UiImage;

class Board final : public Component, public SwipeFields {
public:
    enum class State { WAIT = 0, PROCESSING = 1, END = 2 };
    using Direction = Node::Direction;

    /// Cells along a side: `validate` asks for 2..kMaxSide; a board outside it is not built.
    static constexpr int kMaxSide = 16;

    // ---- authored ----
    int row = 4; // cells along x, 2..kMaxSide
    int col = 4; // cells along y, 2..kMaxSide
    Ref<GameObject> emptyNodePrefab;
    Ref<GameObject> emptyNodeRect; // parent of the cells; its layout group places them
    Ref<GameObject> nodePrefab;    // a tile, with a NodeObject and a UiImage
    Ref<GameObject> realNodeRect;  // parent of the tiles
    std::vector<int> goal;         // per board level, the icon index to reach
    Ref<UiImage> goalImage;
    std::vector<SpriteRef> appIcons;
    Ref<GameObject> winscreen;
    Ref<GameObject> LoosePanel;
    Ref<GameObject> skipButton;
    float TimerLeft = 30;
    SoundRef mergeSound{"merge"}; // each merge of two tiles (the audio service caps copies)
    // ---- runtime ----
    int currentLevel = 0;
    State state = State::WAIT;
    bool won = false;
    bool lost = false; // the loss was reported (once per level)
    bool once = false; // the skip timer has fired
    std::vector<Node> nodeData;
    std::vector<Ref<NodeObject>> realNodeList;
    std::vector<int> values; // the model's values in nodeData order, 0 = empty (console)

    void started() override;
    void frame() override;

    // ---- swipe handlers (swipe.h) ----
    void OnSwipeUp();
    void OnSwipeDown();
    void OnSwipeLeft();
    void OnSwipeRight();

    void CreateBoard();
    void CreateRandom();
    /// Places a new tile of 2 or 4 on (x, y) unless a tile stands there; `value` forces
    /// the value (an authored start, tests).
    void CreateBlock(int x, int y, std::optional<int> value = {});
    void MoveTo(Direction dir);
    void Move(Node& from, Node& to);
    void Combine(Node& from, Node& to);
    void UpdateState();
    bool IsGameOver() const;

    void win();
    void OnGameOver();
    /// The skip button: the level counts, then the scene reloads ("current2048" stays).
    void skip();

    /// The cell at (x, y), or nullptr outside the board.
    Node* node(Vec2i at);
    const Node* node(Vec2i at) const;
    /// The icon index of the current goal, or -1 without a goal list.
    int goalIndex() const;
    /// The icon for index k, or an empty sprite past the list (logged once).
    SpriteRef icon(int k);

    static void describe(Describe<Board>& d);

private:
    Sequence winC();
    Sequence lossSequence();
    void refreshValues();
    bool iconWarned_ = false;
};

/// The state by name; its number (WAIT 0, PROCESSING 1, END 2), the older form, still reads.
template <> struct EnumNames<Board::State> {
    static constexpr std::string_view what = "a board state";
    static constexpr bool readsIndex = true;
    static constexpr std::array choices{
        EnumChoice<Board::State>{Board::State::WAIT, "wait"},
        EnumChoice<Board::State>{Board::State::PROCESSING, "processing"},
        EnumChoice<Board::State>{Board::State::END, "end"}};
};

} // namespace pp
