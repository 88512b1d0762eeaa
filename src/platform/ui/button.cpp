#include "platform/ui/button.h"

#include "platform/engine/engine.h"
#include "platform/services/services.h"

namespace pp {

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // recorded so that automation (a scripted player, a window test) sees what was tapped
    engine().journal().add("ui", "click", {{"object", object().path()}});
    if (Audio* audio = engine().services().audio.get()) audio->play(sound.name);
    onClick.run(engine());
    return true;
}

Colour Button::lookTint() const {
    if (!interactable) return disabledLook;
    if (pressed_) return pressedLook;
    return {};
}

} // namespace pp
