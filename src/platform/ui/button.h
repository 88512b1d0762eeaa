// Button: a tappable interface element whose click runs its actions in order, while it
// is interactable. A tap is a press and a release over the button without a drag between
// (the PointerRouter decides); the console's `click` and code call click() directly. Each
// click is written to the journal ("ui", "click", {"object": path}) before its actions run,
// and plays the button's sound (the shell's tap unless authored otherwise; null = none).
//
// The pressed look: while the pointer holds the button, a UiImage on its object is tinted
// with pressedLook; a button that is not interactable shows disabledLook. The tint
// multiplies the image's own colour.
#pragma once

#include "platform/math/vec.h"
#include "platform/scene/actions.h"
#include "platform/scene/component.h"

namespace pp {

class Button : public Component {
public:
    bool interactable = true; // a non-interactable button ignores taps and clicks
    ActionList onClick;       // run in order on each click
    SoundRef sound{"tap"};    // played on each click, before the actions
    Colour pressedLook = Colour::rgba8(200, 200, 200);
    Colour disabledLook = Colour::rgba8(200, 200, 200, 128);

    /// A tap on the button: runs onClick when interactable. True if it ran.
    bool click();

    /// Held by the pointer (set by the PointerRouter).
    bool pressed() const { return pressed_; }
    void setPressed(bool on) { pressed_ = on; }
    /// What multiplies the button's image now.
    Colour lookTint() const;

    static void describe(Describe<Button>& d) {
        d.type("Button")
            .authored("interactable", &Button::interactable)
            .authored("onClick", &Button::onClick)
            .authored("sound", &Button::sound)
            .authored("pressedLook", &Button::pressedLook)
            .authored("disabledLook", &Button::disabledLook)
            .runtime("pressed", &Button::pressed_)
            .entry("click", &Button::click);
    }

private:
    bool pressed_ = false;
};

} // namespace pp
