/*
 * Swells the child objects one after another in a sine wave, and gives the list extra room at its
 * bottom while the dots are shown.
 */
#include "chat/typing_dots.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"

namespace pp {

void TypingDots::frame() {
    const double t = engine().clock().gameTime();
    for (std::size_t i = 0; i < object().childCount(); ++i) {
        // Cutting off the negative half of the sine lets each dot rest at size 1 between hops.
        const float hop = std::max(0.f, float(std::sin(t * speed - double(i) * spacing)));
        const float s = 1 + lift * hop;
        object().child(i)->setLocalScale({s, s, 1});
    }
}

void TypingDots::show(bool on) {
    object().setActive(on);
    // roomMade remembers whether the room was added, so repeated calls with the same value change
    // the padding only once.
    if (!list || on == roomMade) return;
    roomMade = on;
    list->padding.bottom += on ? room : -room;
    list->refillFromEnd();
}

} // namespace pp
