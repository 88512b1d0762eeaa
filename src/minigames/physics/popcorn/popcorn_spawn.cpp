/*
 * Turns a held finger into a stream of pieces: each frame with the pointer down hides the hint,
 * turns the popper if it aims, and runs the countdown T that ends in a shot. Aiming comes before
 * the countdown, so a piece leaves along the rotation set in that same frame. Pieces come from the
 * level's object pool, and one without a Body2D is placed but gets no push.
 */
#include "minigames/physics/popcorn/popcorn_spawn.h"

#include <algorithm>
#include <cmath>

#include "minigames/physics/popcorn/popcorn.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/body2d.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "presentation/pool/object_pooler.h"

namespace pp {

void PopcornSpawn::describe(Describe<PopcornSpawn>& d) {
    d.type("PopcornSpawn")
        .authored("SpawnRate", &PopcornSpawn::SpawnRate)
        .authored("punch", &PopcornSpawn::punch)
        .authored("tutorial", &PopcornSpawn::tutorial)
        .authored("aimAtFinger", &PopcornSpawn::aimAtFinger)
        .authored("maxAim", &PopcornSpawn::maxAim)
        .authored("popSound", &PopcornSpawn::popSound)
        .runtime("T", &PopcornSpawn::T)
        .runtime("baseRotation", &PopcornSpawn::baseRotation)
        .runtime("shots", &PopcornSpawn::shots)
        .check([](const PopcornSpawn& s, std::vector<std::string>& problems) {
            // Written as a negated comparison so that a NaN is reported too; a plain "<= 0" test
            // would let it pass.
            if (!(s.SpawnRate > 0))
                problems.push_back("\"SpawnRate\" must be above 0 (seconds between shots)");
            if (!(s.punch > 0)) problems.push_back("\"punch\" must be above 0");
        });
}

void PopcornSpawn::started() {
    // each popper names its own hint (the turning ones say so), shown until the first hold
    if (tutorial && !engine().input().pointerHeld()) tutorial->setActive(true);
    T = SpawnRate;
    baseRotation = object().rotationZ();
}

void PopcornSpawn::frame() {
    Engine& e = engine();
    if (!e.input().pointerHeld()) return;
    if (tutorial && tutorial->activeSelf()) tutorial->setActive(false);
    if (aimAtFinger) aim();
    // The test comes before the subtraction, so the frame that takes T below zero still returns
    // and the shot falls in the next held frame. With T at 0.5 and frames of 0.125 s, five frames
    // count down (0 still counts) and the sixth shoots.
    if (T >= 0) {
        T -= e.clock().deltaTime();
        return;
    }
    shoot();
    T = SpawnRate;
}

void PopcornSpawn::aim() {
    const Camera* camera = Camera::findMain(engine().scene());
    if (!camera) return;
    const Vec3 finger = camera->screenToWorld(engine().input().pointerPosition());
    const Vec3 at = object().position();
    const float dx = finger.x - at.x, dy = finger.y - at.y;
    // A finger within 0.01 units of the popper gives no steady direction, so the last rotation
    // stays.
    if (dx * dx + dy * dy < 1e-4f) return;
    // the angle of local up (0, 1) turned to the finger, as a z rotation
    const float towards = std::atan2(-dx, dy) * 180 / 3.14159265f;
    // Measured from baseRotation, not the present rotation, so the maxAim limit cannot creep from
    // frame to frame. The remainder takes the short way round: base 170 and finger at -170 differ
    // by -340, which becomes 20.
    float off = std::remainder(towards - baseRotation, 360.f);
    off = std::clamp(off, -maxAim, maxAim);
    object().setRotationZ(baseRotation + off);
}

void PopcornSpawn::shoot() {
    Engine& e = engine();
    ObjectPooler* pooler = ObjectPooler::live(e);
    if (!pooler) {
        if (!warned)
            e.log().line("PopcornSpawn \"" + object().path() + "\": no object pool in the level");
        warned = true;
        return;
    }
    GameObject* piece = pooler->SpawnFromPool(Popcorn::kPoolTag, object().position());
    // Shots, haptic and sound are for pieces really handed out; frame() resets T either way, so
    // the next try comes a full interval later.
    if (!piece) return;
    const float x = (e.random().range(0.f, 6.f) - 3) / 10;
    const Vec3 dir = object().rotation().rotate({x, 1, 0});
    if (auto* body = piece->getComponent<Body2D>()) body->applyImpulse(Vec2{dir.x, dir.y} * punch);
    shots += 1;
    e.services().haptics->light();
    e.services().playSound(popSound);
}

} // namespace pp
