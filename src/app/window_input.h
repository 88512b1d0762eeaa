// WindowInput: the window's mouse and touch events, as the engine's Input sees them.
//
// - The mouse drives the primary pointer and, unless turned off (--mouse-touch off), also
//   touch 0, so that touch-only games (swipes) can be played on a desktop.
// - Real touches arrive as touches; the first finger down (while no other is) also drives
//   the primary pointer until it lifts, as one finger on a phone does.
// - Each physical contact is taken once: SDL doubles touches as mouse events and the mouse
//   as touches (with its mouse touch id). Events flagged as such copies are dropped, so
//   one tap never counts twice.
// - While an overlay covers the screen (the rewarded video), presses go to it instead.
//
// Coordinates in: window points (mouse, y down) or 0..1 of the window (fingers). Out:
// logical screen pixels, origin bottom-left, y up (through the current ScreenFit).
// Nothing here touches SDL, so the rules are tested without a display.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/input/input.h"
#include "platform/render/screen_fit.h"

namespace pp {

enum class FingerAction { Down, Move, Up };

class WindowInput {
public:
    WindowInput(Input& input, bool mouseDrivesTouch)
        : input_(input), mouseTouch_(mouseDrivesTouch) {}

    void setFit(const ScreenFit& fit) { fit_ = fit; }
    const ScreenFit& fit() const { return fit_; }
    /// Asked first on every press (mouse or primary finger); true = the overlay took it.
    std::function<bool(Vec2 screen)> overlayPress;

    /// The left mouse button. `synthetic`: SDL made it from a touch.
    void mouseButton(bool down, Vec2 windowPoint, bool synthetic);
    void mouseMotion(Vec2 windowPoint, bool synthetic);
    /// A finger. `synthetic`: SDL made it from the mouse.
    void finger(FingerAction action, std::int64_t fingerId, Vec2 normalised, bool synthetic);
    /// Focus lost: whatever is held is released (touches cancelled), so nothing sticks.
    void releaseAll();

private:
    Vec2 fromWindow(Vec2 p) const { return fit_.windowToScreen(p); }
    int freeTouchId() const;

    Input& input_;
    bool mouseTouch_;
    ScreenFit fit_;
    bool mouseDown_ = false;  // the button is down and its press went to the game
    bool mouseTaken_ = false; // the button is down and its press went to an overlay
    Vec2 mouseAt_;
    struct Finger {
        std::int64_t id;
        int touch;
        Vec2 at;
        bool taken; // its press went to an overlay
    };
    std::vector<Finger> fingers_;
    std::optional<std::int64_t> primary_;
};

} // namespace pp
