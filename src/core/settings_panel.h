// The settings panel's tracking-authorisation button. Its content type name is "Settings";
// the C++ class is SettingsPanel so that it does not clash with the stored-settings store
// (pp::Settings).
//
// Every frame the button is shown exactly while the publisher reports the status "not
// determined" (0): once the player has answered, or where the platform has no such
// request (-1, the desktop), it stays hidden. The component sits on an object that holds
// the button, not on the button itself, so it keeps running while the button is hidden.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class SettingsPanel final : public Component {
public:
    Ref<GameObject> dataSettingsButton; // authored: asks for tracking authorisation

    void frame() override;

    /// Entry: the button's action; asks the publisher to request authorisation.
    void DateSettingsClickHandler();

    static void describe(Describe<SettingsPanel>& d) {
        d.type("Settings")
            .authored("dataSettingsButton", &SettingsPanel::dataSettingsButton)
            .entry("DateSettingsClickHandler", &SettingsPanel::DateSettingsClickHandler)
            .check([](const SettingsPanel& s, std::vector<std::string>& problems) {
                if (!s.dataSettingsButton)
                    problems.push_back("\"dataSettingsButton\" names no object");
            });
    }
};

} // namespace pp
