// What the engine hands to component hooks: physics contacts, triggers and pointer events.
// The physics and presentation layers fill these in; the scene only dispatches.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/vec.h"

namespace pp {

class GameObject;
class Component;

/// A 2D contact point in world units.
struct ContactPoint2D {
    Vec2 point;
    Vec2 normal; // from this collider towards the other
};

/// A non-trigger 2D contact as seen from one of its two colliders.
struct Contact2D {
    Component* collider = nullptr;      // this object's collider (a 2D collider component)
    Component* otherCollider = nullptr; // the other object's collider
    GameObject* other = nullptr;        // the other collider's object
    std::vector<ContactPoint2D> points; // empty on exit
    Vec2 relativeVelocity;
};

/// A trigger overlap as seen from one side (2D or 3D).
struct TriggerContact {
    Component* collider = nullptr;      // this object's collider
    Component* otherCollider = nullptr; // the collider that entered, stayed or left
    GameObject* other = nullptr;
};

/// A pointer event on an interface element or over a collider.
struct PointerEvent {
    Vec2 position;                 // screen pixels, origin bottom-left, y up
    Vec2 delta;                    // movement since the last event of this drag, screen pixels
    Vec2 pressPosition;            // where the press began
    int pointerId = 0;             // 0 for the primary pointer
    GameObject* dragged = nullptr; // for drop: the element being dragged
};

/// Bits telling which hooks a component class overrides; the scene calls only those.
enum class Hook : std::uint32_t {
    Frame = 1u << 0,
    Late = 1u << 1,
    Contact2D = 1u << 2,
    Trigger2D = 1u << 3,
    Trigger3D = 1u << 4,
    PointerUi = 1u << 5,
    PointerCollider = 1u << 6,
};
using HookMask = std::uint32_t;
constexpr HookMask bit(Hook h) {
    return static_cast<HookMask>(h);
}

} // namespace pp
