/*
 * Couples a Bullet world to the scene through one record per object that has a body or shapes.
 * Components join and leave these records, and syncFromScene builds or rebuilds the Bullet side of
 * those that no longer match their object. A step pushes scene transforms in, advances the
 * simulation, writes moved bodies back and only then deals with trigger pairs. The poses last
 * exchanged are kept in the record, which is how a move made by game code is told from one made by
 * the simulation. Late in the frame, publish copies velocities and wakefulness to the components.
 * PhysicsWorld3D forwards the engine's calls and the queries to this world.
 */
#include "platform/physics3d/physics_world3d.h"

#include <algorithm>
#include <cmath>

#include "platform/physics3d/world3d_internal.h"

namespace pp {

namespace p3d {

namespace {
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

World::World(Engine& e) : engine(e), fixedStep(e.project().fixedStep) {
    // Without this callback Bullet does not fill the overlap lists of ghost objects.
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    world.getPairCache()->setOverlapFilterCallback(this);
    const Vec2 g = e.project().gravity;
    world.setGravity(btVector3(g.x, g.y, 0));
}

World::~World() {
    // the scene normally empties the world first; what remains leaves Bullet before the
    // records free their collision objects, and components stop pointing here
    for (auto& r : objects) {
        takeOut(*r);
        if (r->bodyComponent) r->bodyComponent->record_ = nullptr;
        for (auto& s : r->shapes)
            s->shape->record_ = nullptr;
    }
    objects.clear();
}

void World::log(const std::string& line) {
    engine.log().line(line);
}

// A filter callback replaces Bullet's own group test, so that test is repeated here, in both
// directions, before the layer matrix is asked. Both objects must already carry their layer in the
// second user index.
bool World::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    return engine.project().layersCollide(oa->getUserIndex2(), ob->getUserIndex2());
}

// The tag tells which record type the user pointer holds, so it has to be read before the cast.
// Objects without a known tag give null.
ObjectRecord* World::ownerOf(const btCollisionObject* o) {
    switch (o->getUserIndex()) {
    case kShapeObject:
        return static_cast<ShapeRecord*>(o->getUserPointer())->owner;
    case kBodyObject:
        return static_cast<ObjectRecord*>(o->getUserPointer());
    default:
        return nullptr;
    }
}

// `child` matters only for bodies, where it is the index in the compound; an index of -1 or past
// the end gives null. Separate colliders and triggers lead to their shape directly.
ShapeRecord* World::shapeOf(const btCollisionObject* o, int child) {
    if (o->getUserIndex() == kShapeObject) return static_cast<ShapeRecord*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    auto* r = static_cast<ObjectRecord*>(o->getUserPointer());
    return child >= 0 && std::size_t(child) < r->children.size() ? r->children[std::size_t(child)]
                                                                 : nullptr;
}

// ============================================================================
// [SECTION] Membership
// ============================================================================

ObjectRecord* World::recordOf(GameObject& object) const {
    // There is no lookup table: any component that has joined leads to the shared record. Those
    // that have not joined are passed over, so null means that none has.
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component* c = object.component(i);
        if (auto* b = dynamic_cast<Body3D*>(c); b && b->record_) return b->record_;
        if (auto* s = dynamic_cast<Shape3D*>(c); s && s->record_) return s->record_->owner;
    }
    return nullptr;
}

// Records are held by pointer because bodies and shapes keep raw pointers to them, which must
// survive the growth of the vector.
ObjectRecord& World::ensureRecord(GameObject& o) {
    if (ObjectRecord* r = recordOf(o)) return *r;
    auto r = std::make_unique<ObjectRecord>();
    r->world = this;
    r->object = &o;
    objects.push_back(std::move(r));
    return *objects.back();
}

// May free the record, so callers must not touch it afterwards.
void World::dropIfEmpty(ObjectRecord* r) {
    if (r->bodyComponent || !r->shapes.empty()) return;
    takeOut(*r);
    std::erase_if(objects, [r](auto& p) { return p.get() == r; });
}

void World::addBody(Body3D& b) {
    GameObject& o = b.object();
    // Joining twice does nothing, and an object about to be destroyed is not taken in.
    if (b.record_ || o.destroyRequested()) return;
    ObjectRecord* existing = recordOf(o);
    if (existing && existing->bodyComponent) {
        log("object \"" + o.name() + "\": it has a Body3D already; the second one is ignored");
        return;
    }
    // A shape may have joined earlier; the body then shares its record.
    ObjectRecord& r = existing ? *existing : ensureRecord(o);
    r.bodyComponent = &b;
    b.record_ = &r;
    // Starting with equal copies keeps syncFromScene from taking the initial values for later
    // writes; rebuild reads the values themselves when it creates the body.
    b.publishedVelocity_ = b.velocity_;
    b.publishedAngularVelocity_ = b.angularVelocity_;
    b.publishedAwake_ = b.awake_;
    markDirty(r);
}

void World::removeBody(Body3D& b) {
    ObjectRecord* r = b.record_;
    if (!r) return;
    // Hands the last motion back in the component's units, degrees per second for turning, so a
    // body that joins again goes on from there.
    if (r->body) {
        b.velocity_ = fromBt(r->body->getLinearVelocity());
        b.angularVelocity_ = fromBt(r->body->getAngularVelocity()) * kRadToDeg;
    }
    takeOut(*r);
    // Cleared before the rebuild, which goes by this pointer in freeing the body and making the
    // solid shapes static colliders.
    r->bodyComponent = nullptr;
    b.record_ = nullptr;
    if (r->shapes.empty()) return dropIfEmpty(r);
    rebuild(*r); // the shapes stay, as static ones
}

void World::addShape(Shape3D& s) {
    GameObject& o = s.object();
    if (s.record_ || o.destroyRequested()) return;
    ObjectRecord& r = ensureRecord(o);
    auto sr = std::make_unique<ShapeRecord>();
    sr->shape = &s;
    sr->owner = &r;
    // Grows with each shape that joins and is not reused, giving a stable order for ray hits at
    // equal distance.
    sr->serial = nextSerial++;
    s.record_ = sr.get();
    r.shapes.push_back(std::move(sr));
    markDirty(r);
}

void World::removeShape(Shape3D& s) {
    ShapeRecord* sr = s.record_;
    if (!sr) return;
    ObjectRecord* r = sr->owner;
    forgetPairs(*sr);
    takeOut(*r); // before the shape's geometry goes: the body's compound still holds it
    s.record_ = nullptr;
    std::erase_if(r->shapes, [sr](auto& p) { return p.get() == sr; });
    // With a body left the record stays even without shapes, and rebuild gives that body an empty
    // shape.
    if (!r->bodyComponent && r->shapes.empty()) return dropIfEmpty(r);
    rebuild(*r);
}

// Drops the whole record at once instead of rebuilding after each component. With record_ cleared,
// a later removeBody or removeShape for the same component returns early.
void World::objectLeaving(GameObject& o) {
    ObjectRecord* r = recordOf(o);
    if (!r) return;
    for (auto& s : r->shapes) {
        forgetPairs(*s);
        s->shape->record_ = nullptr;
    }
    takeOut(*r);
    if (r->bodyComponent) r->bodyComponent->record_ = nullptr;
    std::erase_if(objects, [r](auto& p) { return p.get() == r; });
}

void World::layerChanged(GameObject& o) {
    // taken out and put back: the broadphase forgets the old pairs and filters anew
    if (ObjectRecord* r = recordOf(o)) rebuild(*r);
}

void World::adoptScene() {
    engine.scene().forEach([this](GameObject& o) {
        if (o.destroyRequested()) return;
        for (std::size_t i = 0; i < o.componentCount(); ++i) {
            Component* c = o.component(i);
            if (!c->wasCreated()) continue;
            if (auto* b = dynamic_cast<Body3D*>(c)) addBody(*b);
            if (auto* s = dynamic_cast<Shape3D*>(c)) addShape(*s);
        }
    });
}

// ============================================================================
// [SECTION] Stepping and transform sync
// ============================================================================

void World::syncFromScene() {
    // Runs before each step and also before a raycast, so both see the scene's current state.
    for (auto& rp : objects) {
        ObjectRecord& r = *rp;
        GameObject& o = *r.object;
        const bool active = o.activeInHierarchy();
        // A deactivated object is rebuilt once, which takes it out; after that both flags are
        // false and it is left alone until it is active again.
        bool rebuildNow = r.dirty || active != r.builtActive;
        if (active && !rebuildNow) {
            // The scale is baked into the geometry, so a change cannot be applied by moving the
            // collider.
            rebuildNow = !(o.lossyScale() == r.builtScale);
            for (auto& s : r.shapes)
                rebuildNow = rebuildNow || s->builtEnabled != s->shape->enabled();
        }
        if (rebuildNow) rebuild(r); // also takes over the current transform
        if (!active) continue;

        HookMask listens = 0;
        for (std::size_t i = 0; i < o.componentCount(); ++i)
            listens |= o.component(i)->hooks();
        r.listens = listens;

        const Vec3 p = o.position();
        const Quat q = o.rotation();
        // rebuild and writeToScene store the pose they exchanged, so a difference here means that
        // something else moved the object.
        if (!(p == r.syncedPosition) || !(q == r.syncedRotation)) {
            // Stored before the finite check, so an infinite position that stays the same is
            // logged once and not on each pass.
            r.syncedPosition = p;
            r.syncedRotation = q;
            if (!finite(p)) {
                log("object \"" + o.name() +
                    "\": its position is not finite; its collider stays where it was");
                continue;
            }
            const btTransform pose(toBt(q), toBt(p));
            r.bodyTransform = pose;
            if (btRigidBody* body = r.body.get()) {
                body->setWorldTransform(pose);
                // a kinematic body keeps its previous pose there: Bullet derives its velocity
                if (!r.bodyComponent->kinematic()) body->setInterpolationWorldTransform(pose);
                // A sleeping body would not be simulated from its new place. The bounds are
                // refreshed at once because a ray may be cast before the next step.
                body->activate(true);
                world.updateSingleAabb(body);
                if (r.bodyComponent->kinematic()) wakeTouching(body);
            }
            placeOwnObjects(r, pose);
            // The manifolds still date from the last step, so this wakes what touched the collider
            // where it was before the move.
            for (auto& s : r.shapes)
                if (s->own) wakeTouching(s->own.get());
        }

        if (Body3D* b = r.bodyComponent) {
            // values written by the console since the last publish
            if (!(b->velocity_ == b->publishedVelocity_)) b->setVelocity(b->velocity_);
            if (!(b->angularVelocity_ == b->publishedAngularVelocity_))
                b->setAngularVelocity(b->angularVelocity_);
            if (b->awake_ != b->publishedAwake_) b->setAwake(b->awake_);
        }
    }
}

void World::writeToScene() {
    for (auto& rp : objects) {
        ObjectRecord& r = *rp;
        // Kinematic bodies are driven by their object's transform, so nothing is written back for
        // them.
        if (!r.body || !r.bodyComponent || !r.builtActive || r.bodyComponent->kinematic()) continue;
        const btTransform& t = r.body->getWorldTransform();
        // An unmoved body leaves its object's transform untouched.
        if (t == r.bodyTransform) continue;
        GameObject& o = *r.object;
        o.setPosition(fromBt(t.getOrigin()));
        o.setRotation(fromBt(t.getRotation()));
        // Read back instead of copied from Bullet: setting a world pose may round it, for instance
        // under a parent, and the next sync would then see a move and wake the body.
        r.syncedPosition = o.position();
        r.syncedRotation = o.rotation();
        r.bodyTransform = t;
        placeOwnObjects(r, t); // triggers ride along
    }
}

void World::step(float seconds) {
    syncFromScene();
    // A maximum of 0 substeps turns off Bullet's own time accumulation.
    world.stepSimulation(seconds, 0, seconds); // exactly one step of `seconds`
    writeToScene();
    world.updateAabbs(); // triggers compare against where bodies are now
    collectPairs();
    // Comes last, when the loops over the records are done, since callbacks may add or remove
    // objects.
    dispatch();
}

void World::publish() {
    flushOwedExits();
    for (auto& r : objects) {
        Body3D* b = r->bodyComponent;
        if (!b || !r->body) continue;
        // Both copies get the same value, so a later difference can only come from a write to the
        // field.
        b->velocity_ = b->publishedVelocity_ = fromBt(r->body->getLinearVelocity());
        b->angularVelocity_ = b->publishedAngularVelocity_ =
            fromBt(r->body->getAngularVelocity()) * kRadToDeg;
        b->awake_ = b->publishedAwake_ = r->body->isActive();
        // an awake body moves what is drawn: the next frame is wanted
        if (b->awake_ && !r->body->isStaticObject()) engine.wantNextFrame();
    }
}

} // namespace p3d

// ============================================================================
// [SECTION] PhysicsWorld3D
// ============================================================================

std::optional<float> intersectRayPlane(const Ray3D& ray, Vec3 normal, Vec3 point) {
    const float len = ray.direction.length();
    if (!(len > 0)) return std::nullopt;
    const Vec3 d = ray.direction / len;
    const float along = d.dot(normal);
    // `normal` need not be of unit length, as its length cancels out in the quotient below, but
    // this parallel test does scale with it.
    if (std::fabs(along) < 1e-6f) return std::nullopt;
    // From (0, 10, 0) along (0, -2, 0) to the plane through the origin with normal (0, 1, 0): d is
    // (0, -1, 0), along is -1 and t = -10 / -1 = 10.
    const float t = (point - ray.origin).dot(normal) / along;
    // An origin on the plane gives 0, which counts as a hit; NaN is refused.
    if (!(t >= 0)) return std::nullopt;
    return t;
}

PhysicsWorld3D::PhysicsWorld3D(Engine& engine) : world_(std::make_unique<p3d::World>(engine)) {
    world_->adoptScene();
}

PhysicsWorld3D::~PhysicsWorld3D() = default;

void PhysicsWorld3D::fixedStep(float seconds) {
    world_->step(seconds);
}
void PhysicsWorld3D::pointerEvents() {
    if (world_->sendsPointerHooks) world_->pointerEvents();
}
void PhysicsWorld3D::lateWork() {
    world_->publish();
}
void PhysicsWorld3D::objectLeaving(GameObject& object) {
    world_->objectLeaving(object);
}
void PhysicsWorld3D::layerChanged(GameObject& object) {
    world_->layerChanged(object);
}
void PhysicsWorld3D::sceneUnloading() {
    world_->dropOwedExits();
}

Vec3 PhysicsWorld3D::gravity() const {
    return p3d::fromBt(world_->world.getGravity());
}
void PhysicsWorld3D::setGravity(Vec3 gravity) {
    world_->world.setGravity(p3d::toBt(gravity));
    // Bullet passes a new world gravity on to active bodies only. This loop reaches the sleeping
    // ones too and wakes them, so that they start to fall.
    for (auto& r : world_->objects)
        if (r->body && r->bodyComponent->useGravity()) {
            r->body->setGravity(p3d::toBt(gravity));
            r->body->activate(true);
        }
}

std::optional<Hit3D> PhysicsWorld3D::raycast(const Ray3D& ray, float distance, LayerMask mask) {
    std::vector<Hit3D> hits;
    world_->raycast(ray, distance, mask, false, hits);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<Hit3D> PhysicsWorld3D::raycastAll(const Ray3D& ray, float distance, LayerMask mask) {
    std::vector<Hit3D> hits;
    world_->raycast(ray, distance, mask, true, hits);
    return hits;
}

void PhysicsWorld3D::setPointerMapping(ScreenToRay mapping) {
    world_->pointerMapping = std::move(mapping);
}
void PhysicsWorld3D::setPointerLayers(LayerMask mask) {
    world_->pointerLayers = mask;
}
LayerMask PhysicsWorld3D::pointerLayers() const {
    return world_->pointerLayers;
}
std::optional<Ray3D> PhysicsWorld3D::pointerRay(Vec2 screen) {
    return world_->pointerToRay(screen);
}
void PhysicsWorld3D::setSendsPointerHooks(bool sends) {
    world_->sendsPointerHooks = sends;
}

} // namespace pp
