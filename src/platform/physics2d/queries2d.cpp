// Queries: the collider at a point, rays and circle casts. Box2D has no world shape cast:
// the circle is swept against every fixture in the sweep's bounds with b2ShapeCast, after
// an overlap test at the start (b2ShapeCast reports no hit for a start inside).
#include <algorithm>
#include <cmath>

#include "platform/physics2d/world2d_internal.h"

namespace pp::p2d {

namespace {

// Casts longer than this are cut: Box2D's bounds arithmetic needs finite numbers.
constexpr float kLongestCast = 1e5f;

bool sees(const ShapeRecord& s, LayerMask mask) {
    return mask.contains(s.shape->object().layer());
}

/// A usable direction and length, or false when the cast has no direction.
bool prepare(Vec2& direction, float& distance) {
    // Makes the direction unit length and leaves the distance in world units: (3, 4) over 10
    // becomes (0.6, 0.8) over 10, not over 50.
    const float len = direction.length();
    // The negation catches NaN as well. On failure both arguments stay unchanged, so callers have
    // to look at the result.
    if (!(len > 0) || !std::isfinite(len)) return false;
    direction = direction / len;
    // An infinite or NaN distance becomes the longest cast, and a negative one becomes 0.
    distance = std::isfinite(distance) ? std::clamp(distance, 0.f, kLongestCast) : kLongestCast;
    return true;
}

// No surface point exists for a start inside, so the hit sits at the origin and its normal points
// back along the cast. Distance 0 sorts it ahead of hits further along.
Hit2D startInside(const ShapeRecord& s, Vec2 origin, Vec2 direction) {
    return {s.shape, &s.shape->object(), origin, -direction, origin, 0, 0};
}

/// Nearest first, then the earliest joined; one hit per collider (the nearest).
void finish(std::vector<std::pair<std::uint32_t, Hit2D>>& raw, bool all, std::vector<Hit2D>& out) {
    auto nearer = [](auto& x, auto& y) {
        return x.second.distance != y.second.distance ? x.second.distance < y.second.distance
                                                      : x.first < y.first;
    };
    // Sorting comes first so that the first hit met for a collider is its nearest. Raw hits A at
    // 4, B at 2 and A at 3 give B at 2 and A at 3, or just B when all is false. The callers clear
    // out beforehand.
    std::sort(raw.begin(), raw.end(), nearer);
    for (auto& [serial, hit] : raw) {
        // One collider can own several fixtures, such as the triangles of a concave polygon, and
        // may have been hit through more than one.
        if (std::any_of(out.begin(), out.end(),
                        [&](const Hit2D& h) { return h.collider == hit.collider; }))
            continue;
        out.push_back(hit);
        if (!all) break;
    }
}

class PointQuery final : public b2QueryCallback {
public:
    PointQuery(b2Vec2 p, LayerMask mask) : p_(p), mask_(mask) {}
    bool ReportFixture(b2Fixture* f) override {
        const ShapeRecord* s = World::recordOf(f);
        // The tree query compares bounding boxes, so the exact test on the fixture decides.
        if (sees(*s, mask_) && f->TestPoint(p_)) found.push_back(s);
        // True asks Box2D to go on; stopping at the first find could miss a collider that joined
        // earlier.
        return true;
    }
    std::vector<const ShapeRecord*> found;

private:
    b2Vec2 p_;
    LayerMask mask_;
};

std::vector<const ShapeRecord*> shapesAt(b2World& world, Vec2 point, LayerMask mask) {
    PointQuery q(toB2(point), mask);
    b2AABB box;
    // The margin just widens the search for candidates; TestPoint still judges the exact point.
    box.lowerBound = toB2(point) - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = toB2(point) + b2Vec2(b2_linearSlop, b2_linearSlop);
    world.QueryAABB(&q, box);
    std::sort(q.found.begin(), q.found.end(),
              [](auto* x, auto* y) { return x->serial < y->serial; });
    // A point on the cut between two triangles of a polygon is found twice. Equal serials mean the
    // same record, so the sort has put the repeats side by side.
    q.found.erase(std::unique(q.found.begin(), q.found.end()), q.found.end());
    return std::move(q.found);
}

class RayQuery final : public b2RayCastCallback {
public:
    RayQuery(LayerMask mask, bool all, float length) : mask_(mask), all_(all), length_(length) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        const ShapeRecord* s = World::recordOf(f);
        if (!sees(*s, mask_)) return -1; // filtered out: the ray goes on unclipped
        // The ray ends at origin plus unit direction times length, so a fraction of 0.25 on a ray
        // of 8 is a distance of 2.
        Hit2D h{s->shape,      &s->shape->object(), fromB2(point), fromB2(normal),
                fromB2(point), fraction * length_,  fraction};
        hits.push_back({s->serial, h});
        // Returning the fraction clips the ray there, so later reports are nearer; returning 1
        // keeps its full length. Box2D reports in no fixed order, so finish still has to sort.
        return all_ ? 1 : fraction;
    }
    std::vector<std::pair<std::uint32_t, Hit2D>> hits;

private:
    LayerMask mask_;
    bool all_;
    float length_;
};

class BoundsQuery final : public b2QueryCallback {
public:
    explicit BoundsQuery(LayerMask mask) : mask_(mask) {}
    bool ReportFixture(b2Fixture* f) override {
        // Fixtures are kept, not records, because each one is swept separately.
        if (sees(*World::recordOf(f), mask_)) found.push_back(f);
        return true;
    }
    std::vector<b2Fixture*> found;

private:
    LayerMask mask_;
};

} // namespace

Shape2D* World::pointAt(Vec2 point, LayerMask mask) {
    // Syncing first applies moves and new shapes that no step has taken in yet.
    syncFromScene();
    auto found = shapesAt(world, point, mask);
    return found.empty() ? nullptr : found.front()->shape;
}

std::vector<Shape2D*> World::pointAll(Vec2 point, LayerMask mask) {
    syncFromScene();
    std::vector<Shape2D*> out;
    for (const ShapeRecord* s : shapesAt(world, point, mask))
        out.push_back(s->shape);
    return out;
}

void World::raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask, bool all,
                    std::vector<Hit2D>& out) {
    out.clear();
    syncFromScene();
    // A cast without a usable direction still reports the shapes that contain its origin.
    const bool moves = prepare(direction, distance);
    std::vector<std::pair<std::uint32_t, Hit2D>> raw;
    // Box2D's rays pass out of a shape they start in: those count first, at 0
    for (const ShapeRecord* s : shapesAt(world, origin, mask))
        raw.push_back({s->serial, startInside(*s, origin, direction)});
    // When one hit is wanted and a shape contains the origin, nothing can beat distance 0, so the
    // ray is skipped.
    if (moves && distance > 0 && (all || raw.empty())) {
        RayQuery q(mask, all, distance);
        world.RayCast(&q, toB2(origin), toB2(origin + direction * distance));
        raw.insert(raw.end(), q.hits.begin(), q.hits.end());
    }
    finish(raw, all, out);
}

void World::circleCast(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask,
                       bool all, std::vector<Hit2D>& out) {
    out.clear();
    if (!(radius > 0) || !std::isfinite(radius)) {
        log("circle cast: the radius must be above 0; nothing was cast");
        return;
    }
    syncFromScene();
    // A zero direction leaves an overlap test at the start.
    if (!prepare(direction, distance)) distance = 0;
    const b2Vec2 start = toB2(origin);
    const b2Vec2 translation = toB2(direction * distance);

    b2CircleShape circle;
    circle.m_radius = radius;
    const b2Transform atStart(start, b2Rot(0));
    b2AABB sweep;
    // Covers the circle along its whole path: from (0, 0) by (4, 0) with radius 1 the box runs
    // from (-1, -1) to (5, 1).
    sweep.lowerBound = b2Min(start, start + translation) - b2Vec2(radius, radius);
    sweep.upperBound = b2Max(start, start + translation) + b2Vec2(radius, radius);
    BoundsQuery q(mask);
    world.QueryAABB(&q, sweep);
    // The order by address serves just to bring repeats together for unique; finish sets the order
    // of the results.
    std::sort(q.found.begin(), q.found.end());
    q.found.erase(std::unique(q.found.begin(), q.found.end()), q.found.end());

    std::vector<std::pair<std::uint32_t, Hit2D>> raw;
    for (b2Fixture* f : q.found) {
        const ShapeRecord* s = recordOf(f);
        const b2Transform& xf = f->GetBody()->GetTransform();
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            // The tree stores enlarged boxes, so some candidates do not reach the sweep and are
            // dropped before the costlier tests.
            if (!b2TestOverlap(f->GetAABB(child), sweep)) continue;
            b2DistanceInput din;
            din.proxyA.Set(f->GetShape(), child);
            din.proxyB.Set(&circle, 0);
            din.transformA = xf;
            din.transformB = atStart;
            // Measures between surfaces, not centres: two circles of radius 1 with centres 3 apart
            // are 1 apart.
            din.useRadii = true;
            b2SimplexCache cache;
            // An empty cache makes b2Distance start afresh; the field has to be set before the
            // call.
            cache.count = 0;
            b2DistanceOutput dout;
            b2Distance(&dout, &cache, &din);
            // Inside, or touching within the band where b2ShapeCast already counts as an
            // initial overlap and reports nothing: a hit at the start.
            if (dout.distance <= 0.5f * b2_linearSlop) {
                raw.push_back({s->serial, startInside(*s, origin, direction)});
                continue;
            }
            // Without a path, the overlap test above was the whole query.
            if (distance <= 0) continue;
            b2ShapeCastInput cin;
            cin.proxyA = din.proxyA;
            cin.proxyB = din.proxyB;
            cin.transformA = xf;
            cin.transformB = atStart;
            // The circle is proxy B and moves while the fixture stands still.
            cin.translationB = translation;
            b2ShapeCastOutput cout;
            // Lambda is the share of the path covered at contact: 0.25 of a cast of 8 puts the
            // centre 2 units along.
            if (!b2ShapeCast(&cout, &cin) || cout.lambda > 1) continue;
            const Vec2 centre = origin + direction * (distance * cout.lambda);
            raw.push_back({s->serial, Hit2D{s->shape, &s->shape->object(), fromB2(cout.point),
                                            fromB2(cout.normal), centre, distance * cout.lambda,
                                            cout.lambda}});
        }
    }
    finish(raw, all, out);
}

} // namespace pp::p2d
