/*
 * Animates one alarm clock with endless tweens and takes it away when it is pressed. A press sets
 * silenced, reports to the ClockManager and swaps the pulse for a shrink, whose completion
 * destroys the object.
 */
#include "minigames/phone/clock/clock.h"

#include "minigames/phone/clock/clock_manager.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/services/services.h"
#include "platform/tween/tweens.h"

namespace pp {

void AlarmClock::describe(Describe<AlarmClock>& d) {
    d.type("Clock")
        .authored("ps", &AlarmClock::ps)
        .authored("face", &AlarmClock::face)
        .authored("pulseScale", &AlarmClock::pulseScale)
        .authored("tapSound", &AlarmClock::tapSound)
        .runtime("clockManager", &AlarmClock::clockManager)
        .runtime("id", &AlarmClock::id)
        .runtime("silenced", &AlarmClock::silenced)
        .entry("DestroyMe", &AlarmClock::DestroyMe)
        .check([](const AlarmClock& c, std::vector<std::string>& problems) {
            if (!(c.pulseScale > 0))
                problems.push_back("\"pulseScale\" must be above 0: the clock would vanish");
        });
}

void AlarmClock::started() {
    Engine& e = engine();
    if (!clockManager) clockManager = e.scene().findComponent<ClockManager>();
    // Must be set before the pulse is started, because pulseId() builds the tween's name from it.
    id = int(object().id());
    auto& tw = e.tweens();
    tw.rotationZ(moved(), 45, 0.5f).from(-45).loops(-1, LoopType::PingPong);
    tw.scale(moved(), {pulseScale, pulseScale, pulseScale}, 0.4f)
        .loops(-1, LoopType::PingPong)
        .id(pulseId());
}

void AlarmClock::colliderPressed(const PointerEvent& /*event*/) {
    if (silenced) return;
    silenced = true;
    Engine& e = engine();
    e.services().haptics->light();
    e.services().playSound(tapSound);
    // Reported before the shrink, so the next clock can appear while this one is still vanishing.
    if (clockManager) clockManager->clockTapped();
    auto& tw = e.tweens();
    // The pulse and the shrink both drive the scale of the same object, so the endless one has to
    // stop first. The wobble is left running.
    tw.cancel(pulseId());
    // Placed under the clock's parent, so the effect outlives the clock.
    if (ps) e.scene().instantiate(*ps, object().parent(), object().position(), Quat{});
    tw.scale(moved(), {0, 0, 0}, 0.2f).onComplete([this] { DestroyMe(); });
}

void AlarmClock::DestroyMe() {
    object().destroy();
}

} // namespace pp
