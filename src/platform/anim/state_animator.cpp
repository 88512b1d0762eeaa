/*
 * Runs a state machine over keyed tracks: late() moves the clip time, plays the sounds passed on
 * the way, writes the track values to their target objects and then takes at most one transition.
 * The public calls go through begin() first, so the machine can be used before started() has run,
 * and asset() returns null for an unusable machine, which leaves it idle. values_ runs parallel to
 * the asset's parameters and targets_ to the tracks of the current state, so enter() must resize
 * targets_ before a pose is applied. After an advance, scheduleNext() asks for the next frame or
 * for a later wake-up.
 */
#include "platform/anim/state_animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/services/services.h"
#include "platform/tween/tweens.h"

namespace pp {

// An asset with problems counts as no asset, so callers need a single null test.
const AnimatorAsset* StateAnimator::asset() {
    const AnimatorAsset* a = machine.get();
    return a && a->problems().empty() ? a : nullptr;
}

void StateAnimator::begin() {
    if (begun_) return;
    // Set even when there is no usable machine, so that failure is logged once.
    begun_ = true;
    const AnimatorAsset* a = asset();
    if (!a) {
        engine().log().line("StateAnimator \"" + object().path() + "\": " +
                            (machine.path.empty()
                                 ? std::string("no machine")
                                 : "the machine \"" + machine.path + "\" is not usable"));
        return;
    }
    // Triggers start lowered; bools take the value authored in the asset.
    values_.assign(a->parameters.size(), false);
    for (std::size_t i = 0; i < a->parameters.size(); ++i)
        if (a->parameters[i].kind == ParameterKind::Bool) values_[i] = a->parameters[i].value;
    enter(a->startState(), 0);
}

// Gives the index into values_, or -1. A name of the other kind counts as missing: a bool cannot
// be raised as a trigger. begin() comes first because it sizes values_.
int StateAnimator::parameter(std::string_view name, ParameterKind kind) {
    begin();
    const AnimatorAsset* a = asset();
    const int i = a ? a->parameterIndex(name) : -1;
    if (i >= 0 && a->parameters[std::size_t(i)].kind == kind) return i;
    if (std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.emplace_back(name);
        engine().log().line("StateAnimator \"" + object().path() + "\": no " +
                            (kind == ParameterKind::Trigger ? "trigger" : "bool") + " \"" +
                            std::string(name) + "\" in " + machine.path);
    }
    return -1;
}

void StateAnimator::trigger(std::string_view name) {
    if (int i = parameter(name, ParameterKind::Trigger); i >= 0) values_[std::size_t(i)] = true;
}
void StateAnimator::clearTrigger(std::string_view name) {
    if (int i = parameter(name, ParameterKind::Trigger); i >= 0) values_[std::size_t(i)] = false;
}
void StateAnimator::setBoolean(std::string_view name, bool value) {
    if (int i = parameter(name, ParameterKind::Bool); i >= 0) values_[std::size_t(i)] = value;
}
bool StateAnimator::boolean(std::string_view name) {
    const int i = parameter(name, ParameterKind::Bool);
    return i >= 0 && values_[std::size_t(i)];
}

void StateAnimator::play(std::string_view state) {
    playAt(state, 0);
}

// The factor applies to the clip's own length, without the state's speed: 0.5 of a 2 second clip
// enters at 1 second. Playing the current state again restarts it.
void StateAnimator::playAt(std::string_view state, float normalised) {
    begin();
    const AnimatorAsset* a = asset();
    if (!a) return;
    const int i = a->stateIndex(state);
    if (i < 0) {
        engine().log().line("StateAnimator \"" + object().path() + "\": no state \"" +
                            std::string(state) + "\" in " + machine.path);
        return;
    }
    enter(i, normalised * a->states[std::size_t(i)].clipLength());
}

const std::string& StateAnimator::stateName() {
    begin();
    return stateName_;
}

bool StateAnimator::isInState(std::string_view name) {
    return stateName() == name;
}

float StateAnimator::stateLength() {
    begin();
    return length_;
}

float StateAnimator::normalisedTime() {
    begin();
    return normalised_;
}

void StateAnimator::updateReadouts() {
    const AnimatorAsset* a = asset();
    if (!a || state_ < 0) return;
    const AnimState& s = a->states[std::size_t(state_)];
    const float len = s.clipLength();
    // A clip without length reads as finished (1), so exit times up to 1 are met at once. With a 2
    // second clip at speed 2, time 3 gives 1.5 here and a length of 1 second below.
    normalised_ = len > 0 ? time_ / len : 1;
    length_ = s.speed != 0 ? len / std::abs(s.speed) : len;
}

void StateAnimator::enter(int state, float time) {
    const AnimatorAsset* a = asset();
    if (!a || state < 0) return;
    state_ = state;
    time_ = std::max(0.f, time);
    stateName_ = a->states[std::size_t(state)].name;
    // Emptied before apply(), which looks targets up by track index: entries of the old state
    // would point at the wrong objects.
    targets_.assign(a->states[std::size_t(state)].tracks.size(), {});
    updateReadouts();
    apply();
    // playSounds leaves out its lower end, hence a start just below zero. Entering part-way also
    // plays sounds keyed before the entry time.
    playSounds(std::nextafter(0.f, -1.f), time_);
}

// Covers the times after `from` up to and including `to`, so a sound on the border of two frames
// plays once. Moving backwards plays nothing.
void StateAnimator::playSounds(float from, float to) {
    const AnimState& s = asset()->states[std::size_t(state_)];
    Audio* audio = engine().services().audio.get();
    if (s.sounds.empty() || to <= from || !audio) return;
    const float length = s.clipLength();
    for (const AnimSound& sound : s.sounds) {
        if (s.loop && length > 0) {
            // the sound's first time in a loop after `from`
            const float at = sound.time + (std::floor((from - sound.time) / length) + 1) * length;
            // With a 2 second loop and a sound at 0.5, going from 2.4 to 2.6 gives floor(1.9 / 2)
            // + 1 = 1, so `at` is 2.5 and the sound plays. One call plays a sound at most once,
            // however many loops it spans.
            if (at <= to) audio->play(sound.sound.name);
        } else if (from < sound.time && sound.time <= to) {
            audio->play(sound.sound.name);
        }
    }
}

GameObject* StateAnimator::target(std::size_t track) {
    if (GameObject* o = targets_[track].get()) return o;
    const AnimTrack& t = asset()->states[std::size_t(state_)].tracks[track];
    GameObject* o = &object();
    // An empty path is the animator's own object; "Card/Title" takes the child Card, then its
    // child Title.
    std::string_view path = t.target;
    while (o && !path.empty()) {
        const auto slash = path.find('/');
        o = o->findChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // A miss is not cached, so the path is walked again at the next pose and an object added later
    // is found.
    if (!o) {
        // The prefix keeps object paths apart from parameter names, which share warned_.
        const std::string key = "target:" + t.target;
        if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
            warned_.push_back(key);
            engine().log().line("StateAnimator \"" + object().path() + "\": no object \"" +
                                t.target + "\" below it (" + machine.path + ", state " +
                                stateName_ + ")");
        }
        return nullptr;
    }
    targets_[track] = Ref<GameObject>(o);
    return o;
}

void StateAnimator::apply() {
    const AnimatorAsset* a = asset();
    if (!a || state_ < 0) return;
    const AnimState& s = a->states[std::size_t(state_)];
    const float len = s.clipLength();
    float t = time_;
    // Only the local time wraps: 2.5 in a 2 second loop poses at 0.5 while time_ goes on counting.
    // Without a loop the last pose is held.
    if (s.loop && len > 0)
        t = std::fmod(t, len);
    else
        t = std::min(t, len);
    for (std::size_t i = 0; i < s.tracks.size(); ++i) {
        const AnimTrack& track = s.tracks[i];
        GameObject* o = target(i);
        if (!o) continue;
        float v[4] = {0, 0, 0, 0};
        track.evaluate(t, v);
        switch (track.property) {
        case AnimProperty::Position:
            o->setLocalPosition({v[0], v[1], v[2]});
            break;
        case AnimProperty::Rotation:
            o->setLocalRotation(Quat::fromZDegrees(v[0]));
            break;
        case AnimProperty::Rotation3D:
            o->setLocalEulerAngles({v[0], v[1], v[2]});
            break;
        case AnimProperty::Scale:
            o->setLocalScale({v[0], v[1], v[2]});
            break;
        case AnimProperty::Colour:
            if (auto* tint = o->getComponent<Tintable>()) tint->setTint({v[0], v[1], v[2], v[3]});
            break;
        case AnimProperty::Alpha:
            if (auto* tint = o->getComponent<Tintable>()) {
                // The colour is read back first so that its other channels survive.
                Colour c = tint->tint();
                c.a = v[0];
                tint->setTint(c);
            } else if (auto* fade = o->getComponent<AlphaTarget>()) {
                fade->setAlpha(v[0]);
            }
            break;
        case AnimProperty::Active:
            if (o->activeSelf() != (v[0] >= 0.5f)) o->setActive(v[0] >= 0.5f);
            break;
        }
    }
}

void StateAnimator::advance(float seconds) {
    begin();
    const AnimatorAsset* a = asset();
    if (!a || state_ < 0) return;
    const float before = time_;
    time_ += seconds * a->states[std::size_t(state_)].speed;
    if (time_ < 0) time_ = 0;
    // Must come before the transitions, since enter() changes the state whose sounds are read.
    playSounds(before, time_);
    updateReadouts();
    // the state's pose at its new time first: what the next state does not key keeps the
    // end of this one (a pop leaves its object at the pop's last scale)
    apply();
    // Links are tried in the asset's order and the first that passes ends the call. Time beyond
    // the exit is not carried into the next state.
    for (const AnimatorAsset::Link& link : a->links()) {
        // A negative `from` leaves any state except the one it leads to; a link with a real `from`
        // may lead back to its own state.
        if (link.from >= 0 ? link.from != state_ : link.to == state_) continue;
        if (link.trigger >= 0 && !values_[std::size_t(link.trigger)]) continue;
        if (link.condition >= 0 && values_[std::size_t(link.condition)] != link.is) continue;
        if (link.exitTime >= 0 && normalised_ < link.exitTime) continue;
        // Lowered only once the whole link has passed, so a trigger held up by a condition or exit
        // time stays raised.
        if (link.trigger >= 0) values_[std::size_t(link.trigger)] = false;
        enter(link.to, 0);
        return;
    }
}

void StateAnimator::started() {
    begin();
}

void StateAnimator::late() {
    advance(engine().clock().deltaTime());
    scheduleNext();
}

void StateAnimator::scheduleNext() {
    const AnimatorAsset* a = asset();
    if (!a || state_ < 0) return;
    const AnimState& s = a->states[std::size_t(state_)];
    const float len = s.clipLength();
    // a pose still moving wants the next frame; one at rest waits for its exit time
    if (s.speed != 0 && len > 0 && (s.loop || (s.speed > 0 ? time_ < len : time_ > 0))) {
        engine().wantNextFrame();
        return;
    }
    for (const AnimatorAsset::Link& link : a->links()) {
        if (link.from != state_ || link.exitTime < 0 || normalised_ >= link.exitTime) continue;
        // For example, at rest at 1 with an exit time of 1.5, a 2 second clip at speed 2 wakes in
        // 0.5 * 2 / 2 = 0.5 seconds.
        if (s.speed > 0 && len > 0) engine().wakeIn((link.exitTime - normalised_) * len / s.speed);
    }
}

} // namespace pp
