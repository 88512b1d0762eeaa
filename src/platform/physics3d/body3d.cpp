/*
 * Passes the settings and motion of a rigid body component on to its Bullet body, and keeps them
 * in its own fields while there is none. Writers go through live(), which brings the body up to
 * date before it is changed; getters read whatever body exists and never cause a build. Settings
 * are stored first and then applied together by applyBodySettings. Motion calls leave a kinematic
 * body's velocity alone.
 */
#include "platform/physics3d/body3d.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics3d/world3d_internal.h"
#include "platform/scene/field_traits.h"

namespace pp {

namespace {
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// The live rigid body, built first if the object changed since the last step.
btRigidBody* live(p3d::ObjectRecord* r) {
    if (!r) return nullptr;
    // Must come before the pointer is taken, since a build may put a new body in the record. The
    // result can still be null, so callers test it.
    r->world->ensureBuilt(*r);
    return r->body.get();
}
} // namespace

void Body3D::created() {
    if (auto* w = engine().system<PhysicsWorld3D>()) w->world_->addBody(*this);
}

void Body3D::destroyed() {
    // A component that never joined has no record and nothing to remove.
    if (record_) record_->world->removeBody(*this);
}

// ---- authored: settings reach a live body at once ----

void Body3D::setMass(float kg) {
    // Zero has to be refused: Bullet treats a mass of 0 as a static body, and addImpulse divides
    // by the mass.
    if (!std::isfinite(kg) || kg <= 0) {
        object().engine().log().line("object \"" + object().name() +
                                     "\": Body3D mass must be above 0; kept " +
                                     std::to_string(mass_));
        return;
    }
    mass_ = kg;
    if (live(record_)) record_->world->applyBodySettings(*record_);
}

void Body3D::setDrag(float drag) {
    if (!std::isfinite(drag)) return;
    // Negative drag becomes 0, so -2 is stored as 0. NaN has to be refused beforehand, because
    // std::max(NaN, 0.f) returns NaN.
    drag_ = std::max(drag, 0.f);
    if (live(record_)) record_->world->applyBodySettings(*record_);
}

void Body3D::setAngularDrag(float drag) {
    if (!std::isfinite(drag)) return;
    angularDrag_ = std::max(drag, 0.f);
    if (live(record_)) record_->world->applyBodySettings(*record_);
}

void Body3D::setUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    if (btRigidBody* b = live(record_)) {
        record_->world->applyBodySettings(*record_);
        // Bullet does not move a sleeping body, so without waking it a body at rest would ignore
        // the change.
        b->activate(true);
    }
}

void Body3D::setKinematic(bool on) {
    if (on == kinematic_) return;
    kinematic_ = on;
    if (btRigidBody* b = live(record_)) {
        // Drops the speed the body had as a dynamic one, as from here on only its transform moves
        // it.
        if (on) b->setLinearVelocity(btVector3(0, 0, 0));
        record_->world->applyBodySettings(*record_);
        b->activate(true);
    }
}

// ---- motion ----

Vec3 Body3D::velocity() const {
    // Reads the body without live(), so a getter never triggers a build; until a body exists the
    // stored starting value is returned.
    btRigidBody* b = record_ ? record_->body.get() : nullptr;
    return b ? p3d::fromBt(b->getLinearVelocity()) : velocity_;
}

void Body3D::setVelocity(Vec3 velocity) {
    if (!finite(velocity)) return;
    velocity_ = velocity;
    if (btRigidBody* b = live(record_)) {
        // Both copies take the value together, so this call leaves no difference between them. The
        // console writes velocity_ directly, without this setter.
        publishedVelocity_ = velocity;
        if (kinematic_) return;
        b->setLinearVelocity(p3d::toBt(velocity));
        b->activate(true);
    }
}

Vec3 Body3D::angularVelocity() const {
    btRigidBody* b = record_ ? record_->body.get() : nullptr;
    // Bullet works in radians per second: 180 degrees per second is stored there as about 3.14 and
    // converted back here.
    return b ? p3d::fromBt(b->getAngularVelocity()) * kRadToDeg : angularVelocity_;
}

void Body3D::setAngularVelocity(Vec3 degreesPerSecond) {
    if (!finite(degreesPerSecond)) return;
    angularVelocity_ = degreesPerSecond;
    if (btRigidBody* b = live(record_)) {
        publishedAngularVelocity_ = degreesPerSecond;
        if (kinematic_) return;
        b->setAngularVelocity(p3d::toBt(degreesPerSecond * kDegToRad));
        b->activate(true);
    }
}

bool Body3D::awake() const {
    btRigidBody* b = record_ ? record_->body.get() : nullptr;
    return b ? b->isActive() : awake_;
}

void Body3D::setAwake(bool awake) {
    awake_ = awake;
    if (btRigidBody* b = live(record_)) {
        publishedAwake_ = awake;
        // Sleep lasts only until something wakes the body again, such as a velocity change or an
        // impulse.
        if (awake)
            b->activate(true);
        else if (!kinematic_)
            b->setActivationState(ISLAND_SLEEPING);
    }
}

void Body3D::addVelocityChange(Vec3 delta) {
    if (!finite(delta)) return;
    btRigidBody* b = live(record_);
    if (!b) {
        velocity_ += delta; // the body starts with it
        return;
    }
    if (kinematic_) return;
    // Adds to the body's current velocity, as velocity_ is only a copy and may be behind it.
    b->setLinearVelocity(b->getLinearVelocity() + p3d::toBt(delta));
    b->activate(true);
}

void Body3D::addImpulse(Vec3 impulse) {
    if (!finite(impulse)) return;
    btRigidBody* b = live(record_);
    if (!b) {
        // The same change Bullet would make: an impulse of 6 on a mass of 2 adds 3 units per
        // second. It uses the mass at the time of the call, so a later setMass does not rescale
        // it.
        velocity_ += impulse / mass_;
        return;
    }
    if (kinematic_) return;
    b->applyCentralImpulse(p3d::toBt(impulse));
    b->activate(true);
}

void Body3D::addForce(Vec3 force) {
    if (!finite(force)) return;
    btRigidBody* b = live(record_);
    // A force changes the velocity only over the length of a step, so without a body there is no
    // amount to store and it is dropped.
    if (!b || kinematic_) return;
    b->applyCentralForce(p3d::toBt(force));
    b->activate(true);
}

void Body3D::describe(Describe<Body3D>& d) {
    // Settings go through their setters, while the three motion values are bound to the fields
    // themselves, so writes to them skip the checks above.
    d.type("Body3D")
        .property("mass", &Body3D::mass, &Body3D::setMass)
        .property("drag", &Body3D::drag, &Body3D::setDrag)
        .property("angularDrag", &Body3D::angularDrag, &Body3D::setAngularDrag)
        .property("useGravity", &Body3D::useGravity, &Body3D::setUseGravity)
        .property("kinematic", &Body3D::kinematic, &Body3D::setKinematic)
        .runtime("velocity", &Body3D::velocity_)
        .runtime("angularVelocity", &Body3D::angularVelocity_)
        .runtime("awake", &Body3D::awake_);
}

} // namespace pp
