/*
 * Keeps a Box2D world and the scene's components in agreement. An object's body and shape
 * components share one record and one Box2D body; a new shape is queued, and its fixtures are
 * built when the queue is flushed before a step or a query. A step takes scene changes in,
 * simulates, writes moved bodies back and then runs the callbacks. The pose and velocities
 * remembered at each exchange tell an edit made in the scene from a move made by the simulation.
 * The engine system at the end forwards its calls to this world.
 */
#include "platform/physics2d/physics_world2d.h"

#include <algorithm>
#include <cmath>

#include "platform/physics2d/world2d_internal.h"

namespace pp {

namespace p2d {

namespace {
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2BodyType toB2(BodyType2D t) {
    switch (t) {
    case BodyType2D::Dynamic:
        return b2_dynamicBody;
    case BodyType2D::Kinematic:
        return b2_kinematicBody;
    case BodyType2D::Static:
        return b2_staticBody;
    }
    return b2_staticBody;
}

// Keeps NaN and infinite positions from reaching SetTransform.
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

World::World(Engine& e) : engine(e), world(toB2(e.project().gravity)) {
    // Makes Box2D ask ShouldCollide about candidate pairs in place of its own category bits.
    world.SetContactFilter(this);
}

World::~World() {
    // the scene normally empties the world first; components that remain must not point
    // into it (the Box2D world frees the bodies themselves)
    for (auto& r : objects) {
        if (r->bodyComponent) r->bodyComponent->record_ = nullptr;
        for (auto& s : r->shapes)
            s->shape->record_ = nullptr;
    }
}

void World::log(const std::string& line) {
    engine.log().line(line);
}

// Box2D keeps a contact it has accepted without asking again, so a layer change takes effect
// through the Refilter calls in layerChanged.
bool World::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    return engine.project().layersCollide(recordOf(a)->shape->object().layer(),
                                          recordOf(b)->shape->object().layer());
}

// ============================================================================
// [SECTION] Membership
// ============================================================================

ObjectRecord* World::recordOf(GameObject& object) const {
    // The record is found through the components that point at it. A second Body2D that was turned
    // away has a null record_ and is passed over.
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component* c = object.component(i);
        if (auto* b = dynamic_cast<Body2D*>(c); b && b->record_) return b->record_;
        if (auto* s = dynamic_cast<Shape2D*>(c); s && s->record_) return s->record_->owner;
    }
    return nullptr;
}

// Returns the object's record, or makes one with a static body, which is what an object with
// shapes but no Body2D keeps.
ObjectRecord& World::ensureRecord(GameObject& o) {
    if (ObjectRecord* r = recordOf(o)) return *r;
    auto r = std::make_unique<ObjectRecord>();
    r->world = this;
    r->object = &o;
    Vec3 p = o.position();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = {p.x, p.y};
    def.angle = o.rotationZ() * kDegToRad;
    def.enabled = o.activeInHierarchy();
    // The body holds the record's address; the record sits behind a unique_ptr, so it stays put
    // when the list grows.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(r.get());
    r->body = world.CreateBody(&def);
    r->enabled = def.enabled;
    r->syncedPosition = p;
    r->syncedRotation = o.rotation();
    r->builtScale = o.lossyScale();
    // The pose is read back from Box2D so that the exact comparisons in writeToScene start out
    // equal.
    r->bodyPosition = r->body->GetPosition();
    r->bodyAngle = r->body->GetAngle();
    objects.push_back(std::move(r));
    return *objects.back();
}

// Frees the record once neither a body component nor a shape uses it, so callers must not touch r
// afterwards. Destroying the body also destroys its remaining fixtures, which objectLeaving relies
// on.
void World::dropIfEmpty(ObjectRecord* r) {
    if (r->bodyComponent || !r->shapes.empty()) return;
    wakeTouching(r->body);
    world.DestroyBody(r->body);
    std::erase_if(objects, [r](auto& p) { return p.get() == r; });
}

void World::applyBodySettings(ObjectRecord& r) {
    const Body2D& b = *r.bodyComponent;
    b2Body* body = r.body;
    if (body->GetType() != toB2(b.type_)) {
        // SetType destroys the body's contacts, so the neighbours are woken while the list still
        // names them.
        wakeTouching(body);
        body->SetType(toB2(b.type_));
    }
    body->SetGravityScale(b.gravityScale_);
    body->SetLinearDamping(b.linearDamping_);
    body->SetAngularDamping(b.angularDamping_);
    body->SetFixedRotation(b.fixedRotation_);
    body->SetBullet(b.continuous_);
}

void World::addBody(Body2D& b) {
    GameObject& o = b.object();
    // A component that has joined already is left alone, which lets adoptScene and other callers
    // overlap.
    if (b.record_ || o.destroyRequested()) return;
    ObjectRecord* existing = recordOf(o);
    if (existing && existing->bodyComponent) {
        log("object \"" + o.name() + "\": it has a Body2D already; the second one is ignored");
        return;
    }
    // Shapes that joined first have already made the record; the body component then takes over
    // their static body.
    ObjectRecord& r = existing ? *existing : ensureRecord(o);
    r.bodyComponent = &b;
    b.record_ = &r;
    // The type must be set before the velocities, because Box2D ignores velocities on a static
    // body and a new record starts as one.
    applyBodySettings(r);
    r.body->SetLinearVelocity(toB2(b.velocity_));
    r.body->SetAngularVelocity(b.angularVelocity_ * kDegToRad);
    // Comes after the velocities, since setting one that is not zero wakes the body and would undo
    // a requested sleep.
    r.body->SetAwake(b.awake_);
    // Equal copies keep the next sync from taking the starting values for edits.
    b.publishedVelocity_ = b.velocity_;
    b.publishedAngularVelocity_ = b.angularVelocity_;
    b.publishedAwake_ = b.awake_;
}

void World::removeBody(Body2D& b) {
    ObjectRecord* r = b.record_;
    if (!r) return;
    // Saved before the switch to static below, which zeroes both; a component that joins again
    // starts with these values.
    b.velocity_ = fromB2(r->body->GetLinearVelocity());
    b.angularVelocity_ = r->body->GetAngularVelocity() * kRadToDeg;
    r->bodyComponent = nullptr;
    b.record_ = nullptr;
    wakeTouching(r->body);
    r->body->SetType(b2_staticBody); // the shapes stay, as static ones
    // Has to be last, as it may free the record.
    dropIfEmpty(r);
}

void World::addShape(Shape2D& s) {
    GameObject& o = s.object();
    if (s.record_ || o.destroyRequested()) return;
    ObjectRecord& r = ensureRecord(o);
    auto sr = std::make_unique<ShapeRecord>();
    sr->shape = &s;
    sr->owner = &r;
    // Serials grow in joining order, and queries sort by them to break ties.
    sr->serial = nextSerial++;
    s.record_ = sr.get();
    // No fixture exists yet: flushDirty builds it at the next step or query, so several changes
    // before then cost one build.
    dirty.push_back(sr.get());
    r.shapes.push_back(std::move(sr));
}

void World::removeShape(Shape2D& s) {
    ShapeRecord* sr = s.record_;
    if (!sr) return;
    ObjectRecord* r = sr->owner;
    // The pairs, the fixtures and the queue all refer to the record, so each lets go of it before
    // the erase below frees it.
    forgetPairs(*sr);
    destroyFixtures(*sr);
    std::erase(dirty, sr);
    s.record_ = nullptr;
    std::erase_if(r->shapes, [sr](auto& p) { return p.get() == sr; });
    dropIfEmpty(r);
}

void World::objectLeaving(GameObject& o) {
    ObjectRecord* r = recordOf(o);
    if (!r) return;
    for (auto& s : r->shapes) {
        // Fixtures are not destroyed one by one here; they go with the body in dropIfEmpty.
        forgetPairs(*s);
        std::erase(dirty, s.get());
        s->shape->record_ = nullptr;
    }
    r->shapes.clear();
    if (r->bodyComponent) r->bodyComponent->record_ = nullptr;
    r->bodyComponent = nullptr;
    dropIfEmpty(r);
}

void World::layerChanged(GameObject& o) {
    ObjectRecord* r = recordOf(o);
    if (!r) return;
    // Box2D re-runs the filter on these contacts and looks for new ones at the next step;
    // waking matters for resting bodies, whose contacts are not updated otherwise
    for (auto& s : r->shapes)
        for (b2Fixture* f : s->fixtures)
            f->Refilter();
    r->body->SetAwake(true);
    wakeTouching(r->body);
}

void World::markDirty(ShapeRecord& s) {
    // The flag keeps a shape from being queued twice, however often it changes between flushes.
    if (s.dirty) return;
    s.dirty = true;
    dirty.push_back(&s);
}

void World::adoptScene() {
    engine.scene().forEach([this](GameObject& o) {
        if (o.destroyRequested()) return;
        for (std::size_t i = 0; i < o.componentCount(); ++i) {
            Component* c = o.component(i);
            // Components that were not created yet are passed over.
            if (!c->wasCreated()) continue;
            if (auto* b = dynamic_cast<Body2D*>(c)) addBody(*b);
            if (auto* s = dynamic_cast<Shape2D*>(c)) addShape(*s);
        }
    });
}

// ============================================================================
// [SECTION] Stepping and transform sync
// ============================================================================

void World::flushDirty() {
    // in the order the changes came (rebuilding never marks another shape dirty)
    for (ShapeRecord* s : dirty)
        if (s->dirty) rebuild(*s);
    dirty.clear();
}

// Takes over what the scene changed since the last exchange. step calls it, and so do the queries,
// so it may run several times between steps; with nothing changed, a repeat leaves the bodies'
// poses alone.
void World::syncFromScene() {
    flushDirty();
    for (auto& rp : objects) {
        ObjectRecord& r = *rp;
        GameObject& o = *r.object;
        const bool active = o.activeInHierarchy();
        if (active != r.enabled) {
            // Disabling a body destroys its contacts, so the neighbours must be woken first.
            if (!active) wakeTouching(r.body);
            r.body->SetEnabled(active);
            r.enabled = active;
        }
        // The remembered scale and pose stay as they were, so changes made while the object is
        // inactive are noticed once it is active again.
        if (!active) continue;

        // Gathered anew each time, because components may have been added or removed since.
        HookMask listens = 0;
        for (std::size_t i = 0; i < o.componentCount(); ++i)
            listens |= o.component(i)->hooks();
        r.listens = listens;

        const Vec3 scale = o.lossyScale();
        const bool rescaled = !(scale == r.builtScale);
        // Stored before the loop because rebuild reads it. A new scale rebuilds each shape,
        // otherwise just those whose enabled flag changed.
        r.builtScale = scale;
        for (auto& s : r.shapes)
            if (rescaled || s->built != s->shape->enabled()) rebuild(*s);

        const Vec3 p = o.position();
        const Quat q = o.rotation();
        if (!(p == r.syncedPosition) || !(q == r.syncedRotation)) {
            if (!finite(p)) {
                log("object \"" + o.name() +
                    "\": its position is not finite; its body stays where it was");
            } else {
                // an unchanged rotation keeps the body's own angle (and its turn count)
                const float angle =
                    q == r.syncedRotation ? r.body->GetAngle() : o.rotationZ() * kDegToRad;
                // A body that has turned 450 degrees holds 7.85 radians, while a quaternion cannot
                // tell that from 90 degrees; moving the object without turning it therefore keeps
                // 7.85.
                r.body->SetTransform({p.x, p.y}, angle);
                if (r.body->GetType() == b2_dynamicBody)
                    r.body->SetAwake(true);
                else
                    wakeTouching(r.body);
            }
            r.syncedPosition = p;
            r.syncedRotation = q;
            // Reading the pose back marks it as known, so writeToScene does not take this
            // placement for simulated motion.
            r.bodyPosition = r.body->GetPosition();
            r.bodyAngle = r.body->GetAngle();
        }

        if (Body2D* b = r.bodyComponent) {
            // values written by the console since the last publish
            if (!(b->velocity_ == b->publishedVelocity_)) b->setVelocity(b->velocity_);
            if (b->angularVelocity_ != b->publishedAngularVelocity_)
                b->setAngularVelocity(b->angularVelocity_);
            if (b->awake_ != b->publishedAwake_) b->setAwake(b->awake_);
        }
        // Taken after the edits above, so it is the velocity the body enters the step with.
        r.velocityBefore = r.body->GetLinearVelocity();
    }
}

void World::writeToScene() {
    for (auto& rp : objects) {
        ObjectRecord& r = *rp;
        // A step does not move static bodies, and a disabled one is not simulated.
        if (!r.enabled || r.body->GetType() == b2_staticBody) continue;
        const b2Vec2 p = r.body->GetPosition();
        const float angle = r.body->GetAngle();
        // The comparison is exact, so a resting body leaves its object's transform untouched.
        if (p == r.bodyPosition && angle == r.bodyAngle) continue;
        GameObject& o = *r.object;
        // The simulation has no depth, so the object's last known z is put back.
        o.setPosition({p.x, p.y, r.syncedPosition.z});
        // A body that just slid leaves the rotation unwritten, so conversion to degrees and back
        // cannot make it drift.
        if (angle != r.bodyAngle) o.setRotationZ(angle * kRadToDeg);
        // Read back from the object instead of using p: if the transform rounds a value, comparing
        // with p would look like a scene edit at the next sync and move the body.
        r.syncedPosition = o.position();
        r.syncedRotation = o.rotation();
        r.bodyPosition = p;
        r.bodyAngle = angle;
    }
}

void World::step(float seconds) {
    syncFromScene();
    world.Step(seconds, kVelocityIterations, kPositionIterations);
    // Positions are written before the callbacks run, so game code sees objects where the step
    // left them.
    writeToScene();
    collectPairs();
    dispatch();
}

void World::publish() {
    flushOwedExits();
    for (auto& r : objects) {
        if (Body2D* b = r->bodyComponent) {
            // Both copies get the same value; a later difference between them means that something
            // wrote to the component, and syncFromScene passes it on.
            b->velocity_ = b->publishedVelocity_ = fromB2(r->body->GetLinearVelocity());
            b->angularVelocity_ = b->publishedAngularVelocity_ =
                r->body->GetAngularVelocity() * kRadToDeg;
            b->awake_ = b->publishedAwake_ = r->body->IsAwake();
            // an awake body moves what is drawn: the next frame is wanted
            if (b->awake_ && r->body->GetType() != b2_staticBody) engine.wantNextFrame();
        }
        for (auto& s : r->shapes)
            s->shape->bounds_ = s->shape->bounds();
    }
}

} // namespace p2d

// ============================================================================
// [SECTION] PhysicsWorld2D
// ============================================================================

PhysicsWorld2D::PhysicsWorld2D(Engine& engine) : world_(std::make_unique<p2d::World>(engine)) {
    // Needs the finished world, since joining creates bodies in it.
    world_->adoptScene();
}

// Defined here, where p2d::World is a complete type, as unique_ptr needs in order to delete it.
PhysicsWorld2D::~PhysicsWorld2D() = default;

void PhysicsWorld2D::fixedStep(float seconds) {
    world_->step(seconds);
}
void PhysicsWorld2D::pointerEvents() {
    if (world_->sendsPointerHooks) world_->pointerEvents();
}
void PhysicsWorld2D::lateWork() {
    world_->publish();
}
void PhysicsWorld2D::objectLeaving(GameObject& object) {
    world_->objectLeaving(object);
}
void PhysicsWorld2D::layerChanged(GameObject& object) {
    world_->layerChanged(object);
}
void PhysicsWorld2D::sceneUnloading() {
    // Exits still owed are discarded, so no callbacks for them reach a scene that is being
    // unloaded.
    world_->dropOwedExits();
}

Vec2 PhysicsWorld2D::gravity() const {
    return p2d::fromB2(world_->world.GetGravity());
}
void PhysicsWorld2D::setGravity(Vec2 gravity) {
    world_->world.SetGravity(p2d::toB2(gravity));
    // Sleeping bodies are not integrated, so without this a resting one would go on ignoring the
    // new gravity.
    for (b2Body* b = world_->world.GetBodyList(); b; b = b->GetNext())
        b->SetAwake(true);
}

LayerMask PhysicsWorld2D::collisionMask(int layer) const {
    return {world_->engine.project().collisionMask(layer)};
}
bool PhysicsWorld2D::layersCollide(int a, int b) const {
    return world_->engine.project().layersCollide(a, b);
}

Shape2D* PhysicsWorld2D::pointAt(Vec2 point, LayerMask mask) {
    return world_->pointAt(point, mask);
}
std::vector<Shape2D*> PhysicsWorld2D::pointAll(Vec2 point, LayerMask mask) {
    return world_->pointAll(point, mask);
}

std::optional<Hit2D> PhysicsWorld2D::raycast(Vec2 origin, Vec2 direction, float distance,
                                             LayerMask mask) {
    std::vector<Hit2D> hits;
    // With false the world returns at most one hit, the nearest, so front() is the answer.
    world_->raycast(origin, direction, distance, mask, false, hits);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<Hit2D> PhysicsWorld2D::raycastAll(Vec2 origin, Vec2 direction, float distance,
                                              LayerMask mask) {
    std::vector<Hit2D> hits;
    world_->raycast(origin, direction, distance, mask, true, hits);
    return hits;
}

std::optional<Hit2D> PhysicsWorld2D::circleCast(Vec2 origin, float radius, Vec2 direction,
                                                float distance, LayerMask mask) {
    std::vector<Hit2D> hits;
    world_->circleCast(origin, radius, direction, distance, mask, false, hits);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<Hit2D> PhysicsWorld2D::circleCastAll(Vec2 origin, float radius, Vec2 direction,
                                                 float distance, LayerMask mask) {
    std::vector<Hit2D> hits;
    world_->circleCast(origin, radius, direction, distance, mask, true, hits);
    return hits;
}

void PhysicsWorld2D::setPointerMapping(ScreenToWorld mapping) {
    world_->pointerMapping = std::move(mapping);
}
void PhysicsWorld2D::setPointerLayers(LayerMask mask) {
    world_->pointerLayers = mask;
}
LayerMask PhysicsWorld2D::pointerLayers() const {
    return world_->pointerLayers;
}
std::optional<Vec2> PhysicsWorld2D::pointerPoint(Vec2 screen) {
    return world_->pointerToWorld(screen);
}
void PhysicsWorld2D::setSendsPointerHooks(bool sends) {
    world_->sendsPointerHooks = sends;
}

} // namespace pp
