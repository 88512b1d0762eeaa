// ClockManager: the alarm-clock level. Ringing clocks (copies of the `clock` template, each
// an AlarmClock) pop up one at a time at random places on the screen; a tap silences one
// and the next pops up at once. When `numberofClocks` have been tapped the level is won
// once: GameManager counts it, then confetti, the win screen and +10 followers (after the
// extra 0.5 s when the remote "Interstitials" is 4). There is no loss, no level key and no
// rewarded-skip key: the level list's entries author their own `numberofClocks`.
//
// Where a clock may appear: its centre lies at least `bottomMargin` screen pixels above
// the bottom edge, `topMargin` below the top edge and `sideMargin` in from the left and
// the right edges (the right one too, so that no clock hangs half off the screen), and
// `panelGap` below the shown task Panel: the interface is drawn over the world, so a clock
// under the panel would be hidden.
//
// The clocks are made under the controller's object (so they leave with the level) at
// world positions through the scene's main camera.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class ClockManager final : public Component {
public:
    // ---- authored ----
    Ref<GameObject> clock;  // the clock template (an AlarmClock with a 2D collider)
    int numberofClocks = 5; // clocks to tap; counts down as they are tapped (at least 1)
    Ref<GameObject> Panel;  // the task overlay shown at start; it lets the pointer through
    Ref<GameObject> winScreen;
    float bottomMargin = 500; // screen pixels between a clock's centre and the bottom edge
    float topMargin = 200;    // ... and the top edge
    float sideMargin = 100;   // ... and each side
    float panelGap = 170;     // ... and the lower edge of the shown Panel (drawn over clocks)
    // ---- runtime ----
    bool once = false;       // the win has started
    int spawned = 0;         // clocks made in this load
    Ref<GameObject> current; // the live clock, until it is tapped

    void started() override;
    void frame() override;

    // ---- entries ----
    void spawnClock();
    void win();
    /// A clock was tapped (called once per clock by AlarmClock): counts it and brings the
    /// next one while some are left.
    void clockTapped();

    static void describe(Describe<ClockManager>& d);

private:
    Sequence winScreenOn();
};

} // namespace pp
