/*
 * Ties the 2D collider components to the Box2D world. A shape gets a record when it joins, and
 * that pointer decides what every later call does: while it is null, setters only store their
 * value and queries return defaults. With a record, a change of offset, radius, size or points
 * marks it for a later rebuild, while density, friction, bounciness and the trigger flag go
 * straight to the existing fixtures. Setters store the new value before telling the world, because
 * the world reads it back from the component.
 */
#include "platform/physics2d/shapes2d.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/physics2d/world2d_internal.h"
#include "platform/scene/field_traits.h"

namespace pp {

void Bounds2D::describe(Describe<Bounds2D>& d) {
    d.type("Bounds2D").authored("min", &Bounds2D::min).authored("max", &Bounds2D::max);
}

// ---- membership ----

p2d::World* Shape2D::world() const {
    return record_ ? record_->owner->world : nullptr;
}

void Shape2D::created() {
    // Without a PhysicsWorld2D system the shape gets no record and works as a plain holder of
    // values.
    if (auto* w = engine().system<PhysicsWorld2D>()) w->world_->addShape(*this);
}

void Shape2D::destroyed() {
    // Asks the record, not the engine, so a shape that never joined has nothing to undo.
    if (p2d::World* w = world()) w->removeShape(*this);
}

void Shape2D::geometryChanged() {
    // Only marks the record; the fixtures are replaced at the next flush, so a setter never
    // destroys them in the middle of a physics callback.
    if (p2d::World* w = world()) w->markDirty(*record_);
}

Body2D* Shape2D::body() const {
    // Null both for a shape outside the world and for one whose object has no Body2D.
    return record_ ? record_->owner->bodyComponent : nullptr;
}

Bounds2D Shape2D::bounds() const {
    Bounds2D out;
    if (!record_) return out;
    // Pending geometry is built first, otherwise the boxes below would come from the fixtures of
    // the old values.
    record_->owner->world->flushDirty();
    bool first = true;
    for (b2Fixture* f : record_->fixtures) {
        const b2Transform& xf = f->GetBody()->GetTransform();
        // A chain has one child per segment and ComputeAABB covers a single child, so all of them
        // are merged.
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, xf, child);
            Vec2 lo = p2d::fromB2(box.lowerBound), hi = p2d::fromB2(box.upperBound);
            // The first box replaces the zero default. Merged with it instead, a box from (2, 2)
            // to (3, 3) would stretch down to (0, 0). With no fixtures the default is returned.
            if (first) out = {lo, hi};
            out.min = {std::min(out.min.x, lo.x), std::min(out.min.y, lo.y)};
            out.max = {std::max(out.max.x, hi.x), std::max(out.max.y, hi.y)};
            first = false;
        }
    }
    return out;
}

// ---- setters ----

namespace {
// Density, friction and bounciness cannot be negative in Box2D; refused with a line.
bool acceptMaterial(Shape2D& s, float v, const char* what) {
    // NaN already fails the comparison; isfinite is needed to refuse positive infinity.
    if (std::isfinite(v) && v >= 0) return true;
    // a shape outside any object has nowhere to log: the refusal stands alone
    if (s.hasObject())
        s.object().engine().log().line("object \"" + s.object().name() + "\": " + what +
                                       " must be a number of at least 0; kept the old value");
    return false;
}
// The same rule for content and the console, where a bad value is an error at its path.
std::function<std::string(const float&)> materialRule(const char* what) {
    // Captures the pointer and not the text, so the name must outlive the rule, as the literals
    // passed in describe() do.
    return [what](const float& v) -> std::string {
        if (std::isfinite(v) && v >= 0) return {};
        return std::string(what) + " must be a number of at least 0, found " +
               (std::isfinite(v) ? fmt::format("{}", v) : std::string("a number out of range"));
    };
}
bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
} // namespace

void Shape2D::setOffset(Vec2 offset) {
    // An equal value returns early and costs no rebuild. NaN equals nothing, so it reaches the
    // finite test and is dropped there without a log line.
    if (offset == offset_ || !finite(offset)) return;
    offset_ = offset;
    geometryChanged();
}

void Shape2D::setDensity(float density) {
    // Equality is tested first, so setting the current value again neither logs nor touches the
    // fixtures.
    if (density == density_ || !acceptMaterial(*this, density, "density")) return;
    density_ = density;
    if (p2d::World* w = world()) w->updateMaterial(*record_);
}

void Shape2D::setFriction(float friction) {
    if (friction == friction_ || !acceptMaterial(*this, friction, "friction")) return;
    friction_ = friction;
    if (p2d::World* w = world()) w->updateMaterial(*record_);
}

void Shape2D::setBounciness(float bounciness) {
    if (bounciness == bounciness_ || !acceptMaterial(*this, bounciness, "bounciness")) return;
    bounciness_ = bounciness;
    if (p2d::World* w = world()) w->updateMaterial(*record_);
}

void Shape2D::setTrigger(bool trigger) {
    if (trigger == trigger_) return;
    trigger_ = trigger;
    if (p2d::World* w = world()) w->updateMaterial(*record_);
}

void CircleShape2D::setRadius(float radius) {
    if (radius == radius_ || !std::isfinite(radius)) return;
    radius_ = radius;
    geometryChanged();
}

void BoxShape2D::setSize(Vec2 size) {
    if (size == size_ || !finite(size)) return;
    size_ = size;
    geometryChanged();
}

void EdgeShape2D::setPoints(std::vector<Vec2> points) {
    // Compares point by point, and must do so before the move below empties the argument.
    if (points == points_) return;
    points_ = std::move(points);
    geometryChanged();
}

void PolygonShape2D::setPoints(std::vector<Vec2> points) {
    if (points == points_) return;
    points_ = std::move(points);
    geometryChanged();
}

// ---- registration ----

void Shape2D::describe(Describe<Shape2D>& d) {
    // The properties go through the setters, so edits made by name reach the world as well. The
    // bounds entry is bound to the stored copy instead of bounds(), so reading it does not flush
    // pending builds.
    d.type("Shape2D")
        .property("offset", &Shape2D::offset, &Shape2D::setOffset)
        .property("density", &Shape2D::density, &Shape2D::setDensity, materialRule("density"))
        .property("friction", &Shape2D::friction, &Shape2D::setFriction, materialRule("friction"))
        .property("bounciness", &Shape2D::bounciness, &Shape2D::setBounciness,
                  materialRule("bounciness"))
        .property("isTrigger", &Shape2D::isTrigger, &Shape2D::setTrigger)
        .runtime("bounds", &Shape2D::bounds_);
}

void CircleShape2D::describe(Describe<CircleShape2D>& d) {
    d.type("CircleShape2D")
        .inherits<Shape2D>()
        .property("radius", &CircleShape2D::radius, &CircleShape2D::setRadius);
}

void BoxShape2D::describe(Describe<BoxShape2D>& d) {
    d.type("BoxShape2D")
        .inherits<Shape2D>()
        .property("size", &BoxShape2D::size, &BoxShape2D::setSize);
}

void EdgeShape2D::describe(Describe<EdgeShape2D>& d) {
    d.type("EdgeShape2D")
        .inherits<Shape2D>()
        .property("points", &EdgeShape2D::points, &EdgeShape2D::setPoints);
}

void PolygonShape2D::describe(Describe<PolygonShape2D>& d) {
    d.type("PolygonShape2D")
        .inherits<Shape2D>()
        .property("points", &PolygonShape2D::points, &PolygonShape2D::setPoints);
}

} // namespace pp
