// Stroking a polyline into triangles, for thick lines drawn without notches: each segment
// is a quad, each corner is filled with a round join on its outer side and the two ends get
// round caps (a closed strip has no caps). Works in any 2D space; the render system strokes
// in screen pixels after projecting the points.
#pragma once

#include <vector>

#include "platform/math/vec.h"

namespace pp {

struct StrokeMesh {
    std::vector<Vec2> positions; // three per triangle
    std::vector<float> along;    // per position: 0..1 along the line's length (gradients)
    void clear() {
        positions.clear();
        along.clear();
    }
    // working storage of strokePolyline, kept so that stroking every frame does not allocate
    std::vector<Vec2> work;
    std::vector<float> lengths;
};

/// Strokes `points` (not `out.work`) with `width` into `out` (cleared first). Repeated points are
/// merged; fewer than two distinct points draw nothing. `tolerance` is the largest gap, in the
/// points' units, between a round join's true arc and its polygon.
void strokePolyline(const std::vector<Vec2>& points, float width, bool closed, StrokeMesh& out,
                    float tolerance = 0.25f);

} // namespace pp
