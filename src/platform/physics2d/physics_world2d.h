// PhysicsWorld2D: the 2D physics of the scene (on Box2D, which game code never sees), one
// engine system per engine. It owns the simulation; the scene owns the Body2D and shape
// components that put objects into it.
//
// [SECTION] One fixed step (frame phase 2), in this order:
//   1. Scene to world: shapes added or changed since the last step are built; objects
//      moved through their transform move their bodies (a moved static or kinematic body
//      wakes what touches it); activation, enabled flags and scale are taken over.
//   2. The simulation advances by the project's fixed step (8 velocity and 3 position
//      iterations), gravity from project.json.
//   3. World to scene: every body that moved writes its object's position and rotation.
//   4. Callbacks, to the enabled components of both objects that override them:
//      a. exits owed because a collider left the world since the last callbacks;
//      b. non-trigger contacts: began, then stayed, then ended;
//      c. triggers: entered, then stayed, then exited.
//      Within each group pairs come in the order of their colliders' joining the world
//      (earlier first); within a pair the earlier collider's object is called first.
//      Contact2D: points and the normal (from this collider towards the other) come from
//      the contact manifold, empty on an end; relativeVelocity is the other body's
//      velocity minus this one's (before the step for a beginning, after it otherwise).
//      Trigger contacts carry no points.
// Game code runs only between steps, so anything it asks for inside a callback (destroy,
// create, velocity, the kinematic switch) is applied safely, at once for bodies and before
// the next step for shapes. A collider leaving the world (its object's destruction asked
// for, the shape destroyed, disabled or deactivated) gets no further callbacks; a partner
// that was told of the contact is told it ended, in the next callbacks or by frame phase 8.
//
// Layers: the 32 named layers of project.json and their matrix decide which colliders
// touch (a contact filter reads the matrix; Box2D's 16 category bits are not used), and
// a LayerMask decides what a query sees. A layer change takes effect at once.
//
// Queries see the scene as it is now (pending changes are applied first) and include
// trigger colliders. Results point at components valid until the end of the frame: keep
// a Ref to hold on to one longer.
//
// Pointer (frame phase 3, after the interface's PointerRouter): a press over a collider
// that the interface did not catch goes to the collider's object as colliderPressed (to
// every enabled component overriding the collider pointer hooks), then colliderDragged
// every frame the pointer is held, wherever it is, and colliderReleased when it is lifted.
// The screen maps to the world through the main camera, onto z = 0; setPointerMapping
// replaces that (tests, special cameras). With a ColliderPointer in the engine this world
// sends no pointer hooks itself: that system weighs its colliders against the 3D ones and
// asks pointerPoint and pointAll for them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/math/gradient.h"
#include "platform/math/vec.h"
#include "platform/physics2d/body2d.h"
#include "platform/physics2d/shapes2d.h"

namespace pp {

constexpr LayerMask kAllLayers{0xFFFFFFFFu};

/// One hit of a ray or circle cast.
struct Hit2D {
    Shape2D* collider = nullptr;
    GameObject* object = nullptr;
    Vec2 point;         // on the collider's surface (the cast's start for a start inside)
    Vec2 normal;        // the surface normal at the hit, facing the cast
    Vec2 centre;        // the swept circle's centre at the hit (= point for a ray)
    float distance = 0; // along the cast, in units (0 when the cast starts inside)
    float fraction = 0; // distance / the cast's length
};

class PhysicsWorld2D final : public EngineSystem {
public:
    /// Also takes in the shapes and bodies already created in the scene.
    explicit PhysicsWorld2D(Engine& engine);
    ~PhysicsWorld2D() override;
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    // ---- engine system ----
    void fixedStep(float seconds) override;
    void pointerEvents() override;
    void lateWork() override;
    void objectLeaving(GameObject& object) override;
    void layerChanged(GameObject& object) override;
    void sceneUnloading() override;

    // ---- settings ----
    Vec2 gravity() const;
    void setGravity(Vec2 gravity);
    /// The row of the collision matrix: the layers that `layer` touches.
    LayerMask collisionMask(int layer) const;
    bool layersCollide(int a, int b) const;

    // ---- queries (distances in units; directions need not be unit length) ----
    /// A collider containing the point (edges contain none); the earliest joined wins.
    Shape2D* pointAt(Vec2 point, LayerMask mask = kAllLayers);
    /// Every collider containing the point, once each, in the order of joining.
    std::vector<Shape2D*> pointAll(Vec2 point, LayerMask mask = kAllLayers);
    /// The nearest collider along the ray; one containing the origin is hit at 0.
    std::optional<Hit2D> raycast(Vec2 origin, Vec2 direction, float distance,
                                 LayerMask mask = kAllLayers);
    /// Every collider along the ray, once each, nearest first.
    std::vector<Hit2D> raycastAll(Vec2 origin, Vec2 direction, float distance,
                                  LayerMask mask = kAllLayers);
    /// A circle swept from `origin`: the first collider it touches. One the circle
    /// overlaps at the start is hit first, at distance 0.
    std::optional<Hit2D> circleCast(Vec2 origin, float radius, Vec2 direction, float distance,
                                    LayerMask mask = kAllLayers);
    /// Every collider the swept circle touches, once each, nearest first (ties: earliest
    /// joined first).
    std::vector<Hit2D> circleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                     LayerMask mask = kAllLayers);

    // ---- pointer over colliders ----
    /// Screen pixels to world units; nothing when the pointer is not for colliders (the
    /// interface caught it, or there is no camera). Replaces the default described above.
    using ScreenToWorld = std::function<std::optional<Vec2>(Vec2 screen)>;
    void setPointerMapping(ScreenToWorld mapping);
    /// Layers whose colliders catch the pointer (default: all).
    void setPointerLayers(LayerMask mask);
    LayerMask pointerLayers() const;
    /// The world point under a screen point, as the mapping (or the camera) gives it;
    /// nothing when the pointer is not for colliders.
    std::optional<Vec2> pointerPoint(Vec2 screen);
    /// Whether pointerEvents sends the collider pointer hooks (default: yes). A shared
    /// dispatcher turns it off to send them itself.
    void setSendsPointerHooks(bool sends);

private:
    friend class Body2D;
    friend class Shape2D;
    std::unique_ptr<p2d::World> world_;
};

} // namespace pp
