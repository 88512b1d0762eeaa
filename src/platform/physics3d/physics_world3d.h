// PhysicsWorld3D: the 3D physics of the scene (on Bullet, single precision, which game code
// never sees), one engine system per engine. It owns the simulation; the scene owns the
// Body3D and shape components that put objects into it.
//
// [SECTION] One fixed step (frame phase 2), in this order:
//   1. Scene to world: shapes and bodies added or changed are (re)built; objects moved
//      through their transform move their bodies, static colliders and triggers (a moved
//      static or kinematic collider wakes what rests on it).
//   2. The simulation advances by the fixed step; gravity is project.json's (x, y, 0).
//   3. World to scene: every body that moved writes its object's position and rotation;
//      triggers on bodies follow them.
//   4. Trigger callbacks, to the enabled components of both objects that override them:
//      exits owed because a collider left the world since the last callbacks, then
//      entered, then stayed (every step while the overlap lasts, resting and kinematic
//      overlaps included), then exited. Within each group pairs come in the order of
//      their colliders' joining the world (earlier first); within a pair the earlier
//      collider's object is called first. Triggers report solid colliders only.
// Game code runs only between steps, so anything a callback asks for (destroy, create,
// the kinematic switch, velocity) is applied safely, before the next step. A collider
// leaving the world (its object's destruction asked for, the shape destroyed, disabled or
// deactivated) gets no further callbacks; a partner that was told of the overlap is told
// it ended, in the next callbacks or by frame phase 8.
//
// Layers: project.json's 32-layer matrix decides which colliders touch and which a trigger
// sees; a LayerMask decides what a ray sees. A layer change takes effect at once.
//
// Rays see the scene as it is now and include triggers; a ray starting inside a collider
// follows Bullet (it may or may not report it). Results point at components valid until
// the end of the frame.
//
// Pointer (frame phase 3, after the interface's PointerRouter): a press over a collider
// that the interface did not catch goes to the nearest collider's object along the main
// camera's ray through the pointer, as colliderPressed, then colliderDragged every frame
// the pointer is held and colliderReleased when it is lifted (as in PhysicsWorld2D);
// setPointerMapping replaces the camera's ray. With a ColliderPointer in the engine this
// world sends no pointer hooks itself: that system weighs its colliders against the 2D ones
// and asks pointerRay and raycastAll for them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/math/gradient.h"
#include "platform/math/vec.h"
#include "platform/physics3d/body3d.h"
#include "platform/physics3d/shapes3d.h"

namespace pp {

/// A half-line: the origin and a direction (any length but zero).
struct Ray3D {
    Vec3 origin;
    Vec3 direction{0, 0, 1};
};

/// One hit of a ray.
struct Hit3D {
    Shape3D* collider = nullptr;
    GameObject* object = nullptr;
    Vec3 point;
    Vec3 normal;        // the surface normal at the hit, facing the ray
    float distance = 0; // from the origin, in units
};

/// Distance along the ray (in units of the ray's direction made unit length) to where it
/// meets the plane through `point` with `normal`; nothing when it runs parallel or the
/// plane lies behind the origin.
std::optional<float> intersectRayPlane(const Ray3D& ray, Vec3 normal, Vec3 point);

class PhysicsWorld3D final : public EngineSystem {
public:
    /// Also takes in the shapes and bodies already created in the scene.
    explicit PhysicsWorld3D(Engine& engine);
    ~PhysicsWorld3D() override;
    PhysicsWorld3D(const PhysicsWorld3D&) = delete;
    PhysicsWorld3D& operator=(const PhysicsWorld3D&) = delete;

    // ---- engine system ----
    void fixedStep(float seconds) override;
    void pointerEvents() override;
    void lateWork() override;
    void objectLeaving(GameObject& object) override;
    void layerChanged(GameObject& object) override;
    void sceneUnloading() override;

    // ---- settings ----
    Vec3 gravity() const;
    void setGravity(Vec3 gravity);

    // ---- queries ----
    /// The nearest collider along the ray within `distance`.
    std::optional<Hit3D> raycast(const Ray3D& ray, float distance,
                                 LayerMask mask = LayerMask{0xFFFFFFFFu});
    /// Every collider along the ray, once each, nearest first (ties: earliest joined).
    std::vector<Hit3D> raycastAll(const Ray3D& ray, float distance,
                                  LayerMask mask = LayerMask{0xFFFFFFFFu});

    // ---- pointer over colliders ----
    /// The ray from the camera through a screen point (pixels); nothing when the pointer
    /// is not for colliders. Replaces the default described above.
    using ScreenToRay = std::function<std::optional<Ray3D>(Vec2 screen)>;
    void setPointerMapping(ScreenToRay mapping);
    void setPointerLayers(LayerMask mask);
    LayerMask pointerLayers() const;
    /// The ray under a screen point, as the mapping (or the camera) gives it; nothing when
    /// the pointer is not for colliders.
    std::optional<Ray3D> pointerRay(Vec2 screen);
    /// Whether pointerEvents sends the collider pointer hooks (default: yes). A shared
    /// dispatcher turns it off to send them itself.
    void setSendsPointerHooks(bool sends);

private:
    friend class Body3D;
    friend class Shape3D;
    std::unique_ptr<p3d::World> world_;
};

} // namespace pp
