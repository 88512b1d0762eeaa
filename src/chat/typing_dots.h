// TypingDots: the contact's typing indicator: its children (the dots) hop one after the
// other while the indicator is shown, in game time. Acts on its children's scale only.
//
// show() puts the indicator up or takes it down. With a `list` (the chat's looping list) it
// also makes room for itself at the bottom of the list, as a messenger app does: the list's
// bottom padding grows by `room` and the list is refilled from its end, so the newest
// message stands above the dots instead of under them.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/ui/looping_list.h"

namespace pp {

class TypingDots final : public Component {
public:
    // ---- authored ----
    float speed = 7;       // radians of the hop per second
    float lift = 0.35f;    // extra scale at the top of a hop
    float spacing = 0.9f;  // radians between neighbouring dots
    Ref<LoopingList> list; // the chat's list that makes room; unset: none
    float room = 96;       // canvas units kept free under the last message while shown
    // ---- runtime ----
    bool roomMade = false; // the list's bottom padding holds `room`

    void frame() override;

    /// Shows or hides the indicator (its object's active flag) and makes or gives back
    /// the room in the list.
    void show(bool on);

    static void describe(Describe<TypingDots>& d) {
        d.type("TypingDots")
            .authored("speed", &TypingDots::speed)
            .authored("lift", &TypingDots::lift)
            .authored("spacing", &TypingDots::spacing)
            .authored("list", &TypingDots::list)
            .authored("room", &TypingDots::room)
            .runtime("roomMade", &TypingDots::roomMade)
            .entry("show", &TypingDots::show);
    }
};

} // namespace pp
