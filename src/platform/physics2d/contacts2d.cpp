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
#include "platform/render/camera.h"
#include "platform/ui/pointer_router.h"

namespace pp::p2d {

namespace {
bool eventBefore(const Event& x, const Event& y, const std::vector<Pair>& pairs,
                 const std::vector<Pair>& ended) {
    const Pair& px = x.phase == Phase::Ended ? ended[x.index] : pairs[x.index];
    const Pair& py = y.phase == Phase::Ended ? ended[y.index] : pairs[y.index];
    if (px.kind != py.kind) return px.kind < py.kind;
    if (x.phase != y.phase) return x.phase < y.phase;
    return px.key < py.key;
}

bool receives(const GameObject& o) {
    return o.activeInHierarchy() && !o.destroyRequested();
}
} // namespace

template <class Call> void World::callListeners(GameObject& o, Hook hook, Call&& call) {
    // by index: a callback may add components
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        Component* c = o.component(i);
        if (!(c->hooks() & bit(hook)) || !c->enabled()) continue;
        call(*c);
        if (!receives(o)) return;
    }
}

void World::collectPairs() {
    scratch_.clear();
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
        Pair& p = scratch_.emplace_back();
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
    std::sort(scratch_.begin(), scratch_.end(),
              [](const Pair& x, const Pair& y) { return x.key < y.key; });
    // shapes of several fixtures (chains, split polygons) may touch through more than one
    // contact: one pair, with the points of all of them
    std::size_t out = 0;
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
        if (out > 0 && scratch_[out - 1].key == scratch_[i].key) {
            Pair& into = scratch_[out - 1];
            for (int k = 0;
                 k < scratch_[i].pointCount && std::size_t(into.pointCount) < into.points.size();
                 ++k)
                into.points[into.pointCount++] = scratch_[i].points[k];
            continue;
        }
        scratch_[out++] = scratch_[i];
    }
    scratch_.resize(out);

    // compare with the previous step's pairs (both sorted by key)
    events_.clear();
    ended_.clear();
    std::size_t i = 0, j = 0;
    while (i < pairs_.size() || j < scratch_.size()) {
        if (i < pairs_.size() && pairs_[i].dead) {
            ++i;
        } else if (j == scratch_.size() || (i < pairs_.size() && pairs_[i].key < scratch_[j].key)) {
            ended_.push_back(pairs_[i++]);
        } else if (i == pairs_.size() || scratch_[j].key < pairs_[i].key) {
            events_.push_back({Phase::Began, std::uint32_t(j++)});
        } else if (pairs_[i].kind !=
                   scratch_[j].kind) { // a shape became or stopped being a trigger
            ended_.push_back(pairs_[i++]);
            events_.push_back({Phase::Began, std::uint32_t(j++)});
        } else {
            scratch_[j].told = pairs_[i++].told;
            events_.push_back({Phase::Stayed, std::uint32_t(j++)});
        }
    }
    pairs_.swap(scratch_);
    for (std::size_t k = 0; k < ended_.size(); ++k)
        events_.push_back({Phase::Ended, std::uint32_t(k)});
    std::sort(events_.begin(), events_.end(),
              [this](const Event& x, const Event& y) { return eventBefore(x, y, pairs_, ended_); });
}

void World::dispatch() {
    flushOwedExits();
    // pairs_ and ended_ keep their size while this runs: only flags change
    for (const Event& e : events_) {
        Pair& p = e.phase == Phase::Ended ? ended_[e.index] : pairs_[e.index];
        deliver(p, e.phase, 0);
        deliver(p, e.phase, 1);
    }
    events_.clear();
    ended_.clear();
}

void World::deliver(Pair& p, Phase phase, int side) {
    if (p.dead) return;
    if (phase == Phase::Began) p.told |= std::uint8_t(1u << side);
    GameObject& self = side == 0 ? *p.objectA : *p.objectB;
    if (!receives(self)) return;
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
    for (Pair& p : pairs_) {
        if (p.dead || (p.a != &s && p.b != &s)) continue;
        p.dead = true;
        const int partner = p.a == &s ? 1 : 0;
        if (!(p.told & (1u << partner))) continue;
        owed_.push_back({p.kind, Ref<Shape2D>(partner ? p.shapeB : p.shapeA), Ref<Shape2D>(s.shape),
                         Ref<GameObject>(s.owner->object)});
    }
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
    if (auto* router = engine.system<PointerRouter>();
        router && router->interfaceHasPointer(screen))
        return std::nullopt;
    const Camera* camera = Camera::findMain(engine.scene());
    if (!camera) return std::nullopt;
    const ScreenRay ray = camera->screenPointToRay(screen);
    // where the ray meets the plane of the 2D world, z = 0
    if (std::fabs(ray.direction.z) < 1e-6f) return ray.origin.xy();
    return ray.at(-ray.origin.z / ray.direction.z).xy();
}

void World::pointerEvents() {
    const Input& in = engine.input();
    const Vec2 pos = in.pointerPosition();
    auto send = [&](void (Component::*hook)(const PointerEvent&), Vec2 delta) {
        GameObject* o = pressed_.get();
        if (!o || !receives(*o)) return;
        const PointerEvent ev{pos, delta, pressPosition_, 0, nullptr};
        callListeners(*o, Hook::PointerCollider, [&](Component& c) { (c.*hook)(ev); });
    };
    if (in.pointerPressed()) {
        pressed_.reset();
        if (auto world = pointerToWorld(pos))
            if (Shape2D* s = pointAt(*world, pointerLayers)) {
                pressed_ = Ref<GameObject>(&s->object());
                pressPosition_ = lastPointer_ = pos;
                send(&Component::colliderPressed, {});
            }
    } else if (in.pointerHeld() && pressed_) {
        const Vec2 delta = pos - lastPointer_;
        lastPointer_ = pos;
        send(&Component::colliderDragged, delta);
    }
    if (in.pointerReleased() && pressed_) {
        send(&Component::colliderReleased, pos - lastPointer_);
        pressed_.reset();
    }
}

} // namespace pp::p2d
