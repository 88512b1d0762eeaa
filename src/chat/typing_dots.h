// TypingDots: the contact's typing indicator: its children (the dots) hop one after the
// other while the indicator is shown, in game time. Acts on its children's scale only.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class TypingDots final : public Component {
public:
    float speed = 7;      // radians of the hop per second
    float lift = 0.35f;   // extra scale at the top of a hop
    float spacing = 0.9f; // radians between neighbouring dots

    void frame() override;

    static void describe(Describe<TypingDots>& d) {
        d.type("TypingDots")
            .authored("speed", &TypingDots::speed)
            .authored("lift", &TypingDots::lift)
            .authored("spacing", &TypingDots::spacing);
    }
};

} // namespace pp
