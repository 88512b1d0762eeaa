// 3D collider shapes: BoxShape3D and SphereShape3D, on the common base Shape3D (centre,
// friction, bounciness and the trigger flag).
//
// A solid shape belongs to the Body3D on its own object; without one it is static and
// follows its object when the object is moved. A trigger shape pushes nothing: it reports
// the solid colliders overlapping it (exact overlap, not bounding boxes), static ones
// included, and follows its object or body. Shapes are given in the object's local space
// and scaled by its world scale (a sphere by the largest axis).
//
// The rule for changes: every value goes through its setter, at any time (also right after
// addComponent, or inside a callback); the shape is rebuilt before the next step or query.
// A body takes friction and bounciness from its first solid shape. A disabled shape, or
// one on an inactive object, is out of the world until it is back.
#pragma once

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/registry.h"

namespace pp {

namespace p3d {
class World;
struct ShapeRecord;
} // namespace p3d

class Body3D;

enum class ShapeKind3D { Box, Sphere };

class Shape3D : public Component {
public:
    void created() override;   // joins the world
    void destroyed() override; // leaves it

    ShapeKind3D kind() const { return kind_; }
    /// Centre of the shape in the object's local space.
    Vec3 centre() const { return centre_; }
    void setCentre(Vec3 centre);
    float friction() const { return friction_; }
    void setFriction(float friction);
    /// Restitution: 0 = no bounce, 1 = keeps its speed.
    float bounciness() const { return bounciness_; }
    void setBounciness(float bounciness);
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);

    /// The body it belongs to, or nullptr when static.
    Body3D* body() const;

    static void describe(Describe<Shape3D>& d);

protected:
    explicit Shape3D(ShapeKind3D kind) : kind_(kind) {}
    /// For the setters: rebuild before the next step or query.
    void changed();

private:
    friend class p3d::World;

    ShapeKind3D kind_;
    p3d::ShapeRecord* record_ = nullptr; // set while in the world
    Vec3 centre_;
    float friction_ = 0.6f;
    float bounciness_ = 0;
    bool trigger_ = false;
};

class BoxShape3D final : public Shape3D {
public:
    BoxShape3D() : Shape3D(ShapeKind3D::Box) {}
    /// Full size along x, y and z.
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);
    static void describe(Describe<BoxShape3D>& d);

private:
    Vec3 size_{1, 1, 1};
};

class SphereShape3D final : public Shape3D {
public:
    SphereShape3D() : Shape3D(ShapeKind3D::Sphere) {}
    float radius() const { return radius_; }
    void setRadius(float radius);
    static void describe(Describe<SphereShape3D>& d);

private:
    float radius_ = 0.5f;
};

} // namespace pp
