// Body2D: makes its object a rigid body of the 2D physics world (PhysicsWorld2D).
//
// The body and its object stay in step both ways: after each fixed step a moving body
// writes its object's world position (x, y; z is kept) and z rotation; before each step
// (and before each query) an object moved through its transform moves its body there. A
// dynamic body keeps its velocity when moved that way; moving a kinematic body wakes the
// bodies touching it. The body's shapes are the 2D shape components on the same object
// (see shapes2d.h); without any it has a default mass of 1 and touches nothing.
//
// Units: world units (metres), seconds, kilograms; angles in degrees, counter-clockwise.
// Every setter may be called at any time, including inside a physics callback (the world
// is never stepping while game code runs); values set before the body joins the world
// (created()) are applied when it joins. One Body2D per object: a second is ignored.
#pragma once

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"

namespace pp {

namespace p2d {
class World;
struct ObjectRecord;
} // namespace p2d

enum class BodyType2D {
    Dynamic,   // moved by gravity, forces and contacts
    Kinematic, // moved by its velocity or its transform only; pushes dynamic bodies
    Static,    // never moves by itself (a shape without a body is static too)
};

/// Authored as "dynamic", "kinematic", "static" (the capitalised names of older content
/// still read).
template <> struct EnumNames<BodyType2D> {
    static constexpr std::string_view what = "a body type";
    static constexpr std::array choices{
        EnumChoice<BodyType2D>{BodyType2D::Dynamic, "dynamic", "Dynamic"},
        EnumChoice<BodyType2D>{BodyType2D::Kinematic, "kinematic", "Kinematic"},
        EnumChoice<BodyType2D>{BodyType2D::Static, "static", "Static"}};
};

class Body2D final : public Component {
public:
    void created() override;   // joins the world
    void destroyed() override; // leaves it; the object's shapes become static

    // ---- authored ----
    BodyType2D type() const { return type_; }
    void setType(BodyType2D type);
    bool kinematic() const { return type_ == BodyType2D::Kinematic; }
    /// The kinematic switch: kinematic when on, dynamic when off.
    void setKinematic(bool on) { setType(on ? BodyType2D::Kinematic : BodyType2D::Dynamic); }
    /// Multiplies the world's gravity for this body (0 = floats).
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    /// Velocity lost per second, as Box2D damping (0 = none).
    float linearDamping() const { return linearDamping_; }
    void setLinearDamping(float damping);
    float angularDamping() const { return angularDamping_; }
    void setAngularDamping(float damping);
    bool fixedRotation() const { return fixedRotation_; }
    void setFixedRotation(bool fixed);
    /// Continuous collision against other moving bodies (fast small bodies).
    bool continuous() const { return continuous_; }
    void setContinuous(bool on);

    // ---- motion ----
    /// Units per second.
    Vec2 velocity() const;
    void setVelocity(Vec2 velocity);
    /// Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    bool awake() const;
    void setAwake(bool awake);
    /// Kilograms, from the densities and areas of the object's shapes; 0 unless dynamic.
    float mass() const;
    /// World position of the body (its object's, after a step).
    Vec2 position() const;
    /// An impulse (kg·units/s) at the centre of mass: changes the velocity at once.
    void applyImpulse(Vec2 impulse);
    void applyImpulseAt(Vec2 impulse, Vec2 worldPoint);
    /// A force (kg·units/s²) acting during the next step only.
    void applyForce(Vec2 force);
    void applyForceAt(Vec2 force, Vec2 worldPoint);
    /// A torque (kg·units²/s²) acting during the next step only.
    void applyTorque(float torque);

    static void describe(Describe<Body2D>& d);

private:
    friend class p2d::World;
    p2d::World* world() const;

    p2d::ObjectRecord* record_ = nullptr; // set while in the world
    BodyType2D type_ = BodyType2D::Dynamic;
    float gravityScale_ = 1;
    float linearDamping_ = 0;
    float angularDamping_ = 0.05f;
    bool fixedRotation_ = false;
    bool continuous_ = false;
    // Runtime state. Outside the world: the values the body starts with. In the world: a
    // copy published once per frame for the console; a console write shows as a
    // difference from the published value and is applied before the next step.
    Vec2 velocity_;
    float angularVelocity_ = 0;
    bool awake_ = true;
    Vec2 publishedVelocity_;
    float publishedAngularVelocity_ = 0;
    bool publishedAwake_ = true;
};

} // namespace pp
