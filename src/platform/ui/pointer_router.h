// PointerRouter: pointer events on interface elements, frame phase 3 (engine system).
//
// Which element: the top-most one under the pointer that catches it (drawn last: canvases
// by their order, then hierarchy order, children over parents). Images and labels catch when
// their catchesPointer is set, looping lists catch on their whole viewport; a FadeGroup
// that does not catch hides its whole subtree from the pointer, so it lets presses through
// to what lies below, and a clipping rectangle hides what lies outside it.
//
// Who hears it: the element's nearest ancestor-or-self with a component overriding the
// interface pointer hooks; every such component of that object (enabled, active) is called.
//   press       pointerPressed, on the frame the pointer goes down over an element
//   drag start  dragStarted, once the pointer has moved dragThreshold screen pixels from
//               its press, then dragged in the same frame
//   drag        dragged, on each later frame the pointer moves
//   drop        dropped, to the hearer under the pointer when it is lifted after a drag,
//               with `dragged` set to the dragged hearer — before that one's dragEnded
//   drag end    dragEnded
// A press and release without a drag between, over the same Button (or Dropdown), clicks
// it; the button looks pressed while held. Event positions are screen pixels; delta is the
// movement since the previous frame that delivered an event of the same press.
//
// Colliders come after the interface in the same phase (see the physics systems); they
// learn whether the interface has the pointer from interfaceHasPointer().
#pragma once

#include <vector>

#include "platform/engine/engine.h"
#include "platform/scene/hooks.h"

namespace pp {

class UiCanvas;

class PointerRouter final : public EngineSystem {
public:
    explicit PointerRouter(Engine& engine) : engine_(engine) {}

    float dragThreshold = 10; // screen pixels

    void pointerEvents() override;
    void sceneUnloading() override { gesture_ = {}; }

    /// Whether the interface has the pointer: the current press was caught by an element;
    /// asked before this frame's press is routed, whether `screen` is over one.
    bool interfaceHasPointer(Vec2 screen);
    /// The element pressed in the current gesture and the one being dragged (or nullptr).
    GameObject* pressedElement() const { return gesture_.hit.get(); }
    GameObject* draggedElement() const {
        return gesture_.dragging ? gesture_.hearer.get() : nullptr;
    }

    /// The top-most element catching the pointer at a screen point, or nullptr.
    GameObject* elementAt(Vec2 screen);

private:
    enum class Kind { Press, DragStart, Drag, Drop, DragEnd };
    struct Gesture {
        bool active = false;
        bool caught = false;
        bool dragging = false;
        Ref<GameObject> hit, hearer, clickable;
        Vec2 pressPosition, lastEventPosition;
    };
    void press(Vec2 p);
    void move(Vec2 p);
    void release(Vec2 p);
    void send(GameObject* to, Kind kind, const PointerEvent& e);
    static PointerEvent event(const Gesture& g, Vec2 p);
    void setPressedLook(bool on);

    Engine& engine_;
    Gesture gesture_;
    std::int64_t routedFrame_ = -1;
    std::vector<UiCanvas*> canvases_;
};

/// The nearest ancestor-or-self of `element` with a component hearing interface pointer
/// events, or nullptr.
GameObject* pointerHearerOf(GameObject* element);
/// The nearest ancestor-or-self with a Button or a Dropdown, or nullptr.
GameObject* clickableOf(GameObject* element);

} // namespace pp
