// Input: this frame's primary pointer, touches and keys. The window loop and the console
// queue what happened; beginFrame() (frame phase 1) turns the queue into this frame's
// state, which game code reads for the rest of the frame.
//
// Screen positions are pixels of the logical phone screen, origin bottom-left, y up.
// A touch that is down and gets no event in a frame is reported as Stationary, as a phone
// does; Ended and Canceled touches are reported for one frame, then dropped.
#pragma once

#include <array>
#include <vector>

#include "platform/math/vec.h"

namespace pp {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
enum class Key { Up, Down, Left, Right, A, B, Escape };
constexpr int kKeyCount = 7;
enum class PointerAction { Down, Move, Up };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    Vec2 delta; // movement since the previous frame
};

class Input {
public:
    // ---- reading ----
    bool pointerPressed() const { return pressed_; }   // went down this frame
    bool pointerHeld() const { return held_; }         // is down
    bool pointerReleased() const { return released_; } // went up this frame
    Vec2 pointerPosition() const { return pointer_; }
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return int(touches_.size()); }
    bool keyHeld(Key k) const { return keys_[int(k)]; }
    /// Went down this frame; a press and release that both came in one frame (a quick tap,
    /// a phone's back button) counts as pressed and released, not as nothing.
    bool keyPressed(Key k) const { return keyPressed_[int(k)]; }
    bool keyReleased(Key k) const { return keyReleased_[int(k)]; }

    // ---- feeding (applied at the next beginFrame) ----
    void queuePointer(PointerAction action, Vec2 position);
    void queueTouch(int id, TouchPhase phase, Vec2 position);
    void queueKey(Key key, bool down);

    /// Frame phase 1: applies the queued events.
    void beginFrame();

private:
    struct PointerEventQ {
        PointerAction action;
        Vec2 position;
    };
    struct TouchEventQ {
        int id;
        TouchPhase phase;
        Vec2 position;
    };
    struct KeyEventQ {
        Key key;
        bool down;
    };
    std::vector<PointerEventQ> pointerQueue_;
    std::vector<TouchEventQ> touchQueue_;
    std::vector<KeyEventQ> keyQueue_;

    bool pressed_ = false, held_ = false, released_ = false;
    Vec2 pointer_;
    std::vector<Touch> touches_;
    std::array<bool, kKeyCount> keys_{}, keyPressed_{}, keyReleased_{};
};

} // namespace pp
