// PopcornSpawn: the popper. While the primary pointer is held anywhere on the screen, a
// countdown of `SpawnRate` seconds runs; each time it has fallen below zero, one piece is
// taken from the pool "Popcorn", placed at the popper unrotated and given an impulse along
// the popper's local direction (x, 1) with x uniform in -0.3..0.3, times `punch` (not
// normalised), and the countdown starts again. Releasing pauses the countdown: a hold
// shorter than `SpawnRate` fires nothing. The hint (`tutorial`, authored inactive: each
// variant's popper names its own) shows at start and hides at the first hold.
//
// `aimAtFinger` (a variant that needs aiming): while held, the popper also turns so that its
// local up points at the finger, at most `maxAim` degrees from its authored rotation.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class PopcornSpawn final : public Component {
public:
    // ---- authored ----
    float SpawnRate = 0.5f;           // seconds of holding between two shots
    float punch = 1;                  // impulse of a shot, N s per unit of direction
    Ref<GameObject> tutorial;         // the hint; may be absent
    bool aimAtFinger = false;         // the popper turns towards the held finger
    float maxAim = 60;                // degrees either side of the authored rotation
    SoundRef popSound{"popcorn_pop"}; // each shot
    // ---- runtime ----
    float T = 0;            // seconds to the next shot while held
    float baseRotation = 0; // the authored z rotation, degrees
    int shots = 0;          // pieces shot in this scene load

    void started() override;
    void frame() override;

    static void describe(Describe<PopcornSpawn>& d);

private:
    bool warned = false; // the missing pool was logged
    void aim();
    void shoot();
};

} // namespace pp
