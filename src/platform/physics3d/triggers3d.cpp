// Trigger callbacks and the pointer over 3D colliders.
//
// A trigger is a ghost object: the broadphase keeps the list of what its bounds overlap,
// and each candidate is confirmed by the narrow phase (a contact test) after every step.
// The confirmed pairs are sorted by key and compared with the previous step's, as in the
// 2D world; everything a callback needs is copied before the first one runs.
#include <algorithm>

#include "platform/physics3d/world3d_internal.h"
#include "platform/physics_common/pointer_ray.h"

namespace pp::p3d {

namespace {

/// Collects the compound children (or -1 for a single shape) that really overlap.
class OverlapTest final : public btCollisionWorld::ContactResultCallback {
public:
    // Only a reference to the list is kept, so the list must outlive the test.
    OverlapTest(const btCollisionObject* ghost, std::vector<int>& children)
        : ghost_(ghost), children_(children) {}
    // The ghost may arrive as either side of the contact, so the index is taken from whichever
    // side is not the ghost.
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper*, int,
                             int index1) override {
        // Bullet also reports near misses with a positive distance: 0.01 is a gap and is dropped,
        // 0 and -0.02 count as overlap.
        if (cp.getDistance() <= 0)
            children_.push_back(w0->getCollisionObject() == ghost_ ? index1 : index0);
        return 0;
    }

private:
    const btCollisionObject* ghost_;
    std::vector<int>& children_;
};

} // namespace

using physics::callListeners;
using physics::receives;

// Fills the tracker with this step's overlaps and lets it work out the events; no callback runs
// until dispatch().
void World::collectPairs() {
    tracker_.beginStep();
    std::vector<Pair>& fresh = tracker_.fresh();
    for (auto& rp : objects) {
        ObjectRecord& r = *rp;
        // Skipping a record that is out of the Bullet world leaves its triggers' old pairs out of
        // the new list, so the tracker counts them as ended.
        if (!r.builtActive) continue;
        for (auto& sp : r.shapes) {
            ShapeRecord& trigger = *sp;
            // Tested before the cast below, which is valid only for a trigger's own object; a
            // solid merged into a body has none.
            if (!trigger.own || !trigger.shape->trigger_) continue;
            auto* ghost = static_cast<btGhostObject*>(trigger.own.get());
            for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
                btCollisionObject* other = ghost->getOverlappingObject(i);
                ObjectRecord* owner = ownerOf(other);
                // An object never triggers itself, and a pair nobody listens to is dropped before
                // the costlier contact test.
                if (!owner || owner == &r || !((r.listens | owner->listens) & bit(Hook::Trigger3D)))
                    continue;
                overlapChildren_.clear();
                OverlapTest test(ghost, overlapChildren_);
                world.contactPairTest(ghost, other, test);
                // One child can give several contact points, and unique() removes only neighbours,
                // so the list is sorted first: 2, 0, 2 becomes 0, 2.
                std::sort(overlapChildren_.begin(), overlapChildren_.end());
                overlapChildren_.erase(
                    std::unique(overlapChildren_.begin(), overlapChildren_.end()),
                    overlapChildren_.end());
                for (int child : overlapChildren_) {
                    ShapeRecord* solid = shapeOf(other, child);
                    if (!solid) continue;
                    const ShapeRecord* a = &trigger;
                    const ShapeRecord* b = solid;
                    // The lower serial goes first, so a pair has the same key in each step
                    // whichever side is the trigger.
                    if (a->serial > b->serial) std::swap(a, b);
                    Pair& p = fresh.emplace_back();
                    // Serials 3 and 7 give 3 * 2^32 + 7 = 12884901895. The cast comes before the
                    // shift, as shifting a 32-bit value by 32 is undefined.
                    p.key = std::uint64_t(a->serial) << 32 | b->serial;
                    p.a = a;
                    p.b = b;
                    p.shapeA = a->shape;
                    p.shapeB = b->shape;
                    p.objectA = a->owner->object;
                    p.objectB = b->owner->object;
                }
            }
        }
    }
    // A repeated key keeps its first pair, a kept key never restarts, and equal ranks leave the
    // order to phase, then key: all entries, then stays, then exits.
    tracker_.endStep([](Pair&, const Pair&) {}, [](const Pair&, const Pair&) { return false; },
                     [](const Pair&) { return 0; });
}

void World::dispatch() {
    // Exits owed by shapes that have left are told before this step's events.
    flushOwedExits();
    tracker_.dispatch([](const Pair& p, Phase phase, int side, GameObject& self) {
        // The contact is built from the receiver's view: its own shape first, then the other shape
        // and the other object.
        const TriggerContact t{side == 0 ? p.shapeA : p.shapeB, side == 0 ? p.shapeB : p.shapeA,
                               side == 0 ? p.objectB : p.objectA};
        callListeners(self, Hook::Trigger3D, [&](Component& c) {
            if (phase == Phase::Began)
                c.triggerEntered3D(t);
            else if (phase == Phase::Stayed)
                c.triggerStayed3D(t);
            else
                c.triggerExited3D(t);
        });
    });
}

void World::forgetPairs(ShapeRecord& s) {
    // Only a partner that was told of the entry is owed an exit; the leaving shape gets none. Refs
    // are stored because either side may be gone by the time it is told.
    tracker_.forget(s, [&](const Pair& p, int partner) {
        owed_.push_back({Ref<Shape3D>(partner ? p.shapeB : p.shapeA), Ref<Shape3D>(s.shape),
                         Ref<GameObject>(s.owner->object)});
    });
}

void World::flushOwedExits() {
    // by index: an exit's callback may owe more
    for (std::size_t i = 0; i < owed_.size(); ++i) {
        // Copied, since a callback may append to owed_ and move its elements.
        const OwedExit e = owed_[i];
        Shape3D* mine = e.receiver.get();
        Shape3D* theirs = e.other.get();
        GameObject* other = e.otherObject.get();
        // The exit is dropped if a Ref no longer resolves, or if the receiver has itself left the
        // world or cannot take callbacks.
        if (!mine || !theirs || !other || !mine->record_ || !receives(mine->object())) continue;
        const TriggerContact t{mine, theirs, other};
        callListeners(mine->object(), Hook::Trigger3D, [&](Component& c) { c.triggerExited3D(t); });
    }
    // Cleared after the loop, so exits added by callbacks are told in this same pass.
    owed_.clear();
}

// ============================================================================
// [SECTION] Pointer over colliders
// ============================================================================

std::optional<Ray3D> World::pointerToRay(Vec2 screen) {
    // A custom mapping replaces the default entirely, including its interface and camera tests.
    if (pointerMapping) return pointerMapping(screen);
    const auto ray = physics::pointerRay(engine, screen);
    if (!ray) return std::nullopt;
    return Ray3D{ray->origin, ray->direction};
}

void World::pointerEvents() {
    constexpr float kPointerReach = 1e4f;
    // The pick runs only in the frame of a press, so dragging casts no rays.
    press_.update(engine.input(), [this](Vec2 screen) -> GameObject* {
        auto ray = pointerToRay(screen);
        if (!ray) return nullptr;
        std::vector<Hit3D> hits;
        raycast(*ray, kPointerReach, pointerLayers, false, hits);
        return hits.empty() ? nullptr : hits.front().object;
    });
}

} // namespace pp::p3d
