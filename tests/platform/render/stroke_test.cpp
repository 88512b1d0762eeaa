// Thick polylines: every point within half the width of the line is covered (no notch at
// any corner, round ends), and nothing beyond it is.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/render/stroke.h"

namespace pp {
namespace {

// The z part of the 3D cross product: positive when b lies counter-clockwise of a with y up, zero
// when they are parallel.
float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Tests p against the three edges of each triangle. It is inside or on an edge unless the signs
// disagree, so triangles of either winding count, and so do points on a shared edge.
bool covered(const StrokeMesh& m, Vec2 p) {
    for (std::size_t i = 0; i + 2 < m.positions.size(); i += 3) {
        Vec2 a = m.positions[i], b = m.positions[i + 1], c = m.positions[i + 2];
        float d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

// Projects p onto the segment and clamps to its ends, which is what makes the expected ends and
// corners round. For p = (-3, 4) and the segment (0, 0) to (100, 0), t is -0.03, clamped to 0, and
// the distance is 5.
float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float t = std::clamp((p - a).dot(ab) / ab.dot(ab), 0.f, 1.f);
    return (p - (a + ab * t)).length();
}

float distanceToLine(Vec2 p, const std::vector<Vec2>& pts, bool closed) {
    float d = 1e30f;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        d = std::min(d, distanceToSegment(p, pts[i], pts[i + 1]));
    // The closing side is not in the point list. Without it (0, 50) on the closed square would be
    // 50 away instead of 0.
    if (closed) d = std::min(d, distanceToSegment(p, pts.back(), pts.front()));
    return d;
}

TEST(Stroke, CoversExactlyTheThickLineAtEveryCorner) {
    struct Case {
        std::string name;
        std::vector<Vec2> points;
        bool closed;
    } cases[] = {
        {"right angle", {{0, 0}, {100, 0}, {100, 100}}, false},
        {"sharp zigzag", {{0, 0}, {100, 20}, {0, 40}, {100, 60}}, false},
        {"turning both ways", {{0, 0}, {50, 50}, {100, 0}, {150, 50}}, false},
        {"closed square", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true},
        {"repeated points", {{0, 0}, {0, 0}, {60, 0}, {60, 0}, {60, 60}}, false},
    };
    // Half the width is 12: points nearer than 11.75 must be covered, points farther than 12.25
    // must not, and the band between is left unjudged.
    const float width = 24, tolerance = 0.25f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StrokeMesh m;
        strokePolyline(c.points, width, c.closed, m, tolerance);
        ASSERT_FALSE(m.positions.empty());
        ASSERT_EQ(m.positions.size() % 3, 0u);
        ASSERT_EQ(m.along.size(), m.positions.size());
        int misses = 0, spills = 0;
        // The cases' points span 0..150 by 0..100, so with 12 added around them the grid still
        // reaches past the stroke on every side.
        for (float x = -20; x <= 170; x += 1.5f)
            for (float y = -20; y <= 120; y += 1.5f) {
                float d = distanceToLine({x, y}, c.points, c.closed);
                bool in = covered(m, {x, y});
                if (d < width / 2 - tolerance && !in) ++misses;
                if (d > width / 2 + tolerance && in) ++spills;
            }
        EXPECT_EQ(misses, 0) << "points inside the line left uncovered (notches)";
        EXPECT_EQ(spills, 0) << "points outside the line covered";
    }
}

TEST(Stroke, AlongRunsFromStartToEndForGradients) {
    StrokeMesh m;
    strokePolyline({{0, 0}, {30, 0}, {30, 10}}, 4, false, m);
    // Starting from the opposite ends makes an empty mesh fail both checks.
    float lo = 1, hi = 0;
    for (float t : m.along) {
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    EXPECT_FLOAT_EQ(lo, 0);
    EXPECT_FLOAT_EQ(hi, 1);
    // the corner sits three quarters of the way along
    bool cornerAtThreeQuarters = false;
    for (std::size_t i = 0; i < m.positions.size(); ++i)
        if (m.positions[i] == Vec2{30, 0})
            cornerAtThreeQuarters = std::fabs(m.along[i] - 0.75f) < 1e-6f;
    EXPECT_TRUE(cornerAtThreeQuarters);
}

TEST(Stroke, DegenerateInputDrawsNothing) {
    StrokeMesh m;
    // No point, one point, and two equal points: none has a segment with any length.
    for (auto pts :
         {std::vector<Vec2>{}, std::vector<Vec2>{{1, 1}}, std::vector<Vec2>{{1, 1}, {1, 1}}}) {
        strokePolyline(pts, 10, false, m);
        EXPECT_TRUE(m.positions.empty());
    }
    // Here the points are good and the width alone, zero and then NaN, must leave the mesh empty.
    strokePolyline({{0, 0}, {10, 0}}, 0, false, m);
    EXPECT_TRUE(m.positions.empty());
    strokePolyline({{0, 0}, {10, 0}}, std::nanf(""), false, m);
    EXPECT_TRUE(m.positions.empty());
}

} // namespace
} // namespace pp
