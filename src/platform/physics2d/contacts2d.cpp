// Contact and trigger callbacks, and the pointer over colliders.
//
// After each step the touching contacts whose objects listen are gathered, sorted by the
// pair's key (the serials of its two shapes) and compared with the pairs of the previous
// step: new keys began, kept keys stayed, missing keys ended. Everything a callback needs
// is copied out of Box2D before the first callback runs, so callbacks may change the world
// freely; a pair whose shape leaves the world is marked dead and delivers nothing more.
#include <algorithm>
#include <cmath>

#include "platform/physics2d/world2d_internal.h"
#include "platform/physics_common/pointer_ray.h"

namespace pp::p2d {

using physics::callListeners;
using physics::receives;

void World::collectPairs() {
    tracker_.beginStep();
    std::vector<Pair>& fresh = tracker_.fresh();
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching()) continue;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        ShapeRecord* ra = recordOf(fa);
        ShapeRecord* rb = recordOf(fb);
        const bool trigger = fa->IsSensor() || fb->IsSensor();
        const Hook want = trigger ? Hook::Trigger2D : Hook::Contact2D;
        if (!((ra->owner->listens | rb->owner->listens) & bit(want))) continue;
        const bool swapped = ra->serial > rb->serial;
        if (swapped) std::swap(ra, rb);
        Pair& p = fresh.emplace_back();
        p.key = std::uint64_t(ra->serial) << 32 | rb->serial;
        p.a = ra;
        p.b = rb;
        p.shapeA = ra->shape;
        p.shapeB = rb->shape;
        p.objectA = ra->owner->object;
        p.objectB = rb->owner->object;
        p.kind = trigger ? PairKind::Trigger : PairKind::Contact;
        p.velocityA = ra->owner->body->GetLinearVelocity();
        p.velocityB = rb->owner->body->GetLinearVelocity();
        p.velocityABefore = ra->owner->velocityBefore;
        p.velocityBBefore = rb->owner->velocityBefore;
        if (trigger) continue; // a sensor contact has no manifold
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        const Vec2 normal = swapped ? -fromB2(wm.normal) : fromB2(wm.normal);
        const int n = c->GetManifold()->pointCount;
        for (int i = 0; i < n; ++i)
            p.points[p.pointCount++] = {fromB2(wm.points[i]), normal};
    }
    // shapes of several fixtures (chains, split polygons) may touch through more than one
    // contact: one pair, with the points of all of them
    tracker_.endStep(
        [](Pair& into, const Pair& from) {
            for (int k = 0;
                 k < from.pointCount && std::size_t(into.pointCount) < into.points.size(); ++k)
                into.points[into.pointCount++] = from.points[k];
        },
        // a shape became or stopped being a trigger
        [](const Pair& last, const Pair& now) { return last.kind != now.kind; },
        [](const Pair& p) { return p.kind; });
}

void World::dispatch() {
    flushOwedExits();
    tracker_.dispatch([this](Pair& p, Phase phase, int side, GameObject& self) {
        deliver(p, phase, side, self);
    });
}

void World::deliver(const Pair& p, Phase phase, int side, GameObject& self) {
    Shape2D* mine = side == 0 ? p.shapeA : p.shapeB;
    Shape2D* theirs = side == 0 ? p.shapeB : p.shapeA;
    GameObject* other = side == 0 ? p.objectB : p.objectA;

    if (p.kind == PairKind::Trigger) {
        const TriggerContact t{mine, theirs, other};
        callListeners(self, Hook::Trigger2D, [&](Component& c) {
            if (phase == Phase::Began)
                c.triggerEntered2D(t);
            else if (phase == Phase::Stayed)
                c.triggerStayed2D(t);
            else
                c.triggerExited2D(t);
        });
        return;
    }
    contact_.collider = mine;
    contact_.otherCollider = theirs;
    contact_.other = other;
    contact_.points.clear();
    if (phase != Phase::Ended)
        for (int k = 0; k < p.pointCount; ++k)
            contact_.points.push_back(
                {p.points[k].point, side == 0 ? p.points[k].normal : -p.points[k].normal});
    const b2Vec2 va = phase == Phase::Began ? p.velocityABefore : p.velocityA;
    const b2Vec2 vb = phase == Phase::Began ? p.velocityBBefore : p.velocityB;
    contact_.relativeVelocity = side == 0 ? fromB2(vb - va) : fromB2(va - vb);
    callListeners(self, Hook::Contact2D, [&](Component& c) {
        if (phase == Phase::Began)
            c.contactBegan2D(contact_);
        else if (phase == Phase::Stayed)
            c.contactStayed2D(contact_);
        else
            c.contactEnded2D(contact_);
    });
}

void World::forgetPairs(ShapeRecord& s) {
    tracker_.forget(s, [&](const Pair& p, int partner) {
        owed_.push_back({p.kind, Ref<Shape2D>(partner ? p.shapeB : p.shapeA), Ref<Shape2D>(s.shape),
                         Ref<GameObject>(s.owner->object)});
    });
    // ends already in flight this step are delivered; the leaving side is skipped by
    // receives(), as its object's destruction was asked for
}

void World::flushOwedExits() {
    // by index: an exit's callback may owe more
    for (std::size_t i = 0; i < owed_.size(); ++i) {
        const OwedExit e = owed_[i];
        Shape2D* mine = e.receiver.get();
        Shape2D* theirs = e.other.get();
        GameObject* other = e.otherObject.get();
        if (!mine || !theirs || !other || !mine->record_ || !receives(mine->object())) continue;
        if (e.kind == PairKind::Trigger) {
            const TriggerContact t{mine, theirs, other};
            callListeners(mine->object(), Hook::Trigger2D,
                          [&](Component& c) { c.triggerExited2D(t); });
        } else {
            contact_.collider = mine;
            contact_.otherCollider = theirs;
            contact_.other = other;
            contact_.points.clear();
            contact_.relativeVelocity = {};
            callListeners(mine->object(), Hook::Contact2D,
                          [&](Component& c) { c.contactEnded2D(contact_); });
        }
    }
    owed_.clear();
}

// ============================================================================
// [SECTION] Pointer over colliders
// ============================================================================

std::optional<Vec2> World::pointerToWorld(Vec2 screen) {
    if (pointerMapping) return pointerMapping(screen);
    const auto ray = physics::pointerRay(engine, screen);
    if (!ray) return std::nullopt;
    // where the ray meets the plane of the 2D world, z = 0
    if (std::fabs(ray->direction.z) < 1e-6f) return ray->origin.xy();
    return ray->at(-ray->origin.z / ray->direction.z).xy();
}

void World::pointerEvents() {
    press_.update(engine.input(), [this](Vec2 screen) -> GameObject* {
        if (auto world = pointerToWorld(screen))
            if (Shape2D* s = pointAt(*world, pointerLayers)) return &s->object();
        return nullptr;
    });
}

} // namespace pp::p2d
