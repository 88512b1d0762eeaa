/*
 * Fits the logical screen into a window at one uniform scale, centred, and converts points between
 * window coordinates (y down) and screen coordinates (y up).
 */
#include "platform/render/screen_fit.h"

#include <algorithm>

namespace pp {

ScreenFit ScreenFit::compute(Vec2i logical, Vec2 window) {
    ScreenFit f;
    f.logical = {std::max(logical.x, 1), std::max(logical.y, 1)};
    f.window = window;
    if (window.x <= 0 || window.y <= 0) {
        f.scale = 0;
        return f;
    }
    // The smaller ratio wins: 100x200 in a 400x400 window gives scale 2 and offset (100, 0).
    f.scale = std::min(window.x / float(f.logical.x), window.y / float(f.logical.y));
    f.offset = {(window.x - f.logical.x * f.scale) / 2, (window.y - f.logical.y * f.scale) / 2};
    return f;
}

Vec2 ScreenFit::windowToScreen(Vec2 p) const {
    // Avoids dividing by zero for an empty window.
    if (scale <= 0) return {-1, -1};
    Vec2 s = (p - offset) / scale;
    return {s.x, float(logical.y) - s.y};
}

Vec2 ScreenFit::screenToWindow(Vec2 s) const {
    return {offset.x + s.x * scale, offset.y + (float(logical.y) - s.y) * scale};
}

bool ScreenFit::onScreen(Vec2 p) const {
    Vec2 s = windowToScreen(p);
    return scale > 0 && s.x >= 0 && s.y >= 0 && s.x <= logical.x && s.y <= logical.y;
}

} // namespace pp
