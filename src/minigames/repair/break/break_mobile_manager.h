// BreakMobileManager: the break-the-phone level. It shows one phone variant (BreakMobile,
// break_mobile.h), chosen by the level key "BreakMobileLevel", with its overlay; the phone
// calls win() when its last look is reached. There is no way to lose, and the rewarded skip
// keeps no key for this level.
//
// The stored count and the variant drawn are two values: "BreakMobileLevel" counts the wins
// and grows without bound (saturating), while `currentLevel` is the variant shown, the
// stored count while that is inside the list and a uniform draw from all variants once it
// has run past. A win stores the count plus one, never the drawn variant plus one, so a
// store past the list stays past it.
//
// One outcome per load: the first win counts, later calls do nothing.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class BreakMobileManager final : public Component {
public:
    // ---- authored ----
    std::vector<Ref<GameObject>> levels; // the phone variants, all inactive
    Ref<GameObject> BreakMobileUI;       // the overlay, shown at start
    Ref<GameObject> winScreen;
    // ---- runtime ----
    int currentLevel = 0; // the variant shown
    int storedLevel = 0;  // "BreakMobileLevel" as read (negative read as 0)
    bool won = false;     // win has run in this load

    void started() override;

    // ---- entries ----
    /// The phone is fully broken: stores the count, counts the win, then the win screen
    /// after 1.5 s (0.5 s when "Interstitials" is 4).
    void win();

    static void describe(Describe<BreakMobileManager>& d);

private:
    Sequence winSequence();
};

} // namespace pp
