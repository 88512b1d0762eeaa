// ScreenFit: how the logical phone screen sits in a window, scaled to fit with bars.
//
// The logical screen (--screen, default 1080x1920) is the game's only screen space: pixels,
// origin bottom-left, y up. A window of any size shows it scaled uniformly and centred, with
// bars on the two sides that do not fit. Window coordinates are SDL's: origin top-left,
// y down, in window points or in drawable pixels (both work: the fit is a pure ratio).
#pragma once

#include "platform/math/vec.h"

namespace pp {

struct ScreenFit {
    Vec2i logical{1080, 1920}; // the phone screen, pixels
    Vec2 window{1080, 1920};   // the window (points or pixels), y down
    float scale = 1;           // window units per logical pixel
    Vec2 offset;               // top-left of the shown screen inside the window

    /// The fit of `logical` inside a window of `window` units (a window of zero size gives
    /// a scale of 0: nothing is shown and no window point maps onto the screen).
    static ScreenFit compute(Vec2i logical, Vec2 window);

    /// A window point (y down) to logical screen pixels (y up). Points on the bars map
    /// outside 0..size; callers clamp or ignore them.
    Vec2 windowToScreen(Vec2 windowPoint) const;
    /// Logical screen pixels (y up) to a window point (y down).
    Vec2 screenToWindow(Vec2 screen) const;
    /// True when a window point falls on the shown screen rather than on a bar.
    bool onScreen(Vec2 windowPoint) const;
};

} // namespace pp
