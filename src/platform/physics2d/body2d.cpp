/*
 * Body2D keeps its own copy of each setting and forwards changes to a Box2D body while it is in a
 * physics world. record_ decides which side counts: without it, getters return stored values and
 * setters only store; with it, motion is read from the live body. Impulses, forces and torque have
 * no stored form, so outside the world they are dropped. Conversion between degrees and Box2D's
 * radians happens here.
 */
#include "platform/physics2d/body2d.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics2d/world2d_internal.h"

namespace pp {

namespace {
bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

b2Body* bodyOf(const p2d::ObjectRecord* r) {
    return r ? r->body : nullptr;
}
} // namespace

// ---- membership ----

p2d::World* Body2D::world() const {
    return record_ ? record_->world : nullptr;
}

void Body2D::created() {
    // Without a PhysicsWorld2D system the component stays outside any world and record_ remains
    // null, which is why destroyed() checks it.
    if (auto* w = engine().system<PhysicsWorld2D>()) w->world_->addBody(*this);
}

void Body2D::destroyed() {
    if (record_) record_->world->removeBody(*this);
}

// ---- authored ----

void Body2D::setType(BodyType2D type) {
    if (type == type_) return;
    type_ = type;
    // The type is applied through the world from the stored fields, so type_ must be set first.
    if (record_) record_->world->applyBodySettings(*record_);
}

void Body2D::setGravityScale(float scale) {
    if (!std::isfinite(scale)) return;
    gravityScale_ = scale;
    if (b2Body* b = bodyOf(record_)) {
        b->SetGravityScale(scale);
        // Box2D does not integrate a sleeping body, so without waking it a resting body would
        // ignore the new scale.
        b->SetAwake(true);
    }
}

void Body2D::setLinearDamping(float damping) {
    if (!std::isfinite(damping)) return;
    // Negative damping would add speed, so -1 is stored as 0 and the getter then returns 0.
    linearDamping_ = std::max(damping, 0.f);
    if (b2Body* b = bodyOf(record_)) b->SetLinearDamping(linearDamping_);
}

void Body2D::setAngularDamping(float damping) {
    if (!std::isfinite(damping)) return;
    angularDamping_ = std::max(damping, 0.f);
    if (b2Body* b = bodyOf(record_)) b->SetAngularDamping(angularDamping_);
}

void Body2D::setFixedRotation(bool fixed) {
    fixedRotation_ = fixed;
    // Box2D also zeroes the angular velocity when this flag changes.
    if (b2Body* b = bodyOf(record_)) b->SetFixedRotation(fixed);
}

void Body2D::setContinuous(bool on) {
    continuous_ = on;
    if (b2Body* b = bodyOf(record_)) b->SetBullet(on);
}

// ---- motion ----

Vec2 Body2D::velocity() const {
    b2Body* b = bodyOf(record_);
    // The live value is needed because gravity, contacts and impulses change the velocity without
    // touching velocity_.
    return b ? p2d::fromB2(b->GetLinearVelocity()) : velocity_;
}

void Body2D::setVelocity(Vec2 velocity) {
    // A NaN or infinity would spread through later position updates, so the old velocity is kept
    // instead.
    if (!finite(velocity)) {
        object().engine().log().line("object \"" + object().name() +
                                     "\": Body2D velocity must be finite; ignored");
        return;
    }
    velocity_ = velocity;
    if (b2Body* b = bodyOf(record_)) {
        b->SetLinearVelocity(p2d::toB2(velocity));
        // Both copies must match after a write from code; a difference between them means a
        // console write, to be applied before the next step.
        publishedVelocity_ = velocity;
    }
}

float Body2D::angularVelocity() const {
    b2Body* b = bodyOf(record_);
    return b ? b->GetAngularVelocity() * kRadToDeg : angularVelocity_;
}

void Body2D::setAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) return;
    angularVelocity_ = degreesPerSecond;
    if (b2Body* b = bodyOf(record_)) {
        // Box2D works in radians: 180 degrees per second is passed as about 3.14, while the stored
        // copies stay in degrees.
        b->SetAngularVelocity(degreesPerSecond * kDegToRad);
        publishedAngularVelocity_ = degreesPerSecond;
    }
}

bool Body2D::awake() const {
    b2Body* b = bodyOf(record_);
    return b ? b->IsAwake() : awake_;
}

void Body2D::setAwake(bool awake) {
    awake_ = awake;
    if (b2Body* b = bodyOf(record_)) {
        // Putting a Box2D body to sleep also clears its velocity and pending forces.
        b->SetAwake(awake);
        publishedAwake_ = awake;
    }
}

float Body2D::mass() const {
    if (!record_) return 0;
    record_->world->flushDirty(); // shapes added since the last step count already
    return record_->body->GetMass();
}

Vec2 Body2D::position() const {
    b2Body* b = bodyOf(record_);
    return b ? p2d::fromB2(b->GetPosition()) : object().position().xy();
}

void Body2D::applyImpulse(Vec2 impulse) {
    if (!record_ || !finite(impulse)) return;
    // The velocity change depends on the mass, so pending shape changes must be applied first: an
    // impulse of 6 adds 3 units per second at 2 kg but only 2 at 3 kg.
    record_->world->flushDirty();
    record_->body->ApplyLinearImpulseToCenter(p2d::toB2(impulse), true);
}

void Body2D::applyImpulseAt(Vec2 impulse, Vec2 worldPoint) {
    if (!record_ || !finite(impulse) || !finite(worldPoint)) return;
    record_->world->flushDirty();
    // A point away from the centre of mass also changes the spin. The last argument wakes a
    // sleeping body, which would otherwise ignore the impulse.
    record_->body->ApplyLinearImpulse(p2d::toB2(impulse), p2d::toB2(worldPoint), true);
}

void Body2D::applyForce(Vec2 force) {
    if (!record_ || !finite(force)) return;
    record_->world->flushDirty();
    // Box2D accumulates forces until the step, so several calls add up. A force of 10 on 2 kg over
    // a 0.02 s step adds 0.1 units per second.
    record_->body->ApplyForceToCenter(p2d::toB2(force), true);
}

void Body2D::applyForceAt(Vec2 force, Vec2 worldPoint) {
    if (!record_ || !finite(force) || !finite(worldPoint)) return;
    record_->world->flushDirty();
    record_->body->ApplyForce(p2d::toB2(force), p2d::toB2(worldPoint), true);
}

void Body2D::applyTorque(float torque) {
    if (!record_ || !std::isfinite(torque)) return;
    record_->world->flushDirty();
    record_->body->ApplyTorque(torque, true);
}

// Authored properties use the setters, so loaded values are checked and reach a live body. Runtime
// entries bind to the fields directly, which is what lets a console write differ from the
// published copy.
void Body2D::describe(Describe<Body2D>& d) {
    d.type("Body2D")
        // "type" names the component itself in content files
        .property("bodyType", &Body2D::type, &Body2D::setType)
        .property("gravityScale", &Body2D::gravityScale, &Body2D::setGravityScale)
        .property("linearDamping", &Body2D::linearDamping, &Body2D::setLinearDamping)
        .property("angularDamping", &Body2D::angularDamping, &Body2D::setAngularDamping)
        .property("fixedRotation", &Body2D::fixedRotation, &Body2D::setFixedRotation)
        .property("continuous", &Body2D::continuous, &Body2D::setContinuous)
        .runtime("velocity", &Body2D::velocity_)
        .runtime("angularVelocity", &Body2D::angularVelocity_)
        .runtime("awake", &Body2D::awake_);
}

} // namespace pp
