// Building an object's Bullet side from its components: geometry scaled by the object's
// world scale, the rigid body with a compound of its solid shapes, static colliders and
// ghost objects for triggers. An object is rebuilt as a whole (rare: on joining, on a
// change of shape, scale, layer, activity or body settings); its motion is kept.
#include <algorithm>
#include <cmath>

#include "platform/physics3d/world3d_internal.h"

namespace pp::p3d {

namespace {

// Broadphase groups: kinematic bodies and static colliders never meet each other, triggers
// never meet triggers.
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kDynamicMask = btBroadphaseProxy::AllFilter;
// AllFilter has every bit set, so the XOR clears just the named bits: what remains still meets
// dynamic bodies and triggers.
constexpr int kFixedMask = btBroadphaseProxy::AllFilter ^
                           (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter);
constexpr int kTriggerMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::SensorTrigger;

/// Broadphase group and mask of a body: one without solids only moves and meets nothing.
void addToWorld(btDiscreteDynamicsWorld& world, ObjectRecord& r) {
    const bool kinematic = r.bodyComponent->kinematic();
    const int group = kinematic ? int(btBroadphaseProxy::KinematicFilter) : kDynamicGroup;
    const int mask = r.children.empty() ? 0 : kinematic ? kFixedMask : kDynamicMask;
    // Adding a body that is neither static nor kinematic also gives it the world's gravity, unless
    // BT_DISABLE_WORLD_GRAVITY is set, so flags and mass must be final before this call.
    world.addRigidBody(r.body.get(), group, mask);
}

btTransform poseOf(const GameObject& o) {
    return btTransform(toBt(o.rotation()), toBt(o.position()));
}

/// Velocity kept per step for a drag d (1 / (1 + d·dt)), as Bullet's damping, which keeps
/// (1 - damping)^dt.
float bulletDamping(float drag, float dt) {
    // Negated comparisons, so that a NaN drag or step also ends in no damping.
    if (!(drag > 0) || !(dt > 0)) return 0;
    // Solves (1 - damping)^dt = 1 / (1 + d·dt) for the damping. With d = 1 and dt = 0.02 it gives
    // 1 - 1.02^-50, about 0.63; Bullet then keeps 0.37^0.02, about 0.98 = 1 / 1.02, per step.
    return std::clamp(1 - std::pow(1 + drag * dt, -1 / dt), 0.f, 1.f);
}

// Returns null and fills `problem` when the scaled shape is too small or not finite. The scale
// goes straight into the dimensions, its sign dropped, so a mirrored object gets the same
// geometry.
std::unique_ptr<btCollisionShape> geometryOf(const Shape3D& s, Vec3 scale, std::string& problem) {
    const Vec3 a{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    if (s.kind() == ShapeKind3D::Sphere) {
        // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under scale (1, 2,
        // -3) becomes 1.5.
        const float r = static_cast<const SphereShape3D&>(s).radius() * std::max({a.x, a.y, a.z});
        if (!(r > 1e-4f) || !std::isfinite(r)) {
            problem = "the radius must be above 0";
            return nullptr;
        }
        return std::make_unique<btSphereShape>(r);
    }
    const Vec3 size = static_cast<const BoxShape3D&>(s).size();
    // Bullet takes half extents: a size of 2 under scale 3 gives 3.
    const btVector3 half(std::fabs(size.x) * a.x / 2, std::fabs(size.y) * a.y / 2,
                         std::fabs(size.z) * a.z / 2);
    // minAxis() is the index of the smallest component, so testing that one covers all three; the
    // length is finite only if every component is.
    if (!(half.minAxis() >= 0 && half[half.minAxis()] > 1e-4f) || !std::isfinite(half.length())) {
        problem = "the size must be above 0 along every axis";
        return nullptr;
    }
    auto box = std::make_unique<btBoxShape>(half);
    // Bullet's margin is inside the box, but must not exceed its thinnest half
    box->setMargin(std::min(box->getMargin(), half[half.minAxis()] * 0.5f));
    return box;
}

} // namespace

// Finds the partners through the contact manifolds, so it has to run while the object is still in
// the world: removing it destroys them. Without the wake-up a sleeping body would stay hanging
// where its support used to be.
void World::wakeTouching(const btCollisionObject* object) {
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == object   ? m->getBody1()
                                         : m->getBody1() == object ? m->getBody0()
                                                                   : nullptr;
        if (other) const_cast<btCollisionObject*>(other)->activate(true);
    }
}

// Only detaches from Bullet: the collision objects and their geometry stay alive in the record for
// the caller to free or rebuild. builtActive makes a second call do nothing.
void World::takeOut(ObjectRecord& r) {
    if (!r.builtActive) return;
    if (r.body) {
        wakeTouching(r.body.get());
        world.removeRigidBody(r.body.get());
    }
    for (auto& s : r.shapes)
        if (s->own) {
            wakeTouching(s->own.get());
            world.removeCollisionObject(s->own.get());
        }
    r.builtActive = false;
}

// Triggers on a body are separate collision objects that Bullet does not move with it, so their
// poses are derived here from the object's pose and the scaled offset. The bounds are refreshed
// only while the record is in the world, as they need a broadphase proxy.
void World::placeOwnObjects(ObjectRecord& r, const btTransform& pose) {
    for (auto& s : r.shapes) {
        if (!s->own) continue;
        s->own->setWorldTransform(pose * s->local);
        if (r.builtActive) world.updateSingleAabb(s->own.get());
    }
}

// Needs the body and its current shape to exist. A body already in the world is taken out and
// added again; for one that is not, adding is left to the caller, as rebuild does.
void World::applyBodySettings(ObjectRecord& r) {
    btRigidBody& body = *r.body;
    const Body3D& b = *r.bodyComponent;
    const bool wasIn = r.builtActive;
    if (wasIn) world.removeRigidBody(&body); // flags, groups and gravity are read on adding

    if (b.kinematic_) {
        body.setMassProps(0, btVector3(0, 0, 0));
        // setMassProps marks a body of mass 0 as static, so this flag is cleared after it, not
        // before.
        body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                               ~btCollisionObject::CF_STATIC_OBJECT);
        // Never sleeping, the body keeps its contacts processed even while its partner sleeps.
        body.setActivationState(DISABLE_DEACTIVATION);
    } else {
        // Without shapes the inertia is the mass on each axis, 2 giving (2, 2, 2); zero would make
        // Bullet treat the body as unable to turn.
        btVector3 inertia(1, 1, 1);
        if (r.children.empty())
            inertia *= b.mass_; // an empty body: a small solid of no size
        else
            r.bodyShape->calculateLocalInertia(b.mass_, inertia);
        body.setMassProps(b.mass_, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                            btCollisionObject::CF_STATIC_OBJECT));
        // The forced variant is needed because setActivationState does not leave
        // DISABLE_DEACTIVATION, which a formerly kinematic body still has.
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    // setMassProps changes only the local inertia; the world-space tensor has to be derived again.
    body.updateInertiaTensor();
    body.setDamping(bulletDamping(b.drag_, fixedStep), bulletDamping(b.angularDrag_, fixedStep));
    if (b.useGravity_)
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else {
        // The flag stops the world from handing out its gravity on adding; the zero clears what
        // the body had received before.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // A Bullet body has a single friction and restitution, so the first solid shape that was built
    // speaks for the whole compound.
    const ShapeRecord* first = r.children.empty() ? nullptr : r.children.front();
    body.setFriction(first ? first->shape->friction_ : 0.5f);
    body.setRestitution(first ? first->shape->bounciness_ : 0);

    if (wasIn) addToWorld(world, r);
}

void World::rebuild(ObjectRecord& r) {
    GameObject& o = *r.object;
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    bool wasAwake = true;
    // A live body knows its motion best. Without one, as on joining or after being inactive, the
    // component's stored values are used, turned from degrees to radians.
    if (r.body) {
        linear = r.body->getLinearVelocity();
        angular = r.body->getAngularVelocity();
        wasAwake = r.body->isActive();
    } else if (r.bodyComponent) {
        linear = toBt(r.bodyComponent->velocity_);
        angular = toBt(r.bodyComponent->angularVelocity_ * kDegToRad);
        wasAwake = r.bodyComponent->awake_;
    }
    // Must come before anything is freed, since the Bullet world holds plain pointers to these
    // objects.
    takeOut(r);
    r.dirty = false;
    r.children.clear();
    for (auto& s : r.shapes) {
        s->own.reset();
        s->geometry.reset();
        s->builtEnabled = s->shape->enabled();
    }
    if (!o.activeInHierarchy()) {
        r.body.reset();
        r.bodyShape.reset();
        return; // rebuilt when it is active again
    }

    const Vec3 scale = o.lossyScale();
    const btTransform pose = poseOf(o);
    // Records what this build is based on, so that syncFromScene and writeToScene do not take the
    // pose just applied for a new change.
    r.builtScale = scale;
    r.syncedPosition = o.position();
    r.syncedRotation = o.rotation();
    r.bodyTransform = pose;
    const int layer = o.layer();
    const bool hasBody = r.bodyComponent != nullptr;
    auto compound = std::make_unique<btCompoundShape>();

    for (auto& sp : r.shapes) {
        ShapeRecord& s = *sp;
        if (!s.builtEnabled) continue;
        std::string problem;
        s.geometry = geometryOf(*s.shape, scale, problem);
        // A bad shape is left out alone; the object's other shapes are still built.
        if (!s.geometry) {
            log("object \"" + o.name() + "\": " + s.shape->type().name + ": " + problem +
                "; the shape collides with nothing");
            continue;
        }
        // The centre takes the signed scale, so mirroring moves it to the other side: (1, 0, 0)
        // under scale -2 lands at (-2, 0, 0).
        s.local = btTransform(btQuaternion::getIdentity(), toBt(s.shape->centre_.scaled(scale)));
        if (hasBody && !s.shape->trigger_) {
            // Child index and position in r.children must stay equal: shapeOf uses Bullet's child
            // index to look up the shape. The compound only points at the geometry, which the
            // shape record owns.
            compound->addChildShape(s.local, s.geometry.get());
            r.children.push_back(&s);
            continue;
        }
        std::unique_ptr<btCollisionObject> co;
        if (s.shape->trigger_) {
            co = std::make_unique<btGhostObject>();
            co->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                  btCollisionObject::CF_STATIC_OBJECT);
        } else {
            co = std::make_unique<btCollisionObject>();
            co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            co->setFriction(s.shape->friction_);
            co->setRestitution(s.shape->bounciness_);
        }
        co->setCollisionShape(s.geometry.get());
        co->setWorldTransform(pose * s.local);
        // ownerOf and shapeOf read these tags and the layer filter reads the second index, so they
        // are set before adding, which may already run the filter.
        co->setUserPointer(&s);
        co->setUserIndex(kShapeObject);
        co->setUserIndex2(layer);
        world.addCollisionObject(co.get(),
                                 s.shape->trigger_ ? btBroadphaseProxy::SensorTrigger
                                                   : btBroadphaseProxy::StaticFilter,
                                 s.shape->trigger_ ? kTriggerMask : kFixedMask);
        s.own = std::move(co);
    }

    if (hasBody) {
        // the new shape goes in before the old one is freed: the body still points at it
        std::unique_ptr<btCollisionShape> shape;
        if (r.children.empty())
            shape = std::make_unique<btEmptyShape>();
        else
            shape = std::move(compound);
        if (!r.body) {
            // No motion state is given: poses are set on the body directly and read back by
            // writeToScene.
            btRigidBody::btRigidBodyConstructionInfo info(r.bodyComponent->mass_, nullptr,
                                                          shape.get());
            r.body = std::make_unique<btRigidBody>(info);
            r.body->setUserIndex(kBodyObject);
            r.body->setUserPointer(&r);
        } else {
            r.body->setCollisionShape(shape.get());
        }
        r.bodyShape = std::move(shape);
        r.body->setUserIndex2(layer);
        r.body->setWorldTransform(pose);
        // Bullet derives a kinematic body's velocity from the difference between these two poses;
        // setting both alike keeps a rebuild from counting as motion.
        r.body->setInterpolationWorldTransform(pose);
        // Tells applyBodySettings that the body is not in the world, so that it is added just
        // once, below.
        r.builtActive = false;
        applyBodySettings(r);
        addToWorld(world, r);
        // Restored last, because applyBodySettings has just forced the body awake. A body asleep
        // before the rebuild thus stays asleep.
        if (!r.bodyComponent->kinematic()) {
            r.body->setLinearVelocity(linear);
            r.body->setAngularVelocity(angular);
            if (!wasAwake) r.body->setActivationState(ISLAND_SLEEPING);
        }
    } else {
        r.body.reset();
        r.bodyShape.reset();
    }
    r.builtActive = true;
}

} // namespace pp::p3d
