/*
 * Queued events wait untouched until beginFrame() replays them in arrival order, so the state
 * stays constant for the whole frame however many events arrive meanwhile.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace pp {

void Input::queuePointer(PointerAction action, Vec2 position) {
    pointerQueue_.push_back({action, position});
}
void Input::queueTouch(int id, TouchPhase phase, Vec2 position) {
    touchQueue_.push_back({id, phase, position});
}
void Input::queueKey(Key key, bool down) {
    keyQueue_.push_back({key, down});
}

void Input::beginFrame() {
    // These flags last one frame, while held_ carries over. Down then Up in one batch leaves both
    // flags set and held_ false.
    pressed_ = released_ = false;
    for (const auto& e : pointerQueue_) {
        pointer_ = e.position;
        if (e.action == PointerAction::Down && !held_) pressed_ = held_ = true;
        if (e.action == PointerAction::Up && held_) {
            released_ = true;
            held_ = false;
        }
    }
    pointerQueue_.clear();

    // Touches that ended last frame are gone; the rest stay down unless told otherwise.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        // Clearing last frame's phase first means a Began seen in the loop below can only come
        // from this frame's events.
        t.phase = TouchPhase::Stationary;
        t.delta = {};
    }
    for (const auto& e : touchQueue_) {
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.id == e.id; });
        if (it == touches_.end()) {
            touches_.push_back({e.id, e.phase, e.position, {}});
        } else {
            // Moves add up: x going from 10 to 13 to 18 in one frame gives a delta of 8.
            it->delta += e.position - it->position;
            it->position = e.position;
            // a touch that began this frame keeps Began while it also moves
            if (!(it->phase == TouchPhase::Began && e.phase == TouchPhase::Moved))
                it->phase = e.phase;
        }
    }
    touchQueue_.clear();

    keyPressed_ = {};
    keyReleased_ = {};
    for (const auto& e : keyQueue_) {
        const int k = int(e.key);
        // Compared with keys_ before it is updated, so a repeated down for a held key is no new
        // press.
        if (e.down && !keys_[k]) keyPressed_[k] = true;
        if (!e.down && keys_[k]) keyReleased_[k] = true;
        keys_[k] = e.down;
    }
    keyQueue_.clear();
}

} // namespace pp
