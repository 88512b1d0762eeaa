// Swipe recognition shared by the number-merging board, the pins and the phone cover.
// Each of them carries the fields of SwipeFields under the same names, reads touches with
// readSwipeTouches() every frame, and is told of a swipe through its OnSwipeUp /
// OnSwipeDown / OnSwipeLeft / OnSwipeRight.
//
// Touches only: a mouse produces no swipe (on a desktop the window layer also drives touch
// 0 with the mouse, so mouse drags swipe there). Positions are screen pixels, y up, so a
// positive y difference is an upward movement of the finger.
//
// One pair of points per user: the latest press takes the reference, and only that
// finger's moves and lift are measured against it. Another finger still down is ignored,
// so a tiny move of it can never be read against a press point it does not own.
//
// The user's gate (the board's tiles at rest, a pin or cover pressed) decides only whether
// a recognised swipe acts: presses, moves and lifts are read whatever it says, so a swipe
// begun while the gate is closed is measured from where its own finger went down, never
// from the end of the previous swipe. While the gate is closed nothing is reported and the
// reference stays where it is.
//
// A finger that the interface holds (pressed on a button, a panel, the settings over the
// level) never reaches the level: its press takes no reference and its moves and lift are
// not measured.
#pragma once

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/math/vec.h"
#include "platform/scene/registry.h"
#include "platform/ui/pointer_router.h"

namespace pp {

enum class SwipeForm {
    FourWay,    // board and pins: the reference moves to each reported swipe's end
    UpwardOnly, // the cover: only upward swipes, the reference stays at the press
};

struct SwipeFields {
    Vec2 fingerUp;   // runtime: where the touch began, or where the last swipe ended
    Vec2 fingerDown; // runtime: the latest touch position
    bool detectSwipeOnlyAfterRelease = false; // only lifting the finger reports
    float SWIPE_THRESHOLD = 20;               // pixels along the dominant axis, exceeded
    int swipeFinger = -1; // runtime: the touch whose press set fingerUp; -1 none

    float verticalMove() const { return std::fabs(fingerDown.y - fingerUp.y); }
    float horizontalValMove() const { return std::fabs(fingerDown.x - fingerUp.x); }
};

/// Registers the swipe fields on a user component (call inside its describe()).
template <class T> void describeSwipeFields(Describe<T>& d) {
    d.authored("detectSwipeOnlyAfterRelease",
               static_cast<bool T::*>(&SwipeFields::detectSwipeOnlyAfterRelease))
        .authored("SWIPE_THRESHOLD", static_cast<float T::*>(&SwipeFields::SWIPE_THRESHOLD))
        .runtime("fingerUp", static_cast<Vec2 T::*>(&SwipeFields::fingerUp))
        .runtime("fingerDown", static_cast<Vec2 T::*>(&SwipeFields::fingerDown))
        .runtime("swipeFinger", static_cast<int T::*>(&SwipeFields::swipeFinger));
}

/// Compares fingerDown with fingerUp and calls at most one of the user's handlers. All
/// comparisons are strict: exactly the threshold, or a diagonal, reports nothing.
template <class User> void checkSwipe(User& u, SwipeForm form) {
    const float dy = u.fingerDown.y - u.fingerUp.y, dx = u.fingerDown.x - u.fingerUp.x;
    const float v = std::fabs(dy), h = std::fabs(dx);
    if (form == SwipeForm::UpwardOnly) {
        if (v > u.SWIPE_THRESHOLD && v > h && dy > 0) u.OnSwipeUp();
        return;
    }
    if (v > u.SWIPE_THRESHOLD && v > h) {
        if (dy > 0)
            u.OnSwipeUp();
        else if (dy < 0)
            u.OnSwipeDown();
        u.fingerUp = u.fingerDown;
    } else if (h > u.SWIPE_THRESHOLD && h > v) {
        if (dx > 0)
            u.OnSwipeRight();
        else if (dx < 0)
            u.OnSwipeLeft();
        u.fingerUp = u.fingerDown;
    }
}

/// One frame of touch processing, touches in the order the input lists them. A press
/// takes the reference for its finger unless `router` has an interface element catching
/// the pointer there; moves and lifts of other fingers are not measured. With `gateOpen`
/// false the points follow the finger but nothing is reported. Users with a `swiping` flag
/// (the pins and the cover) have it cleared when any touch ends.
template <class User>
void readSwipeTouches(User& u, const Input& input, SwipeForm form, bool gateOpen = true,
                      PointerRouter* router = nullptr) {
    for (const Touch& t : input.touches()) {
        switch (t.phase) {
        case TouchPhase::Began:
            if (router && router->elementAt(t.position)) break; // the interface's finger
            u.fingerUp = u.fingerDown = t.position;
            u.swipeFinger = t.id;
            break;
        case TouchPhase::Moved:
            if (t.id != u.swipeFinger) break;
            u.fingerDown = t.position;
            if (gateOpen && !u.detectSwipeOnlyAfterRelease) checkSwipe(u, form);
            break;
        case TouchPhase::Ended:
            if constexpr (requires { u.swiping; }) u.swiping = false;
            if (t.id != u.swipeFinger) break;
            u.swipeFinger = -1;
            u.fingerDown = t.position;
            if (gateOpen) checkSwipe(u, form);
            break;
        case TouchPhase::Stationary:
        case TouchPhase::Canceled:
            break;
        }
    }
}

/// The form every user calls each frame: this frame's touches, and the engine's interface
/// deciding which fingers it holds.
template <class User>
void readSwipeTouches(User& u, Engine& engine, SwipeForm form, bool gateOpen) {
    readSwipeTouches(u, engine.input(), form, gateOpen, engine.system<PointerRouter>());
}

} // namespace pp
