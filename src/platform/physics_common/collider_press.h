// The press, drag and release of the pointer on a collider, shared by the 2D and 3D worlds
// and the pointer dispatcher over both.
//
// On a press the owner's `pick(screen)` names the object under the pointer (or nullptr);
// that object then gets colliderPressed, colliderDragged while the pointer is held and
// colliderReleased, even when the pointer leaves it. The object is held by Ref, so its
// destruction simply ends the gesture. Positions are in screen pixels.
#pragma once

#include "platform/input/input.h"
#include "platform/math/vec.h"
#include "platform/physics_common/pair_tracker.h"
#include "platform/scene/ref.h"

namespace pp::physics {

class ColliderPress {
public:
    /// Reads this frame's pointer from `in` and sends the collider hooks.
    template <class Pick> void update(const Input& in, Pick&& pick) {
        const Vec2 pos = in.pointerPosition();
        if (in.pointerPressed()) {
            pressed_.reset();
            if (GameObject* o = pick(pos)) {
                pressed_ = Ref<GameObject>(o);
                pressPosition_ = lastPointer_ = pos;
                send(&Component::colliderPressed, pos, {});
            }
        } else if (in.pointerHeld() && pressed_) {
            const Vec2 delta = pos - lastPointer_;
            lastPointer_ = pos;
            send(&Component::colliderDragged, pos, delta);
        }
        if (in.pointerReleased() && pressed_) {
            send(&Component::colliderReleased, pos, pos - lastPointer_);
            pressed_.reset();
        }
    }
    GameObject* pressed() const { return pressed_.get(); }
    void reset() { pressed_.reset(); }

private:
    void send(void (Component::*hook)(const PointerEvent&), Vec2 pos, Vec2 delta) {
        GameObject* o = pressed_.get();
        if (!o || !receives(*o)) return;
        const PointerEvent ev{pos, delta, pressPosition_, 0, nullptr};
        callListeners(*o, Hook::PointerCollider, [&](Component& c) { (c.*hook)(ev); });
    }

    Ref<GameObject> pressed_;
    Vec2 pressPosition_, lastPointer_;
};

} // namespace pp::physics
