// Building Box2D fixtures from our shape components: scaling, checks that keep degenerate
// geometry away from Box2D (which asserts, or silently substitutes a box), and the split of
// concave or large polygons into triangles.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/physics2d/world2d_internal.h"

namespace pp::p2d {

namespace {

// The z part of the 3D cross product, positive when b points counter-clockwise from a: (1, 0) and
// (0, 1) give 1. Its size is twice the area of the triangle the two vectors span.
float cross(b2Vec2 a, b2Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

/// Drops points closer than Box2D's slop to the previous one (and, for a closed outline,
/// to the first), then points lying on the line through their neighbours.
std::vector<b2Vec2> cleaned(std::vector<b2Vec2> pts, bool closed) {
    std::vector<b2Vec2> out;
    for (b2Vec2 p : pts)
        if (out.empty() || b2Distance(out.back(), p) > b2_linearSlop) out.push_back(p);
    // The first point is kept and trailing ones are dropped, so a closing point that repeats the
    // start disappears. The size check keeps at least one point when all of them coincide.
    if (closed)
        while (out.size() > 1 && b2Distance(out.front(), out.back()) <= b2_linearSlop)
            out.pop_back();
    if (!closed) return out;
    // A removal gives two corners new neighbours, so the scan starts over after each one. The
    // outline can end with fewer than three points, which the polygon case in rebuild must check.
    for (bool removed = true; removed && out.size() >= 3;) {
        removed = false;
        for (std::size_t i = 0; i < out.size(); ++i) {
            b2Vec2 a = out[(i + out.size() - 1) % out.size()], b = out[i],
                   c = out[(i + 1) % out.size()];
            float base = b2Distance(a, c);
            // The cross product over the base is b's distance from the line a-c. With a (0, 0), b
            // (1, 0.001) and c (2, 0) it is 0.002 / 2 = 0.001, below half the slop of 0.005, so b
            // goes. Testing the base first removes the tip of a spike that folds back on itself
            // and avoids dividing by almost zero.
            if (base <= b2_linearSlop ||
                std::fabs(cross(b - a, c - a)) / base <= 0.5f * b2_linearSlop) {
                out.erase(out.begin() + std::ptrdiff_t(i));
                removed = true;
                break;
            }
        }
    }
    return out;
}

// Shoelace sum: positive for a counter-clockwise outline, negative for a clockwise one.
float signedArea(const std::vector<b2Vec2>& pts) {
    float a = 0;
    for (std::size_t i = 0; i < pts.size(); ++i)
        a += cross(pts[i], pts[(i + 1) % pts.size()]);
    return a / 2;
}

bool convexCounterClockwise(const std::vector<b2Vec2>& pts) {
    for (std::size_t i = 0; i < pts.size(); ++i) {
        b2Vec2 a = pts[i], b = pts[(i + 1) % pts.size()], c = pts[(i + 2) % pts.size()];
        // A straight corner gives 0 and fails too, so each corner has to turn left.
        if (cross(b - a, c - b) <= 0) return false;
    }
    return true;
}

/// A triangle Box2D accepts: every side longer than the slop, and not flat.
bool solidTriangle(b2Vec2 a, b2Vec2 b, b2Vec2 c) {
    float longest = std::max({b2Distance(a, b), b2Distance(b, c), b2Distance(c, a)});
    float shortest = std::min({b2Distance(a, b), b2Distance(b, c), b2Distance(c, a)});
    // Area twice over the longest side is the smallest height: sides 3, 4 and 5 give 12 / 5 = 2.4.
    return shortest > b2_linearSlop && std::fabs(cross(b - a, c - a)) / longest > b2_linearSlop;
}

bool insideTriangle(b2Vec2 p, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
    // Holds for counter-clockwise a, b, c. Points on a side count as inside, so a vertex touching
    // the cut also blocks an ear.
    return cross(b - a, p - a) >= 0 && cross(c - b, p - b) >= 0 && cross(a - c, p - c) >= 0;
}

/// Ear clipping of a simple counter-clockwise outline. False when it is self-crossing.
bool triangulate(std::vector<b2Vec2> pts, std::vector<std::array<b2Vec2, 3>>& out) {
    // Each pass cuts off one ear and one point, so n points give n - 2 triangles: five points take
    // two cuts plus the final three.
    while (pts.size() > 3) {
        bool found = false;
        for (std::size_t i = 0; i < pts.size() && !found; ++i) {
            std::size_t ia = (i + pts.size() - 1) % pts.size(), ic = (i + 1) % pts.size();
            b2Vec2 a = pts[ia], b = pts[i], c = pts[ic];
            if (cross(b - a, c - b) <= 0) continue; // a reflex corner is no ear
            bool empty = true;
            for (std::size_t k = 0; k < pts.size() && empty; ++k)
                if (k != ia && k != i && k != ic && insideTriangle(pts[k], a, b, c)) empty = false;
            if (!empty) continue;
            out.push_back({a, b, c});
            pts.erase(pts.begin() + std::ptrdiff_t(i));
            found = true;
        }
        // The ears cut so far stay in out, and rebuild still turns them into fixtures.
        if (!found) return false;
    }
    out.push_back({pts[0], pts[1], pts[2]});
    return true;
}

b2Vec2 scaledPoint(Vec2 p, Vec3 scale) {
    // A negative scale mirrors the point, which can reverse the winding of an outline.
    return {p.x * scale.x, p.y * scale.y};
}

} // namespace

void World::wakeTouching(b2Body* body) {
    // The list names bodies whose contact boxes overlap, not just those really touching, so a
    // close neighbour may wake as well.
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next)
        e->other->SetAwake(true);
}

void World::destroyFixtures(ShapeRecord& s) {
    if (s.fixtures.empty()) return;
    b2Body* body = s.owner->body;
    // This has to come before the fixtures go, because destroying them takes their contacts off
    // the list it walks.
    wakeTouching(body);
    for (b2Fixture* f : s.fixtures)
        body->DestroyFixture(f);
    s.fixtures.clear();
}

void World::rebuild(ShapeRecord& s) {
    destroyFixtures(s);
    // Cleared before the early exits, so a disabled shape is not left marked as waiting.
    s.dirty = false;
    Shape2D& shape = *s.shape;
    // Records the enabled flag, not whether any geometry was accepted. syncFromScene compares it
    // with the flag, so a refused shape is not rebuilt and logged again at each sync.
    s.built = shape.enabled();
    if (!s.built) return;

    // The remembered scale is used, not the current one; syncFromScene stores a new scale before
    // it rebuilds for it.
    const Vec3 scale = s.owner->builtScale;
    const std::string who = "object \"" + shape.object().name() + "\": " + shape.type().name;
    b2FixtureDef def;
    def.density = shape.density_;
    def.friction = shape.friction_;
    def.restitution = shape.bounciness_;
    def.isSensor = shape.trigger_;
    // Box2D keeps this address, so the record must not move while its fixtures live.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&s);
    b2Body* body = s.owner->body;
    auto add = [&](const b2Shape& geometry) {
        // CreateFixture clones the geometry, so a local shape may go out of scope afterwards.
        def.shape = &geometry;
        s.fixtures.push_back(body->CreateFixture(&def));
    };

    switch (shape.kind()) {
    case ShapeKind2D::Circle: {
        // A Box2D circle cannot become an ellipse, so the larger axis wins: radius 1 at scale (2,
        // -3) gives 3.
        float r = static_cast<CircleShape2D&>(shape).radius() *
                  std::max(std::fabs(scale.x), std::fabs(scale.y));
        // Written as a negation so that a NaN radius is refused too.
        if (!(r > 0.5f * b2_linearSlop)) {
            log(who + ": the radius must be above 0; the shape collides with nothing");
            break;
        }
        b2CircleShape c;
        c.m_p = scaledPoint(shape.offset_, scale);
        c.m_radius = r;
        add(c);
        break;
    }
    case ShapeKind2D::Box: {
        Vec2 size = static_cast<BoxShape2D&>(shape).size();
        // SetAsBox takes half sizes: 2 by 1 at scale (-3, 1) gives 3 and 0.5.
        float hx = std::fabs(size.x * scale.x) / 2, hy = std::fabs(size.y * scale.y) / 2;
        if (!(hx > 0.5f * b2_linearSlop && hy > 0.5f * b2_linearSlop)) {
            log(who +
                ": the size must be above 0 in both directions; the shape collides with nothing");
            break;
        }
        b2PolygonShape box;
        box.SetAsBox(hx, hy, scaledPoint(shape.offset_, scale), 0);
        add(box);
        break;
    }
    case ShapeKind2D::Edge: {
        std::vector<b2Vec2> pts;
        for (Vec2 p : static_cast<EdgeShape2D&>(shape).points())
            pts.push_back(scaledPoint(p + shape.offset_, scale));
        pts = cleaned(std::move(pts), false);
        if (pts.size() < 2) {
            log(who +
                ": an edge needs two points at least 0.005 apart; the shape collides with nothing");
            break;
        }
        // separate two-sided segments: Box2D's chains collide on one side only
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            b2EdgeShape e;
            // Each pair of neighbours becomes its own fixture of the same record, so three points
            // give two.
            e.SetTwoSided(pts[i], pts[i + 1]);
            add(e);
        }
        break;
    }
    case ShapeKind2D::Polygon: {
        std::vector<b2Vec2> pts;
        for (Vec2 p : static_cast<PolygonShape2D&>(shape).points())
            pts.push_back(scaledPoint(p + shape.offset_, scale));
        pts = cleaned(std::move(pts), true);
        if (pts.size() < 3) {
            log(who + ": a polygon needs three corners that are not in line; the shape collides "
                      "with nothing");
            break;
        }
        // The convexity test and the ear clipping both expect counter-clockwise order, whichever
        // way the points were listed or mirrored.
        if (signedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
        b2PolygonShape poly;
        // Set builds a convex hull, which would fill the dents of a concave outline, so those are
        // cut into triangles instead.
        if (pts.size() <= b2_maxPolygonVertices && convexCounterClockwise(pts)) {
            poly.Set(pts.data(), int32(pts.size()));
            add(poly);
            break;
        }
        std::vector<std::array<b2Vec2, 3>> triangles;
        if (!triangulate(pts, triangles))
            log(who + ": the outline crosses itself; only part of it collides");
        for (auto& t : triangles) {
            if (!solidTriangle(t[0], t[1], t[2])) continue;
            poly.Set(t.data(), 3);
            add(poly);
        }
        break;
    }
    }
}

void World::updateMaterial(ShapeRecord& s) {
    if (s.fixtures.empty()) return;
    const Shape2D& shape = *s.shape;
    b2Body* body = s.owner->body;
    for (b2Fixture* f : s.fixtures) {
        // Changing fixtures in place keeps their contacts alive, which a rebuild would end.
        // SetDensity leaves the mass alone, hence the single ResetMassData after the loop.
        f->SetDensity(shape.density_);
        f->SetFriction(shape.friction_);
        f->SetRestitution(shape.bounciness_);
        f->SetSensor(shape.trigger_);
    }
    body->ResetMassData();
    // existing contacts mixed the old values when they began
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
        // The body may carry other shapes, whose contacts keep their mix.
        if (recordOf(e->contact->GetFixtureA()) != &s && recordOf(e->contact->GetFixtureB()) != &s)
            continue;
        e->contact->ResetFriction();
        e->contact->ResetRestitution();
    }
    body->SetAwake(true);
    wakeTouching(body);
}

} // namespace pp::p2d
