// Body3D: makes its object a rigid body of the 3D physics world (PhysicsWorld3D), with the
// box and sphere shapes on the same object as its colliders.
//
// The body and its object stay in step both ways: after each fixed step a moving body
// writes its object's world position and rotation; before each step (and each query) an
// object moved through its transform moves its body there (a dynamic body keeps its
// velocity; a kinematic one pushes what it meets; either wakes what rests on it).
//
// Units: world units (metres), seconds, kilograms; angular velocities in degrees per
// second. The centre of mass is the object's origin. Every setter may be called at any
// time, also inside a physics callback; values set before the body joins the world
// (created()) apply when it joins. One Body3D per object: a second is ignored.
#pragma once

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/registry.h"

namespace pp {

namespace p3d {
class World;
struct ObjectRecord;
} // namespace p3d

class Body3D final : public Component {
public:
    void created() override;   // joins the world
    void destroyed() override; // leaves it; the object's shapes become static

    // ---- authored ----
    /// Kilograms, above 0.
    float mass() const { return mass_; }
    void setMass(float kg);
    /// Share of the velocity lost per second: each step keeps 1 / (1 + drag × step).
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    /// The kinematic switch: a kinematic body moves only through its transform.
    bool kinematic() const { return kinematic_; }
    void setKinematic(bool on);

    // ---- motion ----
    /// Units per second (ignored while kinematic).
    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);
    /// Degrees per second about each world axis.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 degreesPerSecond);
    bool awake() const;
    void setAwake(bool awake);
    /// Changes the velocity at once by `delta`, whatever the mass.
    void addVelocityChange(Vec3 delta);
    /// An impulse (kg·units/s): changes the velocity at once by impulse / mass.
    void addImpulse(Vec3 impulse);
    /// A force (kg·units/s²) acting during the next step only.
    void addForce(Vec3 force);

    static void describe(Describe<Body3D>& d);

private:
    friend class p3d::World;

    p3d::ObjectRecord* record_ = nullptr; // set while in the world
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    // Runtime state, as for Body2D: the starting values outside the world, a per-frame
    // copy for the console inside it (console writes are applied before the next step).
    Vec3 velocity_;
    Vec3 angularVelocity_;
    bool awake_ = true;
    Vec3 publishedVelocity_;
    Vec3 publishedAngularVelocity_;
    bool publishedAwake_ = true;
};

} // namespace pp
