// Trigger callbacks and the pointer over 3D colliders.
//
// A trigger is a ghost object: the broadphase keeps the list of what its bounds overlap,
// and each candidate is confirmed by the narrow phase (a contact test) after every step.
// The confirmed pairs are sorted by key and compared with the previous step's, as in the
// 2D world; everything a callback needs is copied before the first one runs.
#include <algorithm>

#include "platform/physics3d/world3d_internal.h"
#include "platform/render/camera.h"
#include "platform/ui/pointer_router.h"

namespace pp::p3d {

namespace {

/// Collects the compound children (or -1 for a single shape) that really overlap.
class OverlapTest final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapTest(const btCollisionObject* ghost, std::vector<int>& children)
        : ghost_(ghost), children_(children) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper*, int,
                             int index1) override {
        if (cp.getDistance() <= 0)
            children_.push_back(w0->getCollisionObject() == ghost_ ? index1 : index0);
        return 0;
    }

private:
    const btCollisionObject* ghost_;
    std::vector<int>& children_;
};

bool receives(const GameObject& o) {
    return o.activeInHierarchy() && !o.destroyRequested();
}

template <class Call> void callListeners(GameObject& o, Hook hook, Call&& call) {
    // by index: a callback may add components
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        Component* c = o.component(i);
        if (!(c->hooks() & bit(hook)) || !c->enabled()) continue;
        call(*c);
        if (!receives(o)) return;
    }
}

} // namespace

void World::collectPairs() {
    scratch_.clear();
    for (auto& rp : objects) {
        ObjectRecord& r = *rp;
        if (!r.builtActive) continue;
        for (auto& sp : r.shapes) {
            ShapeRecord& trigger = *sp;
            if (!trigger.own || !trigger.shape->trigger_) continue;
            auto* ghost = static_cast<btGhostObject*>(trigger.own.get());
            for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
                btCollisionObject* other = ghost->getOverlappingObject(i);
                ObjectRecord* owner = ownerOf(other);
                if (!owner || owner == &r || !((r.listens | owner->listens) & bit(Hook::Trigger3D)))
                    continue;
                overlapChildren_.clear();
                OverlapTest test(ghost, overlapChildren_);
                world.contactPairTest(ghost, other, test);
                std::sort(overlapChildren_.begin(), overlapChildren_.end());
                overlapChildren_.erase(
                    std::unique(overlapChildren_.begin(), overlapChildren_.end()),
                    overlapChildren_.end());
                for (int child : overlapChildren_) {
                    ShapeRecord* solid = shapeOf(other, child);
                    if (!solid) continue;
                    const ShapeRecord* a = &trigger;
                    const ShapeRecord* b = solid;
                    if (a->serial > b->serial) std::swap(a, b);
                    Pair& p = scratch_.emplace_back();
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
    std::sort(scratch_.begin(), scratch_.end(),
              [](const Pair& x, const Pair& y) { return x.key < y.key; });
    scratch_.erase(std::unique(scratch_.begin(), scratch_.end(),
                               [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                   scratch_.end());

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
        } else {
            scratch_[j].told = pairs_[i++].told;
            events_.push_back({Phase::Stayed, std::uint32_t(j++)});
        }
    }
    pairs_.swap(scratch_);
    for (std::size_t k = 0; k < ended_.size(); ++k)
        events_.push_back({Phase::Ended, std::uint32_t(k)});
    std::sort(events_.begin(), events_.end(), [this](const Event& x, const Event& y) {
        if (x.phase != y.phase) return x.phase < y.phase;
        const Pair& px = x.phase == Phase::Ended ? ended_[x.index] : pairs_[x.index];
        const Pair& py = y.phase == Phase::Ended ? ended_[y.index] : pairs_[y.index];
        return px.key < py.key;
    });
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
}

void World::forgetPairs(ShapeRecord& s) {
    for (Pair& p : pairs_) {
        if (p.dead || (p.a != &s && p.b != &s)) continue;
        p.dead = true;
        const int partner = p.a == &s ? 1 : 0;
        if (!(p.told & (1u << partner))) continue;
        owed_.push_back({Ref<Shape3D>(partner ? p.shapeB : p.shapeA), Ref<Shape3D>(s.shape),
                         Ref<GameObject>(s.owner->object)});
    }
}

void World::flushOwedExits() {
    // by index: an exit's callback may owe more
    for (std::size_t i = 0; i < owed_.size(); ++i) {
        const OwedExit e = owed_[i];
        Shape3D* mine = e.receiver.get();
        Shape3D* theirs = e.other.get();
        GameObject* other = e.otherObject.get();
        if (!mine || !theirs || !other || !mine->record_ || !receives(mine->object())) continue;
        const TriggerContact t{mine, theirs, other};
        callListeners(mine->object(), Hook::Trigger3D, [&](Component& c) { c.triggerExited3D(t); });
    }
    owed_.clear();
}

// ============================================================================
// [SECTION] Pointer over colliders
// ============================================================================

std::optional<Ray3D> World::pointerToRay(Vec2 screen) {
    if (pointerMapping) return pointerMapping(screen);
    if (auto* router = engine.system<PointerRouter>();
        router && router->interfaceHasPointer(screen))
        return std::nullopt;
    const Camera* camera = Camera::findMain(engine.scene());
    if (!camera) return std::nullopt;
    const ScreenRay ray = camera->screenPointToRay(screen);
    return Ray3D{ray.origin, ray.direction};
}

void World::pointerEvents() {
    constexpr float kPointerReach = 1e4f;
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
        if (auto ray = pointerToRay(pos)) {
            std::vector<Hit3D> hits;
            raycast(*ray, kPointerReach, pointerLayers, false, hits);
            if (!hits.empty()) {
                pressed_ = Ref<GameObject>(hits.front().object);
                pressPosition_ = lastPointer_ = pos;
                send(&Component::colliderPressed, {});
            }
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

} // namespace pp::p3d
