/*
 * Plays the swipe-and-merge puzzle on a grid of cells that serves as the model, with tile objects
 * catching up by animation. started() builds the cells, settles the goal and places two tiles;
 * frame() drives the rest. A swipe goes through MoveTo(), which settles the whole model with
 * FindTarget(), Move() and Combine() before a slide starts. UpdateState() waits until no tile has
 * a target, then removes merged tiles, returns to WAIT and adds the next tile. A win is reported
 * by a tile's SetColor(), a loss by IsGameOver(), and the won and lost flags let one outcome
 * through.
 */
#include "minigames/grid/board/board.h"

#include <algorithm>
#include <string>

#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/stored_keys.h"
#include "minigames/grid/board/node_object.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/random/random.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "platform/tween/tweens.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui_image.h"

namespace pp {

// ---------------------------------------------------------------------------------------
// Node

Node* Node::FindTarget(Board& board, Node& originalNode, Direction dir, Node* farNode) {
    // The walk follows one link at a time and remembers the last empty cell in farNode, so a
    // neighbour that blocks at once gives null. originalNode must hold a value, because it is
    // dereferenced; MoveTo() checks that. The combined test keeps a fresh merge from merging
    // again: 4 2 2 _ pushed right ends as _ _ 4 4, not as a single 8.
    Node* at = this;
    for (;;) {
        const auto& link = at->linkedNode[std::size_t(dir)];
        Node* next = link ? board.node(*link) : nullptr;
        if (!next) return farNode;          // the edge
        if (next->combined) return farNode; // merged once this swipe already
        if (next->value) return *next->value == *originalNode.value ? next : farNode;
        farNode = next;
        at = next;
    }
}

// ---------------------------------------------------------------------------------------
// Board: set-up

void Board::describe(Describe<Board>& d) {
    d.type("Board")
        .authored("row", &Board::row)
        .authored("col", &Board::col)
        .authored("emptyNodePrefab", &Board::emptyNodePrefab)
        .authored("emptyNodeRect", &Board::emptyNodeRect)
        .authored("nodePrefab", &Board::nodePrefab)
        .authored("realNodeRect", &Board::realNodeRect)
        .authored("goal", &Board::goal)
        .authored("goalImage", &Board::goalImage)
        .authored("appIcons", &Board::appIcons)
        .authored("winscreen", &Board::winscreen)
        .authored("LoosePanel", &Board::LoosePanel)
        .authored("skipButton", &Board::skipButton)
        .authored("TimerLeft", &Board::TimerLeft)
        .authored("mergeSound", &Board::mergeSound)
        .runtime("currentLevel", &Board::currentLevel)
        .runtime("state", &Board::state)
        .runtime("won", &Board::won)
        .runtime("lost", &Board::lost)
        .runtime("once", &Board::once)
        .runtime("values", &Board::values)
        .entry("skip", &Board::skip)
        .check([](const Board& b, std::vector<std::string>& problems) {
            if (b.row < 2 || b.col < 2 || b.row > kMaxSide || b.col > kMaxSide)
                problems.push_back("\"row\" and \"col\" must be 2.." + std::to_string(kMaxSide) +
                                   ", found " + std::to_string(b.row) + " x " +
                                   std::to_string(b.col));
            if (b.goal.empty()) problems.push_back("\"goal\" lists no goal");
            for (std::size_t i = 0; i < b.goal.size(); ++i)
                if (b.goal[i] < 0 || b.goal[i] + 1 > int(b.appIcons.size()))
                    problems.push_back("goal " + std::to_string(i) + " (" +
                                       std::to_string(b.goal[i]) + ") needs an icon index 0.." +
                                       std::to_string(int(b.appIcons.size()) - 2) +
                                       ": \"appIcons\" must hold one more icon than the goal");
            if (!b.nodePrefab) problems.push_back("\"nodePrefab\" names no tile template");
            if (!b.emptyNodeRect || !b.realNodeRect)
                problems.push_back("\"emptyNodeRect\" and \"realNodeRect\" must both be set");
        });
    describeSwipeFields(d);
}

// The goal has to be settled before the first tiles appear, because CreateRandom() leads to
// SetColor(), which compares the icon with goalIndex().
void Board::started() {
    Engine& e = engine();
    CreateBoard();
    const int stored = e.settings().getInt(keys::current2048);
    const int last = std::max(0, int(goal.size()) - 1);
    currentLevel = std::clamp(stored, 0, last);
    if (goal.empty()) e.log().line("Board \"" + object().path() + "\": no goal to reach");
    if (goalImage && goalIndex() >= 0) goalImage->sprite = icon(goalIndex());
    if (nodeData.empty()) return; // no board was built (logged): nothing to play, no outcome
    CreateRandom();
    CreateRandom();
}

void Board::CreateBoard() {
    realNodeList.clear();
    nodeData.clear();
    if (!emptyNodeRect || row < 1 || col < 1) {
        engine().log().line("Board \"" + object().path() + "\": no cells container or no cells");
        return;
    }
    if (row > kMaxSide || col > kMaxSide) {
        engine().log().line("Board \"" + object().path() + "\": " + std::to_string(row) + " x " +
                            std::to_string(col) + " cells is past " + std::to_string(kMaxSide) +
                            " a side; no board is built");
        return;
    }
    // cells are found by address afterwards
    nodeData.reserve(std::size_t(row) * std::size_t(col));
    // y is the outer loop, so cell (x, y) lands at index y * row + x, the formula node() relies
    // on.
    for (int y = 0; y < col; ++y)
        for (int x = 0; x < row; ++x) {
            GameObject* picture = nullptr;
            if (emptyNodePrefab)
                picture = &engine().scene().instantiate(*emptyNodePrefab, emptyNodeRect.get());
            std::array<std::optional<Vec2i>, Node::kDirections> links;
            // Links hold coordinates and stay empty past an edge: on a 4 x 4 board, cell (0, 0)
            // gets RIGHT (1, 0) and UP (0, 1) only.
            for (int k = 0; k < Node::kDirections; ++k) {
                const Vec2i s = Node::step(Direction(k));
                const Vec2i n{x + s.x, y + s.y};
                if (n.x >= 0 && n.x < row && n.y >= 0 && n.y < col) links[std::size_t(k)] = n;
            }
            nodeData.emplace_back(Vec2i{x, y}, links, Ref<GameObject>(picture));
        }
    // the model's frame: cell (0, 0) at the lower left, x to the right, y upwards
    if (auto* grid = emptyNodeRect->getComponent<GridLayout>()) {
        grid->firstCorner = Corner::LowerLeft;
        grid->fillFirst = GridFill::Rows;
        grid->fixedLines = GridFixed::Columns;
        grid->fixedCount = row;
    }
    // The layout has to run before the positions are read below. Tiles are placed and slid with
    // these numbers, so stale ones would put them off their cells.
    if (auto* layout = emptyNodeRect->getComponent<LayoutGroup>()) layout->layOutNow();
    for (Node& n : nodeData)
        if (n.nodeRectObj) {
            const Vec3 p = n.nodeRectObj->localPosition();
            n.position = {p.x, p.y};
        }
    refreshValues();
}

Node* Board::node(Vec2i at) {
    // Both axes are checked before the index is formed, because an x past the edge would land in
    // the next row: with row 4, (4, 0) would give index 4, which is cell (0, 1).
    if (at.x < 0 || at.x >= row || at.y < 0 || at.y >= col) return nullptr;
    const std::size_t i = std::size_t(at.y) * std::size_t(row) + std::size_t(at.x);
    return i < nodeData.size() ? &nodeData[i] : nullptr;
}
const Node* Board::node(Vec2i at) const {
    return const_cast<Board*>(this)->node(at);
}

int Board::goalIndex() const {
    if (goal.empty()) return -1;
    return goal[std::size_t(std::clamp(currentLevel, 0, int(goal.size()) - 1))];
}

SpriteRef Board::icon(int k) {
    if (k >= 0 && k < int(appIcons.size())) return appIcons[std::size_t(k)];
    if (!iconWarned_) {
        iconWarned_ = true;
        engine().log().line("Board \"" + object().path() + "\": no icon " + std::to_string(k) +
                            " in \"appIcons\" (" + std::to_string(appIcons.size()) +
                            " listed); the tile shows none");
    }
    return {};
}

void Board::refreshValues() {
    values.assign(nodeData.size(), 0);
    for (std::size_t i = 0; i < nodeData.size(); ++i)
        values[i] = nodeData[i].value.value_or(0);
}

// ---------------------------------------------------------------------------------------
// Board: tiles

void Board::CreateRandom() {
    std::vector<Node*> empty;
    for (Node& n : nodeData)
        if (!n.realNodeObj) empty.push_back(&n);
    if (!empty.empty()) {
        Node* n = empty[std::size_t(engine().random().range(0, int(empty.size())))];
        CreateBlock(n->point.x, n->point.y);
    } else if (IsGameOver()) {
        OnGameOver();
    }
}

void Board::CreateBlock(int x, int y, std::optional<int> value) {
    Node* n = node({x, y});
    if (!n || n->realNodeObj || !nodePrefab || !realNodeRect) return;
    GameObject& tile = engine().scene().instantiate(*nodePrefab, realNodeRect.get());
    tile.setLocalPosition({n->position.x, n->position.y, 0});
    tile.setActive(true);
    auto* block = tile.getComponent<NodeObject>();
    if (!block) {
        engine().log().line("Board: the tile template has no NodeObject");
        tile.destroy();
        return;
    }
    // Set before the value is, because SetColor() asks the tile's board for the icon and the goal
    // and may call win() from here.
    block->board = this;
    engine().tweens().punchScale(tile, {0.32f, 0.32f, 0.32f}, 0.15f, 3, 1);
    realNodeList.emplace_back(block);
    if (value) {
        block->m_value = *value;
        // Halving counts the doublings above 2: value 8 goes 8, 4, 2 and gives k = 2, so
        // SetColor(8) shows appIcons[2] and leaves currentSprite at 3.
        int k = 0; // SetColor takes the icon index from currentSprite past value 4
        for (int v = *value; v > 2; v /= 2)
            ++k;
        block->currentSprite = k;
        block->SetColor(*value);
    } else {
        block->InitializeFirstValue();
    }
    // The cell takes its value from the tile, since InitializeFirstValue() draws the number
    // itself.
    n->realNodeObj = block;
    n->value = block->m_value;
    refreshValues();
}

// ---------------------------------------------------------------------------------------
// Board: swipes and moves

void Board::frame() {
    // Runs before the touches are read, so a finished slide has put the state back to WAIT and the
    // new tile on the board when this frame's swipe is judged.
    UpdateState();
    readSwipeTouches(*this, engine(), SwipeForm::FourWay, !won && !lost && state == State::WAIT);
    if (TimerLeft > 0) {
        TimerLeft -= engine().clock().deltaTime();
        engine().wakeIn(std::max(0.f, TimerLeft)); // the skip shows on time in an idle window
    } else if (!once) {
        once = true;
        if (!won && !lost && skipButton) skipButton->setActive(true); // one outcome per level
    }
}

void Board::OnSwipeUp() {
    // The tick doesn't depend on the move, so a swipe that changes nothing is felt too. The other
    // three handlers work alike.
    engine().services().haptics->light();
    MoveTo(Direction::UP);
}
void Board::OnSwipeDown() {
    engine().services().haptics->light();
    MoveTo(Direction::DOWN);
}
void Board::OnSwipeLeft() {
    engine().services().haptics->light();
    MoveTo(Direction::LEFT);
}
void Board::OnSwipeRight() {
    engine().services().haptics->light();
    MoveTo(Direction::RIGHT);
}

void Board::MoveTo(Direction dir) {
    // one pass, nearest the destination edge first, so a tile never jumps one still to move
    auto visit = [&](int x, int y) {
        Node* cell = node({x, y});
        if (!cell || !cell->value) return;
        Node* target = cell->FindTarget(*this, *cell, dir);
        if (!target) return;
        // FindTarget() hands back a filled cell only when the values match, so these two branches
        // cover both kinds of target.
        if (target->value && *target->value == *cell->value)
            Combine(*cell, *target);
        else if (!target->value)
            Move(*cell, *target);
    };
    // The line of cells at the destination edge is left out, as its tiles cannot move. For RIGHT
    // on 2 2 2 2, x = 2 merges into x = 3, x = 1 slides to x = 2, and x = 0 merges into that one,
    // giving _ _ 4 4.
    switch (dir) {
    case Direction::RIGHT:
        for (int y = 0; y < col; ++y)
            for (int x = row - 2; x >= 0; --x)
                visit(x, y);
        break;
    case Direction::LEFT:
        for (int y = 0; y < col; ++y)
            for (int x = 1; x < row; ++x)
                visit(x, y);
        break;
    case Direction::UP:
        for (int y = col - 2; y >= 0; --y)
            for (int x = 0; x < row; ++x)
                visit(x, y);
        break;
    case Direction::DOWN:
        for (int y = 1; y < col; ++y)
            for (int x = 0; x < row; ++x)
                visit(x, y);
        break;
    }
    refreshValues();
    bool moving = false;
    // Slides start once the whole pass is done, so a tile goes straight to its final cell and
    // OnEndMove() finds its merge partner in the settled model.
    for (auto& tile : realNodeList)
        if (tile && tile->target) {
            tile->StartMoveAnimation();
            moving = true;
        }
    // A swipe that moved nothing leaves the state at WAIT, so UpdateState() adds no tile for it.
    if (moving) state = State::PROCESSING;
    // Tested after a swipe without effect too: when a new tile fills the last cell and no equal
    // neighbours remain, the next swipe reports the loss.
    if (IsGameOver()) OnGameOver();
}

void Board::Move(Node& from, Node& to) {
    to.value = from.value;
    from.value.reset();
    if (NodeObject* tile = from.realNodeObj.get()) {
        tile->MoveToNode(from, to);
        to.realNodeObj = tile;
        from.realNodeObj = nullptr;
    }
}

void Board::Combine(Node& from, Node& to) {
    // The model doubles at once, while the receiving tile keeps its old m_value and icon until the
    // arriving tile's OnEndMove(). The arriving tile leaves its cell but stays in realNodeList,
    // where UpdateState() waits for it and later destroys it.
    to.value = *to.value * 2;
    from.value.reset();
    engine().services().playSound(mergeSound);
    if (NodeObject* tile = from.realNodeObj.get()) {
        tile->CombineToNode(from, to);
        from.realNodeObj = nullptr;
        to.combined = true;
    }
}

void Board::UpdateState() {
    // One tile with a target holds everything back; a merging tile keeps its target until the
    // punch is over.
    for (auto& tile : realNodeList)
        if (tile && tile->target) return;
    if (state != State::PROCESSING) return;
    std::erase_if(realNodeList, [](Ref<NodeObject>& tile) {
        if (!tile) return true;
        if (!tile->needDestroy) return false;
        tile->object().destroy();
        return true;
    });
    state = State::END;
    // Swipes act in WAIT only, so the flags last for the swipe that set them. Left set, they would
    // block merges in the next one.
    for (Node& n : nodeData)
        n.combined = false;
    state = State::WAIT;
    CreateRandom();
}

bool Board::IsGameOver() const {
    for (const Node& n : nodeData) {
        if (!n.realNodeObj) return false;
        for (const auto& link : n.linkedNode)
            if (link)
                if (const Node* other = node(*link); other && other->value == n.value) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Board: outcomes

void Board::win() {
    if (won || lost) return;
    // Stays on the last goal once it is reached: with 3 goals the level runs 0, 1, 2, 2. The size
    // is cast to int first, because 0 - 1 on an empty list would wrap to a huge unsigned number.
    if (currentLevel < int(goal.size()) - 1) currentLevel += 1;
    // Saved before the sequence starts, so the progress doesn't depend on the sequence reaching
    // its end.
    engine().settings().setInt(keys::current2048, currentLevel);
    won = true;
    startSequence(winC());
}

Sequence Board::winC() {
    OutcomeSteps steps;
    steps.prelude = [this] { engine().services().haptics->success(); };
    steps.firstWait = 1;
    steps.closing = [this] {
        if (winscreen) winscreen->setActive(true);
        if (auto* gm = GameManager::live(engine())) {
            gm->Win();
            gm->playConfetti();
        }
        startFollowerChange(*this, rules::kFollowersForWin);
    };
    co_await outcomeSequence(engine(), std::move(steps));
}

void Board::OnGameOver() {
    if (lost || won) return;
    lost = true;
    startSequence(lossSequence());
}

Sequence Board::lossSequence() {
    OutcomeSteps steps;
    steps.prelude = [this] {
        engine().services().haptics->failure();
        // Win() is called on a loss as well, but current2048 is not written on this path.
        if (auto* gm = GameManager::live(engine())) gm->Win();
    };
    steps.closing = [this] {
        if (LoosePanel) LoosePanel->setActive(true);
        startFollowerChange(*this, rules::kFollowersForLoss);
    };
    co_await outcomeSequence(engine(), std::move(steps));
}

void Board::skip() {
    // The board's own won and lost stay as they are; without a live GameManager the button does
    // nothing.
    if (auto* gm = GameManager::live(engine())) {
        gm->Win();
        gm->Restart();
    }
}

} // namespace pp
