// crossPromoOff: keeps the cross-promotion object hidden for as long as this component is
// active. Others show that object when they start or when the settings panel closes, so it
// is hidden again every frame rather than once. It hides the object when the player would
// see it (active in the hierarchy); one already out of sight under a hidden parent keeps
// its own flag, so it shows again with its parent once this component is gone.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class crossPromoOff final : public Component {
public:
    Ref<GameObject> crossPromo; // authored: the cross-promotion object

    void frame() override;

    static void describe(Describe<crossPromoOff>& d) {
        d.type("crossPromoOff").authored("crossPromo", &crossPromoOff::crossPromo);
    }
};

} // namespace pp
