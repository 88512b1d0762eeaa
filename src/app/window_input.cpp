/*
 * Converts mouse and finger positions to screen coordinates and queues them on the shared Input as
 * pointer and touch events. A press is first offered to the overlay where that applies; one it
 * takes is remembered, so its later moves and release stay out of the game. Held state lives in
 * the mouse flags, the finger list and the primary finger id, which the handlers consult to drop
 * repeated presses and unmatched releases.
 */
#include "app/window_input.h"

#include <algorithm>

namespace pp {

void WindowInput::mouseButton(bool down, Vec2 windowPoint, bool synthetic) {
    if (synthetic) return; // the touch itself arrives as a finger
    Vec2 p = fromWindow(windowPoint);
    mouseAt_ = p;
    if (down) {
        if (mouseDown_ || mouseTaken_) return;
        if (overlayPress && overlayPress(p)) {
            mouseTaken_ = true;
            return;
        }
        mouseDown_ = true;
        input_.queuePointer(PointerAction::Down, p);
        if (mouseTouch_) input_.queueTouch(0, TouchPhase::Began, p);
    } else {
        if (mouseTaken_) {
            mouseTaken_ = false;
            return;
        }
        // A release with no press on record, as after releaseAll, queues nothing.
        if (!mouseDown_) return;
        mouseDown_ = false;
        input_.queuePointer(PointerAction::Up, p);
        if (mouseTouch_) input_.queueTouch(0, TouchPhase::Ended, p);
    }
}

void WindowInput::mouseMotion(Vec2 windowPoint, bool synthetic) {
    if (synthetic) return;
    Vec2 p = fromWindow(windowPoint);
    mouseAt_ = p;
    if (mouseTaken_) return;
    // the pointer follows the mouse even when no button is held (hover), a touch only while held
    if (!primary_) input_.queuePointer(PointerAction::Move, p);
    if (mouseDown_ && mouseTouch_) input_.queueTouch(0, TouchPhase::Moved, p);
}

// Lowest touch id not in use, so ids are reused: with 0 and 1 down, lifting 0 gives the next
// finger 0 while 1 keeps its own.
int WindowInput::freeTouchId() const {
    for (int id = 0;; ++id) {
        if (id == 0 && mouseTouch_ && mouseDown_) continue; // the mouse holds touch 0
        bool used = std::any_of(fingers_.begin(), fingers_.end(),
                                [&](const Finger& f) { return f.touch == id; });
        if (!used) return id;
    }
}

void WindowInput::finger(FingerAction action, std::int64_t fingerId, Vec2 normalised,
                         bool synthetic) {
    if (synthetic) return; // the mouse itself arrives as mouse events
    Vec2 p = fromWindow({normalised.x * fit_.window.x, normalised.y * fit_.window.y});
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [&](const Finger& f) { return f.id == fingerId; });
    switch (action) {
    case FingerAction::Down: {
        if (it != fingers_.end()) return; // a repeated down for a finger already down
        // A finger the overlay took still counts here, so a second finger beside it goes to the
        // game as a touch only.
        const bool first = !primary_ && fingers_.empty() && !mouseDown_;
        if (first && overlayPress && overlayPress(p)) {
            // Touch -1 never equals an id that freeTouchId tries, so a taken finger uses none up.
            fingers_.push_back({fingerId, -1, p, true});
            return;
        }
        Finger f{fingerId, freeTouchId(), p, false};
        fingers_.push_back(f);
        input_.queueTouch(f.touch, TouchPhase::Began, p);
        if (first) {
            primary_ = fingerId;
            input_.queuePointer(PointerAction::Down, p);
        }
        return;
    }
    case FingerAction::Move:
        if (it == fingers_.end() || it->taken) return;
        it->at = p;
        input_.queueTouch(it->touch, TouchPhase::Moved, p);
        if (primary_ == fingerId) input_.queuePointer(PointerAction::Move, p);
        return;
    case FingerAction::Up:
        if (it == fingers_.end()) return;
        if (!it->taken) {
            input_.queueTouch(it->touch, TouchPhase::Ended, p);
            if (primary_ == fingerId) input_.queuePointer(PointerAction::Up, p);
        }
        // No remaining finger is promoted; the next primary needs every finger lifted first.
        if (primary_ == fingerId) primary_.reset();
        fingers_.erase(it);
        return;
    }
}

// No event brings a position here, so each contact ends where it was last seen.
void WindowInput::releaseAll() {
    if (mouseDown_) {
        input_.queuePointer(PointerAction::Up, mouseAt_);
        if (mouseTouch_) input_.queueTouch(0, TouchPhase::Canceled, mouseAt_);
    }
    mouseDown_ = mouseTaken_ = false;
    for (const Finger& f : fingers_) {
        if (f.taken) continue;
        input_.queueTouch(f.touch, TouchPhase::Canceled, f.at);
        if (primary_ == f.id) input_.queuePointer(PointerAction::Up, f.at);
    }
    fingers_.clear();
    primary_.reset();
}

} // namespace pp
