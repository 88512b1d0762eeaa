/*
 * Lets the player throw a ball by pressing, dragging back and releasing. frame() waits for a press
 * that StartedAiming accepts, then updates the shot until the pointer is released, and ends in
 * Shoot or Cancel. Balls share one TrajectoryAim and one selectedProjectile value, so a ball
 * claims both when its aim begins and drops the selection when it ends. A trigger contact scores
 * the ball once and destroys it.
 */
#include "minigames/physics/basket/projectile.h"

#include "minigames/physics/aim/trajectory_aim.h"
#include "minigames/physics/basket/basket.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/body2d.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/ui/pointer_router.h"

namespace pp {

void Projectile::describe(Describe<Projectile>& d) {
    d.type("Projectile")
        .authored("mainCamera", &Projectile::mainCamera)
        .authored("rigidBody", &Projectile::rigidBody)
        .authored("sensitivity", &Projectile::sensitivity)
        .authored("maxShotSpeed", &Projectile::maxShotSpeed)
        .authored("minShotSpeed", &Projectile::minShotSpeed)
        .authored("useTouchRadius", &Projectile::useTouchRadius)
        .authored("touchRadius", &Projectile::touchRadius)
        .authored("freezeOnTouch", &Projectile::freezeOnTouch)
        .authored("throwSound", &Projectile::throwSound)
        .runtime("initialTouchPos", &Projectile::initialTouchPos)
        .runtime("currentTouchPos", &Projectile::currentTouchPos)
        .runtime("shotVelocity", &Projectile::shotVelocity)
        .runtime("lastVelocity", &Projectile::lastVelocity)
        .runtime("lastAngularVelocity", &Projectile::lastAngularVelocity)
        .runtime("aiming", &Projectile::aiming)
        .runtime("shotSpeedAboveMin", &Projectile::shotSpeedAboveMin)
        .runtime("scored", &Projectile::scored)
        .runtime("basket", &Projectile::basket)
        .entry("Shoot", &Projectile::Shoot)
        .entry("InitializeAim", &Projectile::InitializeAim)
        .entry("Cancel", &Projectile::Cancel)
        .entry("Freeze", &Projectile::Freeze)
        .entry("Unfreeze", &Projectile::Unfreeze)
        .entry("Deselect", &Projectile::Deselect)
        .entry("SetSelectable", &Projectile::SetSelectable)
        .check([](const Projectile& p, std::vector<std::string>& problems) {
            if (!p.rigidBody)
                problems.push_back("\"rigidBody\" is not set: the ball cannot be thrown");
            if (p.maxShotSpeed < p.minShotSpeed)
                problems.push_back(
                    "\"maxShotSpeed\" is below \"minShotSpeed\": no throw is possible");
        });
}

void Projectile::started() {
    basket = engine().scene().findComponent<Basket>();
    if (!rigidBody) {
        engine().log().line("Projectile \"" + object().path() +
                            "\": \"rigidBody\" is not set; using the body on its own object");
        rigidBody = object().getComponent<Body2D>();
    }
}

// ---------------------------------------------------------------------------------------
// The frame

void Projectile::frame() {
    if (aiming) {
        // Runs before the release is checked, so the shot is computed from the pointer position of
        // the release frame itself.
        UpdateAim();
        if (Released()) {
            if (shotVelocity.length() > minShotSpeed)
                Shoot();
            else
                Cancel();
        }
    } else if (StartedAiming()) {
        InitializeAim();
        // A tap within one frame is over before the aim began: left open, the aim would
        // wait for a later release and throw from this stale press point.
        if (aiming && Released()) Cancel();
    }
}

bool Projectile::Released() const {
    return engine().input().pointerReleased();
}

Vec2 Projectile::position() const {
    return object().position().xy();
}

Vec2 Projectile::pointerInWorld() const {
    Engine& e = engine();
    // The ball's own camera comes first, then the scene's main one. With neither, raw screen
    // coordinates serve as world coordinates.
    const Camera* camera = mainCamera ? mainCamera.get() : Camera::findMain(e.scene());
    const Vec2 screen = e.input().pointerPosition();
    return camera ? camera->screenToWorld(screen).xy() : screen;
}

bool Projectile::StartedAiming() {
    Engine& e = engine();
    if (!e.input().pointerPressed()) return false;
    if (auto* router = e.system<PointerRouter>())
        if (router->interfaceHasPointer(e.input().pointerPosition())) return false;
    // Stored before the distance tests, because BestSelection measures the other ball from this
    // same point.
    initialTouchPos = pointerInWorld();
    // Without the touch radius a press anywhere outside the interface starts the aim, and
    // BestSelection is not consulted.
    if (!useTouchRadius) return true;
    const float distance = (initialTouchPos - position()).length();
    return distance <= touchRadius && BestSelection(distance);
}

// Several balls can accept the same press, one after the other, and the nearest should win
// whatever their order. If a ball 0.6 away was selected first, one at 0.4 deselects it and takes
// over; in the other order the ball at 0.6 is refused. On equal distances the later one wins.
bool Projectile::BestSelection(float touchDistance) {
    Ref<GameObject>& selected = engine().processValue<ProjectileValues>().selectedProjectile;
    if (GameObject* other = selected.get()) {
        const float otherDistance = (initialTouchPos - other->position().xy()).length();
        if (touchDistance > otherDistance) return false;
        if (auto* ball = other->getComponent<Projectile>()) ball->Deselect();
    }
    selected = &object();
    return true;
}

void Projectile::InitializeAim() {
    aiming = true;
    // Reset so that the first sufficient pull counts as a change in ShotSpeedCheck and shows the
    // path.
    shotSpeedAboveMin = false;
    if (auto* aim = TrajectoryAim::live(engine()))
        if (aim->projectile.get() != &object()) aim->setProjectile(&object());
    if (freezeOnTouch) Freeze();
}

void Projectile::UpdateAim() {
    currentTouchPos = pointerInWorld();
    // Press point minus current point, so the ball flies opposite to the drag: a press at (1, 1)
    // pulled to (0, 0.5) with sensitivity 2 gives (2, 1).
    shotVelocity = (initialTouchPos - currentTouchPos) * sensitivity;
    // Has to come before the path is laid, since it caps shotVelocity; the dots then show the same
    // speed that Shoot applies.
    ShotSpeedCheck();
    if (shotSpeedAboveMin)
        if (auto* aim = TrajectoryAim::live(engine())) aim->UpdateAim(shotVelocity, position());
}

void Projectile::ShotSpeedCheck() {
    const float speed = shotVelocity.length();
    const bool ok = minShotSpeed <= 0 || speed >= minShotSpeed;
    // Scales the vector and keeps its direction: a speed of 20 with a maximum of 10 is multiplied
    // by 0.5.
    if (ok && speed > maxShotSpeed) shotVelocity = shotVelocity * (maxShotSpeed / speed);
    // The path is shown or hidden only when the speed crosses the minimum, not on every frame of
    // the drag.
    if (ok == shotSpeedAboveMin) return;
    shotSpeedAboveMin = ok;
    if (auto* aim = TrajectoryAim::live(engine())) {
        if (ok)
            aim->Show();
        else
            aim->Hide();
    }
}

// ---------------------------------------------------------------------------------------
// Endings of an aim

void Projectile::Shoot() {
    // The body is made dynamic again before it gets its velocity. The shot replaces the motion
    // saved by Freeze, which is not restored here.
    if (freezeOnTouch) Unfreeze();
    aiming = false;
    if (rigidBody) rigidBody->setVelocity(shotVelocity);
    engine().services().playSound(throwSound);
    if (auto* aim = TrajectoryAim::live(engine())) aim->Hide();
    engine().processValue<ProjectileValues>().selectedProjectile.reset();
}

// Unlike Deselect, this does not give back the saved velocity: a ball frozen on touch goes on from
// rest.
void Projectile::Cancel() {
    if (freezeOnTouch) Unfreeze();
    aiming = false;
    if (auto* aim = TrajectoryAim::live(engine())) aim->Hide();
    engine().processValue<ProjectileValues>().selectedProjectile.reset();
}

// Called by BestSelection when a nearer ball takes the press. The ball gets back the motion it had
// before the touch, and the selection is left alone because the caller overwrites it right away.
void Projectile::Deselect() {
    aiming = false;
    if (!freezeOnTouch) return;
    Unfreeze();
    if (rigidBody) {
        rigidBody->setVelocity(lastVelocity);
        rigidBody->setAngularVelocity(lastAngularVelocity);
    }
}

void Projectile::Freeze() {
    if (!rigidBody) return;
    // Both velocities are read before they are zeroed, otherwise Deselect would bring the ball
    // back at rest.
    lastVelocity = rigidBody->velocity();
    lastAngularVelocity = rigidBody->angularVelocity();
    rigidBody->setVelocity({});
    rigidBody->setAngularVelocity(0);
    rigidBody->setKinematic(true);
}

void Projectile::Unfreeze() {
    if (rigidBody) rigidBody->setKinematic(false);
}

void Projectile::SetSelectable(bool value) {
    setEnabled(value);
}

// ---------------------------------------------------------------------------------------
// Scoring

void Projectile::triggerEntered2D(const TriggerContact& /*trigger*/) {
    // A ball can overlap two triggers in one step, or touch one again before its
    // destruction lands at the end of the frame: it counts once.
    if (scored || object().destroyRequested()) return;
    // Set before Score runs, so a further contact returns early even while the object still
    // exists.
    scored = true;
    // a ball can reach the hoop in the step before its first frame, ahead of started()
    if (!basket) basket = engine().scene().findComponent<Basket>();
    if (basket) basket->Score();
    object().destroy();
}

} // namespace pp
