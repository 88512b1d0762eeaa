// Button: a tappable interface element whose click runs its actions in order, while it
// is interactable. (The pressed look and pointer routing come with the interface layer.)
#pragma once

#include "platform/scene/actions.h"
#include "platform/scene/component.h"

namespace pp {

class Button : public Component {
public:
    bool interactable = true; // a non-interactable button ignores taps and clicks
    ActionList onClick;       // run in order on each click

    /// A tap on the button: runs onClick when interactable. True if it ran.
    bool click();

    static void describe(Describe<Button>& d) {
        d.type("Button")
            .authored("interactable", &Button::interactable)
            .authored("onClick", &Button::onClick)
            .entry("click", &Button::click);
    }
};

} // namespace pp
