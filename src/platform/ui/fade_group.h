// FadeGroup: a transparency group. Its alpha multiplies everything drawn by its object and
// its descendants; a group that does not catch the pointer lets presses, drags and drops
// through to what lies below (its whole subtree is invisible to the pointer).
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/tween/tweens.h"

namespace pp {

class FadeGroup final : public Component, public AlphaTarget {
public:
    float groupAlpha = 1; // authored as "alpha"; nominally 0..1, never clamped
    bool catchesPointer = true;

    float alpha() const override { return groupAlpha; }
    void setAlpha(float a) override { groupAlpha = a; }

    static void describe(Describe<FadeGroup>& d) {
        d.type("FadeGroup")
            .authored("alpha", &FadeGroup::groupAlpha)
            .authored("catchesPointer", &FadeGroup::catchesPointer);
    }
};

} // namespace pp
