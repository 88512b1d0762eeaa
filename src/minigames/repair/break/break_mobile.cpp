#include "minigames/repair/break/break_mobile.h"

#include <cmath>

#include "minigames/repair/break/break_mobile_manager.h"
#include "platform/anim/particle_emitter.h"
#include "platform/engine/engine.h"
#include "platform/physics3d/physics_world3d.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"

namespace pp {

namespace {
constexpr float kRayLength = 100; // world units: well past anything the camera shows
}

void BreakMobile::describe(Describe<BreakMobile>& d) {
    d.type("BreakMobile")
        .authored("stages", &BreakMobile::stages)
        .authored("rb", &BreakMobile::rb)
        .authored("force", &BreakMobile::force)
        .authored("ps", &BreakMobile::ps)
        .authored("boom", &BreakMobile::boom)
        .authored("camera", &BreakMobile::camera)
        .authored("manager", &BreakMobile::manager)
        .authored("burstSpeed", &BreakMobile::burstSpeed)
        .authored("burstLift", &BreakMobile::burstLift)
        .authored("crackSound", &BreakMobile::crackSound)
        .runtime("currentStage", &BreakMobile::currentStage)
        .runtime("broken", &BreakMobile::broken)
        .entry("tapAt", &BreakMobile::tapAt)
        .check([](const BreakMobile& b, std::vector<std::string>& problems) {
            if (b.stages.size() < 2)
                problems.push_back("\"stages\" lists " + std::to_string(b.stages.size()) +
                                   " looks; a phone needs a whole one and a broken one at least");
            for (std::size_t i = 0; i < b.stages.size(); ++i)
                if (!b.stages[i])
                    problems.push_back("\"stages\" entry " + std::to_string(i) +
                                       " names no object");
            if (b.force < 0) problems.push_back("\"force\" must not be negative");
        });
}

// in created(): a press can come in the phone's first frame, before started()
void BreakMobile::created() {
    if (!rb) rb = Ref<Body3D>(object().getComponent<Body3D>());
    // a phone template cannot name the level that includes it: the nearest manager above
    for (GameObject* o = object().parent(); o && !manager; o = o->parent())
        manager = Ref<BreakMobileManager>(o->getComponent<BreakMobileManager>());
}

void BreakMobile::started() {
    for (std::size_t i = 0; i < stages.size(); ++i)
        if (stages[i]) stages[i]->setActive(int(i) == currentStage);
}

void BreakMobile::colliderPressed(const PointerEvent& event) {
    tap(event.position);
}

void BreakMobile::tap(Vec2 screen) {
    if (broken) return;
    const int last = int(stages.size()) - 1;
    Engine& e = engine();
    if (currentStage >= last) {
        // a one-look phone the validator refuses: the first tap breaks it
        e.log().line("BreakMobile \"" + object().path() + "\": fewer than two stages");
        broken = true;
        if (manager) manager->win();
        return;
    }
    e.services().haptics->light();
    e.services().playSound(crackSound);
    Camera* cam = camera ? camera.get() : Camera::findMain(e.scene());
    auto* world = e.system<PhysicsWorld3D>();
    if (cam && world && ps) {
        const ScreenRay r = cam->screenPointToRay(screen);
        if (auto hit = world->raycast({r.origin, r.direction}, kRayLength))
            e.scene().instantiate(*ps, nullptr, hit->point, Quat{});
    }
    show(currentStage + 1);
    // the force for one fixed step, given as that step's impulse: the same push, and it is
    // kept when the tap comes before the body's first step (a force then would be lost)
    if (rb) rb->addImpulse({0, float(force) * e.project().fixedStep, 0});
    if (currentStage == last) burst();
}

void BreakMobile::show(int stage) {
    if (currentStage < int(stages.size()) && stages[std::size_t(currentStage)])
        stages[std::size_t(currentStage)]->setActive(false);
    currentStage = stage;
    if (stages[std::size_t(currentStage)]) stages[std::size_t(currentStage)]->setActive(true);
}

std::vector<Body3D*> BreakMobile::shards() const {
    if (stages.empty() || !stages.back()) return {};
    return stages.back()->getComponentsInChildren<Body3D>();
}

void BreakMobile::burst() {
    broken = true;
    Engine& e = engine();
    e.services().haptics->heavy();
    if (boom) boom->play();
    const Vec3 centre = object().position();
    for (Body3D* shard : shards()) {
        Vec3 away = shard->object().position() - centre;
        away.z = 0;
        const float length = away.length();
        if (length > 1e-4f) away = away * (1 / length);
        shard->addVelocityChange(away * burstSpeed + Vec3{0, burstLift, -0.5f * burstLift});
        // a spin from where the shard sat, so each tumbles its own way (no draw of chance:
        // the game's random sequence stays as it was)
        shard->setAngularVelocity({away.y * 360, -away.x * 360, (away.x - away.y) * 180});
    }
    if (manager)
        manager->win();
    else
        e.log().line("BreakMobile \"" + object().path() + "\": broken, but \"manager\" names none");
}

} // namespace pp
