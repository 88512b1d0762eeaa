// PinManager: the pin puzzles. One of the authored puzzles (`Levels`) is activated by the
// level key "PinLevel"; its cup (PinCup) judges what falls in and starts one ending here:
// win() once every emoji ball is in, lost() as soon as a ball that is not ready enters.
// `once` lets the first ending through and ignores the other.
//
// Hints: the played puzzle chooses its line of advice. Where a ball starts sleepy the
// player must wake it before it falls in (`sleepyHint`); where every ball starts ready
// there is nothing to wake, and the player is told how to pull a pin (`swipeHint`).
//
// Variant rule: a stored key past the list plays a random puzzle (the key is not changed),
// a negative one plays puzzle 0. A win stores the played index + 1.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class PinManager final : public Component {
public:
    // ---- authored ----
    Ref<GameObject> PinUI; // the level's interface group, shown at start
    Ref<GameObject> winScreen;
    Ref<GameObject> looseScreen;
    std::vector<Ref<GameObject>> Levels; // the puzzles, all inactive in the file
    Ref<GameObject> swipeHint;           // shown where every ball starts ready; else hidden
    Ref<GameObject> sleepyHint;          // shown where some ball starts sleepy; else hidden
    // ---- runtime ----
    int currentLevel = 0; // the played puzzle
    bool once = false;    // an ending has started

    void started() override;

    // ---- entries ----
    /// The win: key advanced, GameManager::Win, 1 s (+0.5 s), confetti, win screen, +10.
    void win();
    /// The loss: the lost screen after 0.5 s (+0.5 s), -10; the key stays.
    void lost();

    static void describe(Describe<PinManager>& d);

private:
    Sequence lostE();
};

} // namespace pp
