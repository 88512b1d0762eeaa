// StateAnimator: plays an AnimatorAsset's state machine on its object and the objects
// below it. It advances in the frame's late phase (its late() hook, game time), before the
// interface lays out, so tweens and code of the same frame are overridden by the tracks
// it plays.
//
// Parameters are the asset's: trigger() raises a trigger, held until a transition uses it;
// setBoolean() sets a bool. play() jumps to a state at once. Disabling the component stops
// the machine where it is. Names that the asset does not have are logged once each and
// ignored. stateLength() is the current state's length in seconds at its speed;
// normalisedTime() is the time in the state over the clip's length, and keeps growing
// past 1 (a looping state's whole part counts its loops).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator_asset.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"

namespace pp {

class StateAnimator final : public Component {
public:
    AnimatorRef machine;

    void trigger(std::string_view name);
    void clearTrigger(std::string_view name);
    void setBoolean(std::string_view name, bool value);
    bool boolean(std::string_view name);
    /// Enters a state from its start; the pose shows at once.
    void play(std::string_view state);
    /// Enters a state at a normalised time.
    void playAt(std::string_view state, float normalisedTime);

    const std::string& stateName();
    bool isInState(std::string_view name);
    float stateLength();
    float normalisedTime();

    /// Advances the machine by `seconds` and applies the pose (late() does it each frame).
    void advance(float seconds);

    void started() override;
    void late() override;

    static void describe(Describe<StateAnimator>& d) {
        d.type("StateAnimator")
            .authored("machine", &StateAnimator::machine)
            .runtime("state", &StateAnimator::stateName_)
            .runtime("normalisedTime", &StateAnimator::normalised_)
            .runtime("stateLength", &StateAnimator::length_)
            .entry("trigger", &StateAnimator::trigger)
            .entry("clearTrigger", &StateAnimator::clearTrigger)
            .entry("setBoolean", &StateAnimator::setBoolean)
            .entry("play", &StateAnimator::play);
    }

private:
    /// Tells the engine when this machine next changes what is drawn.
    void scheduleNext();
    const AnimatorAsset* asset();
    void begin();
    void enter(int state, float time);
    void apply();
    void playSounds(float from, float to);
    GameObject* target(std::size_t track);
    int parameter(std::string_view name, ParameterKind kind);
    void updateReadouts();

    bool begun_ = false;
    int state_ = -1;
    float time_ = 0;                       // seconds into the state's clip
    std::vector<bool> values_;             // by parameter: a trigger's "set", a bool's value
    std::vector<Ref<GameObject>> targets_; // by track of the current state
    std::vector<std::string> warned_;
    // console read-outs
    std::string stateName_;
    float normalised_ = 0, length_ = 0;
};

} // namespace pp
