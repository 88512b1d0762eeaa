// CleanMobile: the clean-the-phone level. It shows one dirty-phone variant, chosen by the
// level key "cleanLevel", with the cleaning panel; the variant's own cleaning interaction
// (DirtyPhone, dirt.h) calls Win when the phone is clean. There is no way to lose, and the
// rewarded skip keeps no key for this level.
//
// This level carries the rating prompt. At its win, when stored "rated" is already 1, the
// win screen follows 0.3 s later; otherwise GameManager::Win shows the prompt (at list
// position 1), and the prompt's submit or close starts winScreenOn. Should no prompt come
// up (the level won elsewhere while "rated" is 0), the win screen follows anyway rather
// than leave the player without one.
//
// One outcome per load: the first Win counts, later calls do nothing, and the win screen
// sequence starts at most once.
//
// Stored: "cleanLevel" (wraps to 0 at the next start once it reaches the variant count);
// "rated" is only read.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class ParticleEmitter;

class CleanMobile final : public Component {
public:
    // ---- authored ----
    std::vector<Ref<GameObject>> phones; // the dirty-phone variants, all inactive
    Ref<GameObject> cleanMobileUI;       // the cleaning panel, shown at start
    Ref<ParticleEmitter> sparks;         // played on the win
    Ref<GameObject> WinScreen;
    // ---- runtime ----
    int level = 0;           // the variant shown, from "cleanLevel"
    int stepsToComplete = 0; // the variant's authored step count
    bool won = false;        // Win has run in this load
    bool winScreenStarted = false;

    void started() override;

    // ---- entries ----
    /// The phone is clean.
    void Win();
    /// Starts the win-screen sequence: 0.3 s, then confetti, the win screen, +10 followers.
    void winScreenOn();

    static void describe(Describe<CleanMobile>& d);

private:
    Sequence winScreenSequence();
};

} // namespace pp
