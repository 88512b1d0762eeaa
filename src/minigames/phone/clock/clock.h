// AlarmClock (content type "Clock"; the C++ name keeps clear of the engine's time Clock):
// one ringing clock of the alarm-clock level, a copy of the ClockManager's template. From
// its start it wobbles (-45 to 45 degrees about the screen axis in 0.5 s and back, for
// ever) and pulses (its scale to `pulseScale` in 0.4 s and back, for ever, from its
// authored scale). A press on its 2D collider silences it: light pulse, its sound, the tap
// effect `ps` left where it stood, the pulse stopped, a 0.2 s shrink to nothing, then the
// clock is gone. It counts for the ClockManager once: a press during the shrink (a fast
// double tap) does nothing.
//
// The moves are made on `face` (a child drawing the clock; unset: the clock's own object),
// so that the collider on the clock keeps its size: a pulsing collider would be rebuilt at
// every physics step.
#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class ClockManager;

class AlarmClock final : public Component {
public:
    // ---- authored ----
    Ref<GameObject> ps;              // template of the effect left where the clock is tapped
    Ref<GameObject> face;            // what wobbles, pulses and shrinks (unset: the clock itself)
    float pulseScale = 0.26f;        // the pulse alternates the base scale with this one
    SoundRef tapSound{"clock_tick"}; // the clock silenced
    // ---- runtime ----
    Ref<ClockManager> clockManager; // its maker, else found in the scene when it starts
    int id = 0;                     // names its pulsing tween ("clockPulse<id>"), to cancel it
    bool silenced = false;          // tapped: it has counted and is shrinking away

    void started() override;
    void colliderPressed(const PointerEvent& event) override;

    // ---- entries ----
    void DestroyMe();

    static void describe(Describe<AlarmClock>& d);

private:
    std::string pulseId() const { return "clockPulse" + std::to_string(id); }
    GameObject& moved() const { return face ? *face : object(); }
};

} // namespace pp
