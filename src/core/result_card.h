// A result card (the win or lost screen of a level) owns the screen: while one is shown,
// the shell's controls drawn above the level (the top bar, the rewarded skip, the gift)
// take no touches, so a tap meant for the card never reaches them; a skip pressed under a
// win card would otherwise play a video for a level already won.
//
// ResultCard marks the root of a result screen; each frame it runs (its object active) it
// tells the scene's ShellControls. At its first frame shown it plays its sound (the win's
// or the loss's) and asks for the music between levels, the main screen's loop. ShellControls sits
// on the object holding the shell's controls, beside a FadeGroup, and in its late hook lets the
// pointer through that group only when no card ran in the frame; the controls it lists in `fades`
// (the skip and the gift: buttons that would otherwise look ready) are drawn faded meanwhile. The
// top bar stays bright: a win's gain flies onto its counter. Nothing is stored; a scene load starts
// uncovered.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/ui/fade_group.h"

namespace pp {

class ShellControls final : public Component {
public:
    // ---- authored ----
    std::vector<Ref<FadeGroup>> fades; // drawn at coveredAlpha while a card is shown
    float coveredAlpha = 0.4f;
    // ---- runtime ----
    bool covered = false; // a result card was shown in the last frame

    void created() override;
    void late() override;

    /// Called by a shown result card, once per frame.
    void coverThisFrame();

    static void describe(Describe<ShellControls>& d) {
        d.type("ShellControls")
            .authored("fades", &ShellControls::fades)
            .authored("coveredAlpha", &ShellControls::coveredAlpha)
            .runtime("covered", &ShellControls::covered);
    }

private:
    Ref<FadeGroup> group_;
    std::int64_t coveredFrame_ = -1;
};

class ResultCard final : public Component {
public:
    // ---- authored ----
    SoundRef sound;               // played when the card is first shown; default none
    SoundRef music{"music_main"}; // the loop under the card (null: the level's goes on)

    void frame() override;

    static void describe(Describe<ResultCard>& d) {
        d.type("ResultCard")
            .authored("sound", &ResultCard::sound)
            .authored("music", &ResultCard::music);
    }

private:
    Ref<ShellControls> shell_; // found at the first frame shown
    bool looked_ = false;
};

} // namespace pp
