/*
 * Adds the component types of the shell pieces to the registry that registerCoreTypes passes on,
 * keeping no state of its own between calls.
 */
#include "core/register_shell.h"

#include "core/back_key.h"
#include "core/cross_promo_off.h"
#include "core/rate.h"
#include "core/settings_panel.h"
#include "core/tutorial_replace.h"
#include "platform/scene/registry.h"

namespace pp {

void registerShellTypes(Registry& registry) {
    registry.add<Rate>();
    registry.add<SettingsPanel>();
    registry.add<SettingsSwitches>();
    registry.add<BackKey>();
    registry.add<QuitRequest>();
    registry.add<crossPromoOff>();
    registry.add<TutorialReplace>();
}

} // namespace pp
