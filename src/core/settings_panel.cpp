#include "core/settings_panel.h"

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"

namespace pp {

void SettingsPanel::frame() {
    if (!dataSettingsButton) return;
    const bool undecided =
        engine().services().publisher->trackingStatus() == kTrackingNotDetermined;
    if (dataSettingsButton->activeSelf() != undecided) dataSettingsButton->setActive(undecided);
}

void SettingsPanel::DateSettingsClickHandler() {
    engine().services().publisher->requestTracking();
}

} // namespace pp
