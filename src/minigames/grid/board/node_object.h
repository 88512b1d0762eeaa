// NodeObject: the tile on the number-merging board, one per live tile, made by the Board
// from its tile template under the tiles' container. It shows its value as an app icon and
// catches up with the board's model by animation: a slide to its target cell, and for a
// merge a punch of the tile it merged into, after which it is removed by the Board.
//
// The Board owns the model (Node) and the list of tiles; a tile keeps cell coordinates only
// (`from`, `target`), looked up through its board, never pointers into the board's lists.
// `ps` is the spark burst played when this tile shows the goal icon: an interface object
// (rays that grow and fade), since tiles live on a canvas above the world's particles.
#pragma once

#include <optional>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class Board;
class Node;
class UiImage;

class NodeObject final : public Component {
public:
    // ---- authored (on the tile template) ----
    Ref<UiImage> blockImage; // the picture that slides (the tile's own image)
    Ref<GameObject> ps;      // spark burst, inactive until played
    // ---- runtime ----
    int m_value = 0;
    int currentSprite = 0;       // index of the next icon; log2(value) after each change
    std::optional<Vec2i> from;   // the move in progress: where it started
    std::optional<Vec2i> target; // where it ends; a tile with a target is animating
    bool combine = false;        // the move in progress ends in a merge
    bool needDestroy = false;    // merged away: the board removes it
    Ref<Board> board;            // found when created, kept until that board goes

    void created() override;

    /// A new tile: 2 or 4 with equal chance, then its icon.
    void InitializeFirstValue();
    /// Sets the icon for `value` and tests the goal (may win the board).
    void SetColor(int value);
    void MoveToNode(Node& fromNode, Node& toNode);
    void CombineToNode(Node& fromNode, Node& toNode);
    /// Slides to the target cell in 0.1 s, then OnEndMove.
    void StartMoveAnimation();
    void OnEndMove();
    /// Plays the spark burst on this tile.
    void playSpark();

    static void describe(Describe<NodeObject>& d);

private:
    Board* findBoard();
};

} // namespace pp
