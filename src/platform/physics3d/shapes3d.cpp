/*
 * Setters keep a value only when it differs from the old one and passes its check, then mark the
 * object's record dirty, so the geometry is rebuilt later and not inside the setter. The record
 * pointer is the link to the world: while it is null a setter just stores the value. The describe
 * functions register the same setters as properties, so values set by name go through the same
 * checks.
 */
#include "platform/physics3d/shapes3d.h"

#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/physics3d/world3d_internal.h"
#include "platform/scene/field_traits.h"

namespace pp {

void Shape3D::created() {
    if (auto* w = engine().system<PhysicsWorld3D>()) w->world_->addShape(*this);
}

void Shape3D::destroyed() {
    // The world is reached through the record, so a shape that never joined has nothing to leave.
    if (record_) record_->owner->world->removeShape(*this);
}

void Shape3D::changed() {
    // The flag sits on the object's record, which all its shapes share, so several changes in a
    // row still ask for one rebuild.
    if (record_) record_->owner->world->markDirty(*record_->owner);
}

Body3D* Shape3D::body() const {
    // Null has two causes: the shape is outside the world, or its object has no Body3D.
    return record_ ? record_->owner->bodyComponent : nullptr;
}

namespace {
bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// Friction and bounciness cannot be negative; refused with a line.
bool acceptMaterial(Shape3D& s, float v, const char* what) {
    if (std::isfinite(v) && v >= 0) return true;
    // a shape outside any object has nowhere to log: the refusal stands alone
    if (s.hasObject())
        s.object().engine().log().line("object \"" + s.object().name() + "\": " + what +
                                       " must be a number of at least 0; kept the old value");
    return false;
}
// The same rule for content and the console, where a bad value is an error at its path.
std::function<std::string(const float&)> materialRule(const char* what) {
    // The rule keeps the bare pointer, so the text must outlive it; the literals passed in
    // describe() do.
    return [what](const float& v) -> std::string {
        if (std::isfinite(v) && v >= 0) return {};
        return std::string(what) + " must be a number of at least 0, found " +
               (std::isfinite(v) ? fmt::format("{}", v) : std::string("a number out of range"));
    };
}
} // namespace

void Shape3D::setCentre(Vec3 centre) {
    // NaN equals nothing, itself included, so the equality test lets it through and finite() has
    // to stop it.
    if (centre == centre_ || !finite(centre)) return;
    centre_ = centre;
    changed();
}

void Shape3D::setFriction(float friction) {
    if (friction == friction_ || !acceptMaterial(*this, friction, "friction")) return;
    friction_ = friction;
    changed();
}

void Shape3D::setBounciness(float bounciness) {
    if (bounciness == bounciness_ || !acceptMaterial(*this, bounciness, "bounciness")) return;
    bounciness_ = bounciness;
    changed();
}

void Shape3D::setTrigger(bool trigger) {
    if (trigger == trigger_) return;
    trigger_ = trigger;
    changed();
}

void BoxShape3D::setSize(Vec3 size) {
    if (size == size_ || !finite(size)) return;
    size_ = size;
    changed();
}

void SphereShape3D::setRadius(float radius) {
    if (radius == radius_ || !std::isfinite(radius)) return;
    radius_ = radius;
    changed();
}

void Shape3D::describe(Describe<Shape3D>& d) {
    d.type("Shape3D")
        .property("centre", &Shape3D::centre, &Shape3D::setCentre)
        .property("friction", &Shape3D::friction, &Shape3D::setFriction, materialRule("friction"))
        .property("bounciness", &Shape3D::bounciness, &Shape3D::setBounciness,
                  materialRule("bounciness"))
        .property("isTrigger", &Shape3D::isTrigger, &Shape3D::setTrigger);
}

void BoxShape3D::describe(Describe<BoxShape3D>& d) {
    // Centre, friction, bounciness and isTrigger come from the base description, so only the size
    // is added.
    d.type("BoxShape3D")
        .inherits<Shape3D>()
        .property("size", &BoxShape3D::size, &BoxShape3D::setSize);
}

void SphereShape3D::describe(Describe<SphereShape3D>& d) {
    d.type("SphereShape3D")
        .inherits<Shape3D>()
        .property("radius", &SphereShape3D::radius, &SphereShape3D::setRadius);
}

} // namespace pp
