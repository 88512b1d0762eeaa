// Rays against 3D colliders: Bullet's ray test with a callback that keeps every hit with
// its shape (the compound child of a body), filtered by layer mask.
#include <algorithm>
#include <cmath>

#include "platform/physics3d/world3d_internal.h"

namespace pp::p3d {

namespace {

// Bullet tests a segment, so even an endless ray needs a finite end point.
constexpr float kLongestRay = 1e5f;

struct RawHit {
    ShapeRecord* shape;
    float fraction;
    btVector3 normal;
};

// Gathers hits in the order Bullet finds them, which is not by distance; World::raycast sorts them
// afterwards.
class RayHits final : public btCollisionWorld::RayResultCallback {
public:
    RayHits(LayerMask mask, bool all, std::vector<RawHit>& out)
        : mask_(mask), all_(all), out_(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return World::ownerOf(o) && mask_.contains(o->getUserIndex2());
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        // For a compound Bullet passes the child's index in m_triangleIndex; without shape info
        // there is no child.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ShapeRecord* s = World::shapeOf(r.m_collisionObject, child);
        if (!s) return m_closestHitFraction;
        const btVector3 n =
            normalInWorldSpace
                ? r.m_hitNormalLocal
                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        out_.push_back({s, r.m_hitFraction, n.normalized()});
        m_collisionObject = r.m_collisionObject;
        // Returning the smaller fraction makes Bullet clip the rest of the search. When all hits
        // are wanted the limit stays at the full ray.
        if (!all_) m_closestHitFraction = r.m_hitFraction; // later hits must be nearer
        return m_closestHitFraction;
    }

private:
    LayerMask mask_;
    bool all_;
    std::vector<RawHit>& out_;
};

} // namespace

void World::raycast(const Ray3D& ray, float distance, LayerMask mask, bool all,
                    std::vector<Hit3D>& out) {
    out.clear();
    // Builds what is pending and applies moves before the ray is cast.
    syncFromScene();
    const float len = ray.direction.length();
    if (!(len > 0) || !std::isfinite(len) || !(distance > 0)) return;
    distance = std::isfinite(distance) ? std::min(distance, kLongestRay) : kLongestRay;
    const Vec3 d = ray.direction / len;
    const btVector3 from = toBt(ray.origin), to = toBt(ray.origin + d * distance);
    std::vector<RawHit> raw;
    RayHits cb(mask, all, raw);
    world.rayTest(from, to, cb);
    // Equal fractions fall back to the joining order, so the result does not depend on Bullet's
    // traversal.
    std::sort(raw.begin(), raw.end(), [](const RawHit& x, const RawHit& y) {
        return x.fraction != y.fraction ? x.fraction < y.fraction
                                        : x.shape->serial < y.shape->serial;
    });
    for (const RawHit& h : raw) {
        // The list is sorted, so the entry already kept for a collider is its nearest one.
        if (std::any_of(out.begin(), out.end(),
                        [&](const Hit3D& o) { return o.collider == h.shape->shape; }))
            continue;
        // The fraction is a share of the capped distance: 0.2 of 50 units is 10.
        out.push_back({h.shape->shape, h.shape->owner->object,
                       ray.origin + d * (distance * h.fraction), fromBt(h.normal),
                       distance * h.fraction});
        // Even a nearest-only search may have gathered several hits, each nearer than the last;
        // the first after sorting is the answer.
        if (!all) break;
    }
}

} // namespace pp::p3d
