// PinCup: the cup's trigger area. It needs every emoji ball of the puzzle (the active
// objects tagged "Emoji" when it starts, plus the authored `neededEmoji`): a ready ball
// entering counts, one that is not ready loses the level at once. An object without an
// `emoji` (a pin, a stray part) is ignored. A ball that leaves again is taken off the
// count, only if it was counted; the win needs the count reached at an entry.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class PinManager;

class PinCup final : public Component {
public:
    // ---- authored ----
    int neededEmoji = 0; // extra balls needed beyond the puzzle's own (normally 0)
    // ---- runtime ----
    int currenEmoji = 0; // counted balls inside now
    Ref<PinManager> pinManager;
    std::vector<Ref<GameObject>> inside; // the counted balls

    void started() override;
    void triggerEntered2D(const TriggerContact& t) override;
    void triggerExited2D(const TriggerContact& t) override;

    static void describe(Describe<PinCup>& d);
};

} // namespace pp
