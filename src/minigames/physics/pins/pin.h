// Pin: one pullable pin. A press on the pin's own collider arms the swipe scheme of
// minigames/grid/swipe.h; a swipe in `kruhoDirection` pulls it, and from the next frame it
// slides towards and past `Kruho` at 10 units a second. A swipe in another direction does
// nothing. The first right pull in the first two puzzles hides the hint hand.
//
// A pulled pin is deactivated once it is wholly off the camera's view (its collider's
// corners all past one edge), so it no longer moves, draws or touches anything.
// The pin moves through its transform: its rod (a kinematic body on a child) wakes the
// balls asleep on it as it slides away, so they fall.
#pragma once

#include <string>

#include "minigames/grid/swipe.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class Pin final : public Component, public SwipeFields {
public:
    // ---- authored ----
    Ref<GameObject> Kruho;      // the point the pin slides towards (and on past)
    std::string kruhoDirection; // the pulling swipe: "Up", "Down", "Left" or "Right"
    Ref<GameObject> hand;       // the hint of the first two puzzles (may be absent)
    SoundRef pullSound{"pin_pull"};
    // ---- runtime ----
    Vec3 dir;             // unit direction to Kruho, taken at start
    bool swiping = false; // a press on the pin armed the swipe
    bool swiped = false;  // pulled: it moves from the next frame on
    int tutorial = 0;     // hint hidings (at most one)

    static constexpr float kSpeed = 10; // world units a second

    void started() override;
    void frame() override;
    void colliderPressed(const PointerEvent&) override;

    void OnSwipeUp() { swipe("Up"); }
    void OnSwipeDown() { swipe("Down"); }
    void OnSwipeLeft() { swipe("Left"); }
    void OnSwipeRight();

    static void describe(Describe<Pin>& d);

private:
    void swipe(const char* direction);
    bool offScreen() const;
};

} // namespace pp
