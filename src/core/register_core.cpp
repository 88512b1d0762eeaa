/*
 * Adds the core component types to the registry the caller passes in, then hands that same
 * registry to registerShellTypes, so one call to registerCoreTypes covers both lists.
 */
#include "core/register_core.h"

#include "core/daily_gift.h"
#include "core/followers.h"
#include "core/game_manager.h"
#include "core/interstitial.h"
#include "core/language.h"
#include "core/register_shell.h"
#include "core/result_card.h"
#include "core/rewarded.h"
#include "platform/scene/registry.h"

namespace pp {

void registerCoreTypes(Registry& registry) {
    registry.add<GameManager>();
    registry.add<SpecialLevelOffer>();
    registry.add<ShowLevel>();
    registry.add<LevelNumberLabel>();
    registry.add<Followers>();
    registry.add<Rewarded>();
    registry.add<tryagainButton>();
    registry.add<SkipButton>();
    registry.add<Interstitial>();
    registry.add<AdHostValues>();
    registry.add<ChooseLanguage>();
    registry.add<chooseLanguage2>();
    registry.add<ResultCard>();
    registry.add<ShellControls>();
    registry.add<DailyGift>();
    // Nested here, so a caller needs registerCoreTypes alone; calling registerShellTypes as well
    // would add the shell types a second time.
    registerShellTypes(registry);
}

} // namespace pp
