#include "platform/render/stroke.h"

#include <algorithm>
#include <cmath>

namespace pp {

namespace {

constexpr float kPi = 3.14159265358979f;

Vec2 perp(Vec2 v) {
    return {-v.y, v.x};
}
float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
Vec2 normalized(Vec2 v) {
    float l = v.length();
    return l > 0 ? v / l : Vec2{};
}

struct Emitter {
    StrokeMesh& out;
    void tri(Vec2 a, Vec2 b, Vec2 c, float ta, float tb, float tc) {
        out.positions.insert(out.positions.end(), {a, b, c});
        out.along.insert(out.along.end(), {ta, tb, tc});
    }
    /// A fan around `centre` from direction `from` turning by `angle` (signed, radians).
    void fan(Vec2 centre, Vec2 from, float angle, float radius, float t, float tolerance) {
        if (std::fabs(angle) < 1e-6f || radius <= 0) return;
        // the angle a chord may span so that it stays within `tolerance` of the arc
        float stepMax = radius > tolerance ? 2 * std::acos(1 - tolerance / radius) : kPi;
        int steps = std::clamp(int(std::ceil(std::fabs(angle) / stepMax)), 1, 64);
        float a0 = std::atan2(from.y, from.x);
        Vec2 prev = centre + from * radius;
        for (int i = 1; i <= steps; ++i) {
            float a = a0 + angle * float(i) / float(steps);
            Vec2 p = centre + Vec2{std::cos(a), std::sin(a)} * radius;
            tri(centre, prev, p, t, t, t);
            prev = p;
        }
    }
};

} // namespace

void strokePolyline(const std::vector<Vec2>& input, float width, bool closed, StrokeMesh& out,
                    float tolerance) {
    out.clear();
    if (!(width > 0) || !std::isfinite(width)) return;
    // distinct points only: a zero-length segment has no direction
    std::vector<Vec2>& pts = out.work;
    pts.clear();
    for (Vec2 p : input) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (pts.empty() || (p - pts.back()).length() > 1e-4f) pts.push_back(p);
    }
    if (closed && pts.size() > 2 && (pts.front() - pts.back()).length() <= 1e-4f) pts.pop_back();
    if (pts.size() < 2) return;
    if (pts.size() < 3) closed = false;

    const float hw = width / 2;
    const std::size_t n = pts.size();
    const std::size_t segments = closed ? n : n - 1;
    std::vector<float>& at = out.lengths; // cumulative length at each point (and back at the start)
    at.assign(n + 1, 0);
    for (std::size_t i = 0; i < segments; ++i)
        at[i + 1] = at[i] + (pts[(i + 1) % n] - pts[i]).length();
    const float total = at[segments] > 0 ? at[segments] : 1;
    auto tAt = [&](std::size_t i) { return at[i] / total; };

    Emitter e{out};
    for (std::size_t i = 0; i < segments; ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % n];
        Vec2 nrm = perp(normalized(b - a)) * hw;
        float ta = tAt(i), tb = tAt(i + 1);
        e.tri(a + nrm, a - nrm, b - nrm, ta, ta, tb);
        e.tri(a + nrm, b - nrm, b + nrm, ta, tb, tb);
    }
    // Joins: the wedge between two segments' outer edges is left open by their quads; a fan
    // around the corner closes it. The inner side is covered by the quads' overlap.
    auto join = [&](std::size_t prev, std::size_t at_, std::size_t next, float t) {
        Vec2 d0 = normalized(pts[at_] - pts[prev]), d1 = normalized(pts[next] - pts[at_]);
        float turn = std::atan2(cross(d0, d1), d0.dot(d1)); // + = left turn
        if (std::fabs(turn) < 1e-5f) return;
        // the outer side is the right side for a left turn
        Vec2 from = turn > 0 ? -perp(d0) : perp(d0);
        e.fan(pts[at_], from, turn, hw, t, tolerance);
    };
    if (closed) {
        for (std::size_t i = 0; i < n; ++i)
            join((i + n - 1) % n, i, (i + 1) % n, tAt(i));
    } else {
        for (std::size_t i = 1; i + 1 < n; ++i)
            join(i - 1, i, i + 1, tAt(i));
        // round caps: half discs beyond each end
        Vec2 d0 = normalized(pts[1] - pts[0]);
        e.fan(pts[0], perp(d0), kPi, hw, 0, tolerance);
        Vec2 d1 = normalized(pts[n - 1] - pts[n - 2]);
        e.fan(pts[n - 1], -perp(d1), kPi, hw, 1, tolerance);
    }
}

} // namespace pp
