#include "platform/ui/button.h"

#include "platform/engine/engine.h"

namespace pp {

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    onClick.run(engine());
    return true;
}

} // namespace pp
