// TapBlock: a block of a love-ball level that the player taps away: the player's one move
// in these levels (see MatchManager). A press over its collider, while the level has no
// outcome, destroys its object (it leaves physics at once, so what rested on it falls in
// the next step), plays `removeSound` and tells the level's MatchManager. Blocks without
// a TapBlock are fixed obstacles.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class MatchManager;

class TapBlock final : public Component {
public:
    // ---- authored ----
    Ref<MatchManager> matchManager; // unset: the scene's first
    SoundRef removeSound{"tap"};
    // ---- runtime ----
    bool removed = false;

    void colliderPressed(const PointerEvent& event) override;

    static void describe(Describe<TapBlock>& d);
};

} // namespace pp
