/*
 * Moves a tile after the board's model has changed and reports the win when the goal icon appears.
 * The board stores a target through MoveToNode() or CombineToNode() and then calls
 * StartMoveAnimation(), whose slide ends in OnEndMove(). A target that is still set makes the
 * board wait, so each path through OnEndMove() has to clear it in the end.
 */
#include "minigames/grid/board/node_object.h"

#include "minigames/grid/board/board.h"
#include "platform/engine/engine.h"
#include "platform/random/random.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_image.h"

namespace pp {

void NodeObject::describe(Describe<NodeObject>& d) {
    d.type("NodeObject")
        .authored("blockImage", &NodeObject::blockImage)
        .authored("ps", &NodeObject::ps)
        .runtime("m_value", &NodeObject::m_value)
        .runtime("currentSprite", &NodeObject::currentSprite)
        .runtime("combine", &NodeObject::combine)
        .runtime("needDestroy", &NodeObject::needDestroy);
}

void NodeObject::created() {
    if (!blockImage) blockImage = object().getComponent<UiImage>();
    findBoard();
}

Board* NodeObject::findBoard() {
    if (!board) board = engine().scene().findComponent<Board>();
    return board.get();
}

void NodeObject::InitializeFirstValue() {
    constexpr int kFirst[] = {2, 4};
    m_value = kFirst[engine().random().range(0, 2)];
    SetColor(m_value);
}

void NodeObject::SetColor(int value) {
    Board* b = findBoard();
    if (!b) return;
    int used = 0;
    // Past 4 the icon comes from currentSprite, which steps on with each call, so this must run
    // once per doubling: a 4 that becomes 8 arrives with currentSprite 2, shows icon 2 and leaves
    // 3.
    if (value == 2) {
        used = 0;
        currentSprite = 1;
    } else if (value == 4) {
        used = 1;
        currentSprite = 2;
    } else {
        used = currentSprite;
        currentSprite += 1;
    }
    if (blockImage) blockImage->sprite = b->icon(used);
    if (used == b->goalIndex()) {
        playSpark();
        b->win();
    }
}

void NodeObject::MoveToNode(Node& fromNode, Node& toNode) {
    combine = false;
    from = fromNode.point;
    target = toNode.point;
}

void NodeObject::CombineToNode(Node& fromNode, Node& toNode) {
    combine = true;
    from = fromNode.point;
    target = toNode.point;
}

void NodeObject::StartMoveAnimation() {
    Board* b = findBoard();
    Node* to = b && target ? b->node(*target) : nullptr;
    if (!to) {
        OnEndMove();
        return;
    }
    // The tile can be gone before the slide ends, so the callback tests a Ref instead of using
    // this.
    Ref<NodeObject> self(this);
    engine()
        .tweens()
        .localPosition(object(), {to->position.x, to->position.y, 0}, 0.1f)
        .onComplete([self] {
            if (self) self->OnEndMove();
        });
}

void NodeObject::OnEndMove() {
    if (!combine) {
        from.reset();
        target.reset();
        return;
    }
    Board* b = findBoard();
    Node* to = b && target ? b->node(*target) : nullptr;
    NodeObject* merged = to ? to->realNodeObj.get() : nullptr;
    object().setActive(false);
    Ref<NodeObject> self(this);
    // The target is kept until the punch has ended, which holds the board in PROCESSING;
    // needDestroy then tells UpdateState() to remove this tile.
    auto done = [self] {
        if (!self) return;
        self->needDestroy = true;
        self->from.reset();
        self->target.reset();
    };
    if (!merged) {
        done();
        return;
    }
    merged->m_value = 2 * m_value;
    merged->SetColor(merged->m_value);
    auto punch = engine().tweens().punchScale(merged->object(), {0.25f, 0.25f, 0.25f}, 0.15f, 3, 1);
    // With no punch running there is no completion to wait for, and a target left set would hold
    // the board in PROCESSING.
    if (punch.running())
        punch.onComplete(done);
    else
        done();
}

void NodeObject::playSpark() {
    GameObject* spark = ps.get();
    if (!spark) return;
    Tweens& tw = engine().tweens();
    tw.cancel(*spark);
    spark->setActive(true);
    spark->setLocalEulerAngles({0, 0, 0});
    tw.scale(*spark, {1.6f, 1.6f, 1}, 0.6f).from({0.4f, 0.4f, 1}).ease(Ease::OutQuad);
    tw.rotationZ(*spark, 90, 0.6f);
    Ref<GameObject> ref(spark);
    tw.alpha(*spark, 0, 0.6f).from(1).onComplete([ref] {
        if (ref) ref->setActive(false);
    });
}

} // namespace pp
