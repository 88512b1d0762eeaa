// LoveBall: one of the two balls of a love-ball level (MatchManager). When its collider
// starts touching another in a non-trigger contact it decides the level once: touching the
// other "LoveBall" is the meeting (a heart burst `ballsHit` where they touch, both balls
// stopped and made kinematic where they met, the manager's win); touching a "MatchLost"
// object is the manager's Lost. After that, and once the level has an outcome from either
// ball, it ignores every contact: the second ball's report of the same meeting is ignored,
// as is a meeting after a loss or a hazard after the win.
//
// Units: world units; the burst is made at the contact's first point, depth 0, unrotated.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class MatchManager;

class LoveBall final : public Component {
public:
    // ---- authored ----
    Ref<MatchManager> matchManager; // unset: the scene's first, logged
    Ref<GameObject> ballsHit;       // the burst template ("template:Name"); unset: none
    // ---- runtime ----
    bool end = false; // this ball has decided the level

    void started() override;
    void contactBegan2D(const Contact2D& contact) override;

    static void describe(Describe<LoveBall>& d);

private:
    MatchManager* manager();
};

} // namespace pp
