// Followers: the follower counter of the main screen's top bar. A change (+10 for a win,
// -10 for a loss) is stored 0.1 s after it starts; the display then counts one step per
// frame towards the stored value, a light haptic pulse on each step, and plays the hearts
// when a gain has been counted up. The counter has no lower bound. The change itself
// ("+10", "-10") shows in the pill for a moment and floats up, fading out within 0.9 s.
//
// Stored: "currentFollowers". The addFollowers sequence runs on the mini-game's component
// (see startFollowerChange in core/outcome.h), so it holds this display by a checked handle
// and simply ends if the display is gone.
#pragma once

#include <optional>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class ParticleEmitter;
class StateAnimator;
class TextLabel;

class Followers final : public Component {
public:
    // ---- authored ----
    Ref<TextLabel> addedFollowers;       // the last change, in decimal
    Ref<TextLabel> currentFollowersText; // the counter
    Ref<ParticleEmitter> hearts;         // played once when a gain has been counted up
    Colour green = Colour::rgba8(0x00, 0xB8, 0x94);
    Colour red = Colour::rgba8(0xD6, 0x30, 0x31);
    Ref<GameObject> crossPromo;     // activated when the display starts
    Ref<StateAnimator> anim;        // the display's own idle animation; not driven here
    SoundRef gainSound{"follower"}; // played as a gain is announced; null = none
    SoundRef lossSound;             // played as a loss is announced; default none
    // ---- runtime ----
    int currentFollowers = 0; // the true counter, as stored
    int startFollowers = 0;   // the value shown now
    bool ready = false;       // counting on: the first change has been announced
    bool playhearts = false;  // a gain is being counted and the hearts are due

    void started() override;
    void frame() override;

    /// The follower change as a sequence; start it on the mini-game's component.
    Sequence addFollowers(int amount);

    static void describe(Describe<Followers>& d);

private:
    void show(int value);
    /// The change label rises from its authored place and fades (its tweens restarted).
    void floatAway();

    std::optional<Vec2> addedHome_; // the change label's authored place, read at its first float
};

} // namespace pp
