// 2D collider shapes: CircleShape2D, BoxShape2D, EdgeShape2D (two points or a chain) and
// PolygonShape2D, on the common base Shape2D (offset, density, friction, bounciness and the
// trigger flag).
//
// A shape belongs to the Body2D on its own object; without one it is static and follows
// its object when the object is moved. Shapes are given in the object's local space and
// scaled by its world scale (a circle by the larger of x and y).
//
// The rule for changes: every value goes through its setter, which may be called at any
// time (also right after addComponent, or inside a physics callback). A change of geometry
// (offset, size, radius, points) rebuilds the collider before the next step or query; a
// change of density, friction, bounciness or the trigger flag applies at once. A disabled
// shape, or one on an inactive object, is out of the world until it is back.
//
// Contacts need a dynamic body on one side (a static or kinematic shape never touches
// another static or kinematic one). Callbacks go to the components of the shape's own
// object (see PhysicsWorld2D for their order).
#pragma once

#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/registry.h"

namespace pp {

namespace p2d {
class World;
struct ShapeRecord;
} // namespace p2d

class Body2D;

/// World-space bounds of a shape, for the console.
struct Bounds2D {
    Vec2 min, max;
    static void describe(Describe<Bounds2D>& d);
};

enum class ShapeKind2D { Circle, Box, Edge, Polygon };

class Shape2D : public Component {
public:
    void created() override;   // joins the world
    void destroyed() override; // leaves it

    ShapeKind2D kind() const { return kind_; }
    /// Centre of the shape in the object's local space.
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);
    /// Kilograms per square unit; gives the body its mass.
    float density() const { return density_; }
    void setDensity(float density);
    float friction() const { return friction_; }
    void setFriction(float friction);
    /// Restitution: 0 = no bounce, 1 = keeps its speed.
    float bounciness() const { return bounciness_; }
    void setBounciness(float bounciness);
    /// A trigger reports overlaps and pushes nothing.
    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);

    /// The body it belongs to, or nullptr when static.
    Body2D* body() const;
    /// Current world-space bounds (empty at the origin when the shape is not built).
    Bounds2D bounds() const;

    static void describe(Describe<Shape2D>& d);

protected:
    explicit Shape2D(ShapeKind2D kind) : kind_(kind) {}
    /// For the geometry setters of the shapes below: rebuild before the next step or query.
    void geometryChanged();

private:
    friend class p2d::World;
    p2d::World* world() const;

    ShapeKind2D kind_;
    p2d::ShapeRecord* record_ = nullptr; // set while in the world
    Vec2 offset_;
    float density_ = 1;
    float friction_ = 0.4f;
    float bounciness_ = 0;
    bool trigger_ = false;
    Bounds2D bounds_; // published once per frame for the console
};

class CircleShape2D final : public Shape2D {
public:
    CircleShape2D() : Shape2D(ShapeKind2D::Circle) {}
    float radius() const { return radius_; }
    void setRadius(float radius);
    static void describe(Describe<CircleShape2D>& d);

private:
    float radius_ = 0.5f;
};

class BoxShape2D final : public Shape2D {
public:
    BoxShape2D() : Shape2D(ShapeKind2D::Box) {}
    /// Full width and height.
    Vec2 size() const { return size_; }
    void setSize(Vec2 size);
    static void describe(Describe<BoxShape2D>& d);

private:
    Vec2 size_{1, 1};
};

/// A line of segments that collide on both sides; two points make a single edge. Points
/// closer together than 0.005 units are merged.
class EdgeShape2D final : public Shape2D {
public:
    EdgeShape2D() : Shape2D(ShapeKind2D::Edge) {}
    std::vector<Vec2> points() const { return points_; }
    void setPoints(std::vector<Vec2> points);
    static void describe(Describe<EdgeShape2D>& d);

private:
    std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
};

/// A simple polygon, convex or not, in either winding; split into triangles when it is
/// concave or has more than eight corners.
class PolygonShape2D final : public Shape2D {
public:
    PolygonShape2D() : Shape2D(ShapeKind2D::Polygon) {}
    std::vector<Vec2> points() const { return points_; }
    void setPoints(std::vector<Vec2> points);
    static void describe(Describe<PolygonShape2D>& d);

private:
    std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

} // namespace pp
