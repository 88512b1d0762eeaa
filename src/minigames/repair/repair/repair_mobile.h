// RepairMobile: the repair level. A phone lies on the table with its back cover screwed on
// (cover/cover.h); once the cover is off, the variant's faults show: misplaced parts to tap
// (RepairButton), which slide into place and turn green. When every fault is fixed the
// cover flies back onto the phone and the level is won. There is no way to lose.
//
// Variants: `Levels`, chosen by the level key "RepairLevel" (registered with the rewarded
// skip, whose panel shows while the level plays). Variant 0 has one fault, every later one
// two. A stored key past the last variant (a rewarded skip of the last stores one more)
// plays the last, as a win never stores more than the last; a negative one plays 0.
//
// One outcome per load: the first win counts; the skip panel hides at it, so a reward
// cannot count the level a second time. The cover's animator (kryt.anim) is disabled at
// the win, so the cover's return tween is the only thing moving it.
#pragma once

#include <vector>

#include "platform/content/asset_refs.h"
#include "platform/math/vec.h"
#include "platform/render/shape_mesh.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class kryt;

class RepairMobile final : public Component {
public:
    static constexpr int kFixesFirst = 1; // variant 0
    static constexpr int kFixesLater = 2; // every later variant
    // ---- authored ----
    std::vector<Ref<GameObject>> Levels; // the variants, all inactive
    Ref<kryt> cover;                     // the back cover (authored as "kryt")
    Ref<GameObject> winScreen;
    Ref<GameObject> skipbuttonPanel; // the rewarded skip of this level; none: the shell's
    Vec3 coverAway{0, 0, 40};        // world point the cover flies to before it lands back
    SoundRef fixSound{"part_fit"};   // a fault is fixed
    // ---- runtime ----
    int currentLevel = 0; // the variant shown
    int neededFixes = 0;  // faults still to fix
    bool won = false;     // win has run in this load

    void started() override;

    /// One fault is fixed (a tapped part in place, a new part on its spot); the last wins.
    void fixed();
    /// Ends the level (once).
    void win();

    static void describe(Describe<RepairMobile>& d);

private:
    Sequence winC();
};

class RepairButton final : public Component {
public:
    // ---- authored ----
    bool WrongPosition = false; // misplaced: a tap slides it home
    MaterialRef green;          // the part's material once in place
    Ref<GameObject> hand;       // tutorial hand pointing at it; optional
    Vec3 fixedPosition;         // local position of its place
    float slideSeconds = 0.5f;
    // ---- runtime ----
    bool sliding = false;

    void colliderPressed(const PointerEvent&) override;
    /// Counts one fix (at the end of the slide).
    void check();

    static void describe(Describe<RepairButton>& d);
};

} // namespace pp
