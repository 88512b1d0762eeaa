// CutMobile: the cut-the-phone level. It shows one phone layout, chosen by the level key
// "CutLevel", with its overlay; the knife (Knife, knife.h) reaches it through the
// process-wide CutMobileValues::instance when it meets the finish, and Win ends the level.
// There is no way to lose, and the rewarded skip keeps no key for this level.
//
// "CutLevel" cycles through the layouts: a win stores the next, and 0 after the last. A
// stored value outside the list (negative, or past the end after the content shrank) reads
// as 0.
//
// One outcome per load: the first Win counts, later calls do nothing; the win screen and
// its follower gain come once, also when Interstitial4 is called again.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class CutMobile;

/// Process-wide: the cut level's controller, set when it is created (the last created
/// wins; empty once its object is gone).
struct CutMobileValues {
    Ref<CutMobile> instance;

    static void describe(Describe<CutMobileValues>& d) {
        d.type("CutMobileValues").runtime("instance", &CutMobileValues::instance);
    }
};

class CutMobile final : public Component {
public:
    // ---- authored ----
    std::vector<Ref<GameObject>> Levels; // the phone layouts, all inactive
    Ref<GameObject> UI;                  // the overlay, shown at start
    Ref<GameObject> WinScreen;
    // ---- runtime ----
    int currentLevel = 0;  // the layout shown
    bool won = false;      // Win has run in this load
    bool winShown = false; // the win screen's sequence has begun (Win, or Interstitial4)

    void created() override;
    void started() override;

    /// The controller of the running cut level, or nullptr.
    static CutMobile* instance(Engine& engine);

    // ---- entries ----
    /// The knife reached the finish.
    void Win();
    /// The win sequence when "Interstitials" is 4: GameManager::Win, 0.5 s, the win screen.
    void Interstitial4();

    static void describe(Describe<CutMobile>& d);

private:
    void showWin();
    Sequence interstitial4Sequence();
};

} // namespace pp
