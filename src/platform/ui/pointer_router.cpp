/*
 * Turns the frame's pointer state into calls on interface components. pointerEvents() feeds
 * press(), move() and release(), which share one Gesture: press() finds the element through
 * elementAt() and fixes its hearer and clickable, and the later steps keep those even when the
 * pointer leaves the element. A gesture ends as a drag or as a possible click, not both. Its
 * targets are held as Ref because hooks may destroy objects between steps.
 */
#include "platform/ui/pointer_router.h"

#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/fade_group.h"
#include "platform/ui/looping_list.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace pp {

namespace {

bool catches(const GameObject& o) {
    if (auto* i = o.getComponent<UiImage>(); i && i->enabled() && i->catchesPointer) return true;
    if (auto* t = o.getComponent<TextLabel>(); t && t->enabled() && t->catchesPointer) return true;
    if (auto* l = o.getComponent<LoopingList>(); l && l->enabled()) return true;
    return false;
}

// Searches depth first from the last child to the first and tests the object itself only after its
// children, so the first hit is the one drawn on top. An object without a UiRect can't be hit, but
// its children still can.
GameObject* hitTree(GameObject& o, Vec2 p) {
    if (!o.activeSelf()) return nullptr;
    if (auto* g = o.getComponent<FadeGroup>(); g && g->enabled() && !g->catchesPointer)
        return nullptr;
    const UiRect* rect = o.getComponent<UiRect>();
    const bool inside = rect && rect->containsScreenPoint(p);
    const bool clips = rect && (rect->clipChildren || o.getComponent<LoopingList>());
    // Without clipping, children that reach outside their parent's rectangle can still be hit.
    if (!clips || inside)
        for (std::size_t i = o.childCount(); i-- > 0;)
            if (GameObject* h = hitTree(*o.child(i), p)) return h;
    if (inside && catches(o)) return &o;
    return nullptr;
}

} // namespace

GameObject* pointerHearerOf(GameObject* element) {
    for (GameObject* o = element; o; o = o->parent()) {
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            const Component* c = o->component(i);
            if ((c->hooks() & bit(Hook::PointerUi)) && c->isActiveAndEnabled()) return o;
        }
        // Tested after the object's own components, so a hearer on the canvas object itself still
        // counts while nothing above it does.
        if (o->getComponent<UiCanvas>()) return nullptr;
    }
    return nullptr;
}

// Looks at enabled() but not at interactable, so a Button with interactable off is still found and
// keeps the click from a clickable further up.
GameObject* clickableOf(GameObject* element) {
    for (GameObject* o = element; o; o = o->parent()) {
        if (auto* b = o->getComponent<Button>(); b && b->enabled()) return o;
        if (auto* d = o->getComponent<Dropdown>(); d && d->enabled()) return o;
        if (o->getComponent<UiCanvas>()) return nullptr;
    }
    return nullptr;
}

GameObject* PointerRouter::elementAt(Vec2 screen) {
    collectCanvases(engine_.scene(), canvases_);
    for (std::size_t i = canvases_.size(); i-- > 0;)
        if (GameObject* h = hitTree(canvases_[i]->object(), screen)) return h;
    return nullptr;
}

bool PointerRouter::interfaceHasPointer(Vec2 screen) {
    const Input& in = engine_.input();
    // Until this frame's press is routed, gesture_ still describes the time before it, so the
    // point is tested directly. Afterwards an active gesture answers: a press that began on empty
    // space stays outside the interface even when it moves over an element.
    if (in.pointerPressed() && routedFrame_ != engine_.clock().frame())
        return elementAt(screen) != nullptr;
    if (gesture_.active) return gesture_.caught;
    return elementAt(screen) != nullptr;
}

PointerEvent PointerRouter::event(const Gesture& g, Vec2 p) {
    PointerEvent e;
    e.position = p;
    e.delta = p - g.lastEventPosition;
    e.pressPosition = g.pressPosition;
    return e;
}

void PointerRouter::send(GameObject* to, Kind kind, const PointerEvent& e) {
    if (!to) return;
    // by index and checking the object each time: a hook may add components or destroy
    Ref<GameObject> target(to);
    for (std::size_t i = 0; target && i < target->componentCount(); ++i) {
        Component* c = target->component(i);
        if (!(c->hooks() & bit(Hook::PointerUi)) || !c->isActiveAndEnabled()) continue;
        switch (kind) {
        case Kind::Press:
            c->pointerPressed(e);
            break;
        case Kind::DragStart:
            c->dragStarted(e);
            break;
        case Kind::Drag:
            c->dragged(e);
            break;
        case Kind::Drop:
            c->dropped(e);
            break;
        case Kind::DragEnd:
            c->dragEnded(e);
            break;
        }
    }
}

void PointerRouter::setPressedLook(bool on) {
    if (!gesture_.clickable) return;
    if (auto* b = gesture_.clickable->getComponent<Button>()) b->setPressed(on && b->interactable);
}

void PointerRouter::press(Vec2 p) {
    if (gesture_.active) release(p); // a release we never saw: end the old gesture first
    gesture_ = {};
    gesture_.active = true;
    gesture_.pressPosition = gesture_.lastEventPosition = p;
    GameObject* hit = elementAt(p);
    if (!hit) return;
    gesture_.caught = true;
    gesture_.hit = Ref<GameObject>(hit);
    gesture_.hearer = Ref<GameObject>(pointerHearerOf(hit));
    gesture_.clickable = Ref<GameObject>(clickableOf(hit));
    setPressedLook(true);
    send(gesture_.hearer.get(), Kind::Press, event(gesture_, p));
}

void PointerRouter::move(Vec2 p) {
    if (!gesture_.caught) return;
    if (!gesture_.dragging) {
        // With the default threshold of 10, a press at (100, 100) becomes a drag at (106, 108),
        // whose distance is exactly 10, and the first delta is the whole (6, 8) since the press. A
        // gesture without a hearer turns into a drag too, which rules out its click.
        if ((p - gesture_.pressPosition).length() < dragThreshold) return;
        gesture_.dragging = true;
        setPressedLook(false);
        const PointerEvent e = event(gesture_, p);
        send(gesture_.hearer.get(), Kind::DragStart, e);
        if (e.delta.x != 0 || e.delta.y != 0) send(gesture_.hearer.get(), Kind::Drag, e);
        gesture_.lastEventPosition = p;
        return;
    }
    if (p == gesture_.lastEventPosition) return;
    send(gesture_.hearer.get(), Kind::Drag, event(gesture_, p));
    gesture_.lastEventPosition = p;
}

void PointerRouter::release(Vec2 p) {
    if (!gesture_.active) return;
    // The copy lets gesture_ be cleared before any hook runs, so code called from here finds no
    // gesture in progress.
    Gesture g = gesture_;
    gesture_ = {};
    if (!g.caught) return;
    if (g.dragging) {
        PointerEvent e = event(g, p);
        if (GameObject* dragged = g.hearer.get()) {
            e.dragged = dragged;
            if (GameObject* under = elementAt(p)) send(pointerHearerOf(under), Kind::Drop, e);
            // Read from the Ref again because a drop hook may have destroyed the dragged object;
            // send() ignores nullptr.
            send(g.hearer.get(), Kind::DragEnd, e);
        }
        return;
    }
    if (auto* b = g.clickable ? g.clickable->getComponent<Button>() : nullptr) b->setPressed(false);
    // Compares clickables, not elements: pressing a button's label and lifting over its image
    // still clicks. With nothing under the pointer, clickableOf() gets nullptr and returns it, so
    // there is no click.
    if (!g.clickable || clickableOf(elementAt(p)) != g.clickable.get()) return;
    if (auto* b = g.clickable->getComponent<Button>())
        b->click();
    else if (auto* d = g.clickable->getComponent<Dropdown>())
        d->toggle();
}

void PointerRouter::pointerEvents() {
    const Input& in = engine_.input();
    const Vec2 p = in.pointerPosition();
    if (in.pointerPressed()) press(p);
    routedFrame_ = engine_.clock().frame();
    // Moving before releasing counts the last stretch of movement: a press at x = 0 lifted at x =
    // 15 a frame later ends as a drag, not a click.
    if (gesture_.active && (in.pointerHeld() || in.pointerReleased())) move(p);
    if (in.pointerReleased()) release(p);
}

} // namespace pp
