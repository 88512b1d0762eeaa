// The phone's back cover and its screws, the opening step of the repair level.
//
// Three screws (sruba) hold the cover (kryt). A tap takes a screw out once; when the last
// is out the cover lifts ("Up") and an arrow (`sipka`) invites the swipe. A press on the
// lifted cover arms the touch tracking of the shared swipe scheme (grid/swipe.h, upward
// only), and an upward swipe sends the cover away ("Prec"), uncovering the parts. Before
// the third screw is out a press arms nothing.
//
// The animator: `kryt.anim` is the one StateAnimator of the cover, on the cover's parent
// (the rig that lifts it), and every trigger of the cover goes to it. The repair
// controller disables that same animator at its win before tweening the cover back, and a
// disabled animator writes no pose, so nothing overrides the tween (the validator refuses
// a cover whose `anim` is not on its parent).
//
// Screws: each finds its animator on its parent (trigger "Odsrubovat") and the scene's
// cover when it starts. The screw count is the cover's, three, fixed.
//
// Input: collider presses (3D colliders through the collider pointer) and, while armed,
// this frame's touches. Once the cover is gone later input decides nothing.
#pragma once

#include "minigames/grid/swipe.h"
#include "platform/content/asset_refs.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class StateAnimator;

class kryt final : public Component, public SwipeFields {
public:
    static constexpr int kScrews = 3;
    // ---- authored ----
    Ref<StateAnimator> anim;          // on the cover's parent: triggers "Up", "sipka", "Prec"
    Ref<GameObject> sipka;            // the arrow, shown once the screws are out
    Ref<GameObject> tutorial;         // shown once the cover is gone, in repair variant 0 only
    SoundRef liftSound{"swipe_card"}; // the cover flies away
    // ---- runtime ----
    int numberOfScrews = kScrews; // screws still in
    bool odsrubovane = false;     // every screw is out: the cover may be swiped
    bool once = false;            // the cover is gone
    bool swiping = false;         // touch tracking is armed

    void started() override;
    void frame() override;
    void colliderPressed(const PointerEvent&) override;

    /// One screw is out.
    void check();
    /// The swipe scheme's report (grid/swipe.h).
    void OnSwipeUp();
    // the cover reacts to nothing else (its form reports only upward swipes)
    void OnSwipeDown() {}
    void OnSwipeLeft() {}
    void OnSwipeRight() {}

    static void describe(Describe<kryt>& d);
};

class sruba final : public Component {
public:
    // ---- authored ----
    Ref<GameObject> hand; // the tutorial hand pointing at it; optional
    SoundRef turnSound{"screw"};
    // ---- runtime ----
    Ref<StateAnimator> anim; // the parent's, found at start
    Ref<kryt> cover;         // the scene's, found at start
    bool once = false;       // this screw is out

    void started() override;
    void colliderPressed(const PointerEvent&) override;

    static void describe(Describe<sruba>& d);
};

} // namespace pp
