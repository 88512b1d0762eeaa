// The pattern-lock level: the phone's lock screen plays an unlock pattern on its grid of
// dots, then the player repeats it by dragging across them. The whole pattern unlocks the
// phone and wins; the first wrong dot fails (the publisher hears of it once, a restart
// button shows, and further dots are drawn but judged no more).
//
// Lock sits on the object whose children are the dots, in dot-number order; each dot has a
// LockDot, a SpriteView, a two-point LineStrip, a StateAnimator and a 2D collider, on the
// layer "Circle". A variant is one pattern string of dot digits; the level key is
// "currentLock" (past the end of the list, a pattern is drawn from all but the last).
//
// Input is the primary pointer (a first touch drives it too), read every frame while held.
#pragma once

#include <string>
#include <vector>

#include "platform/render/line_strip.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class StateAnimator;
class TextLabel;
class UiImage;

class LockDot final : public Component {
public:
    int dotNumber = 0;       // position among the lock's children, given by the Lock
    bool On = false;         // connected in this attempt
    Ref<StateAnimator> anim; // the dot's own animator, found when created

    void created() override;
    /// Plays the dot's animation once, then stops its animator again.
    Sequence animate();

    static void describe(Describe<LockDot>& d) {
        d.type("LockDot").runtime("dotNumber", &LockDot::dotNumber).runtime("On", &LockDot::On);
    }
};

class Lock final : public Component {
public:
    // ---- authored ----
    std::vector<std::string> pattern; // the variants: dot digits, easy to hard
    Ref<GameObject> UI;               // the lock screen's overlay
    Ref<TextLabel> InfoText;          // "Repeat Pattern", then "Phone Unlocked"
    Ref<UiImage> LockImage;           // the padlock
    SpriteRef unlocked;               // padlock picture after the win
    Colour unlockedColor;             // its tint after the win
    Ref<GameObject> winScreen;
    Ref<GameObject> restartButton2;    // shown on failure
    SoundRef dotSound{"lock_dot"};     // each dot joined
    SoundRef unlockSound{"lock_open"}; // the pattern repeated
    SoundRef wrongSound{"lock_wrong"}; // a wrong dot
    // ---- runtime ----
    int currentLevel = 0;
    std::string currentPattern;
    std::vector<int> dots; // currentPattern as dot numbers
    int circleLayer = -1;
    bool CanGo = false; // input open
    int posNum = 0;     // dots connected so far
    std::string yourPattern;
    Ref<LineStrip> line;    // the latest segment, whose loose end follows the finger
    Ref<GameObject> circle; // the last object found under the finger
    bool fail = false;

    void started() override;
    void frame() override;

    void ShowRestart();
    void Win();

    static void describe(Describe<Lock>& d);

private:
    Sequence showPattern(std::vector<int> shown);
    Sequence winC();
    void connect(LockDot& dot, Vec3 pointer);
};

} // namespace pp
