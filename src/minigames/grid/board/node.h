// One cell of the number-merging board: plain data owned by the Board's lists (never by a
// tile). Coordinates are (x, y) with x counting columns from the left and y rows from the
// bottom; `position` is the cell's local position inside the cells' container, in canvas
// units, read once after layout. A cell's tile is only referenced (Ref), never owned.
#pragma once

#include <array>
#include <optional>

#include "platform/math/vec.h"
#include "platform/scene/ref.h"

namespace pp {

class Board;
class GameObject;
class NodeObject;

class Node {
public:
    enum class Direction { RIGHT = 0, DOWN = 1, LEFT = 2, UP = 3 };
    static constexpr int kDirections = 4;

    Vec2i point;                 // the cell's (x, y)
    Vec2 position;               // local position inside the cells' container
    Ref<GameObject> nodeRectObj; // the cell's picture
    std::optional<int> value;    // the model's value; none when empty
    Ref<NodeObject> realNodeObj; // the tile standing here in the model
    bool combined = false;       // received a merge during the current swipe
    std::array<std::optional<Vec2i>, kDirections> linkedNode; // neighbours, none at an edge

    Node(Vec2i at, std::array<std::optional<Vec2i>, kDirections> links, Ref<GameObject> picture)
        : point(at), nodeRectObj(std::move(picture)), linkedNode(links) {}

    /// The cell a tile starting at `originalNode` ends on when pushed towards `dir`: the
    /// farthest empty cell before the edge, a merged cell or a different value, or the first
    /// cell of equal value (a merge). nullptr when it cannot move. `farNode`: the last empty
    /// cell passed so far (nullptr to start a walk).
    Node* FindTarget(Board& board, Node& originalNode, Direction dir, Node* farNode = nullptr);

    /// The neighbour's offset for a direction.
    static Vec2i step(Direction dir) {
        switch (dir) {
        case Direction::RIGHT:
            return {1, 0};
        case Direction::DOWN:
            return {0, -1};
        case Direction::LEFT:
            return {-1, 0};
        case Direction::UP:
            return {0, 1};
        }
        return {0, 0};
    }
};

} // namespace pp
