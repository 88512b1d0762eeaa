// Projectile: a ball of the basket level. A press grabs it, a drag pulls it back like a
// slingshot (the launch velocity is the drag reversed, times `sensitivity`, capped at
// `maxShotSpeed`), and the release throws it when it is fast enough; the level's
// TrajectoryAim shows the path meanwhile. A ball that enters any trigger scores once for
// the level's Basket and is destroyed.
//
// Several balls may lie in one level. With `useTouchRadius`, a press must land within
// `touchRadius` of a ball, and the nearest such ball takes it: balls decide in the order
// of their every-frame hooks (hierarchy order), each comparing itself with the ball
// selected so far; a tie goes to the later one. The selection is process-wide
// (ProjectileValues::selectedProjectile) and reads as none once its ball is gone.
//
// Input: the primary pointer (the first touch on a phone), screen pixels mapped to the
// world through `mainCamera` (unset: the scene's main camera). A press that the interface
// catches (a button, a result screen) is not for the balls.
//
// Units: world units and seconds; speeds in units per second, distances in units.
#pragma once

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class Basket;
class Body2D;
class Camera;

/// Process-wide: the ball chosen by the last accepted press (shared by every ball).
struct ProjectileValues {
    Ref<GameObject> selectedProjectile;

    static void describe(Describe<ProjectileValues>& d) {
        d.type("ProjectileValues")
            .runtime("selectedProjectile", &ProjectileValues::selectedProjectile);
    }
};

class Projectile final : public Component {
public:
    // ---- authored ----
    Ref<Camera> mainCamera;
    Ref<Body2D> rigidBody; // the ball's own body (unset: the one on its object, logged)
    float sensitivity = 1; // launch speed per unit of drag
    float maxShotSpeed = 50;
    float minShotSpeed = 0;
    bool useTouchRadius = false;
    float touchRadius = 1;
    bool freezeOnTouch = false;   // held still (kinematic, at rest) while aimed
    SoundRef throwSound{"throw"}; // the ball leaves the hand
    // ---- runtime ----
    Vec2 initialTouchPos, currentTouchPos;
    Vec2 shotVelocity;
    Vec2 lastVelocity;
    float lastAngularVelocity = 0;
    bool aiming = false;
    bool shotSpeedAboveMin = false;
    bool scored = false; // this ball has counted for the basket
    Ref<Basket> basket;

    void started() override;
    void frame() override;
    void triggerEntered2D(const TriggerContact& trigger) override;

    // ---- entries ----
    void Shoot();
    void InitializeAim();
    void Cancel();
    void Freeze();
    void Unfreeze();
    void Deselect();
    void SetSelectable(bool value);

    static void describe(Describe<Projectile>& d);

private:
    bool StartedAiming();
    bool BestSelection(float touchDistance);
    void UpdateAim();
    void ShotSpeedCheck();
    bool Released() const;
    Vec2 pointerInWorld() const;
    Vec2 position() const;
};

} // namespace pp
