/*
 * Adds the component types of the repair mini-games, and one process-wide value, to the registry
 * it is given.
 */
#include "minigames/repair/register_repair.h"

#include "minigames/repair/break/break_mobile.h"
#include "minigames/repair/break/break_mobile_manager.h"
#include "minigames/repair/clean/clean_mobile.h"
#include "minigames/repair/clean/cleaning_tools.h"
#include "minigames/repair/clean/dirt.h"
#include "minigames/repair/components/phone_component.h"
#include "minigames/repair/cover/cover.h"
#include "minigames/repair/cut/cut_mobile.h"
#include "minigames/repair/cut/knife.h"
#include "minigames/repair/repair/repair_mobile.h"
#include "platform/scene/registry.h"

namespace pp {

void registerRepairTypes(Registry& registry) {
    registry.add<CleanMobile>();
    registry.add<CleaningTools>();
    registry.add<DirtyPhone>();
    registry.add<DirtLayer>();
    registry.add<DirtSpot>();
    registry.add<kryt>();
    registry.add<sruba>();
    registry.add<RepairMobile>();
    registry.add<RepairButton>();
    registry.add<PhoneComponent>();
    registry.add<spot>();
    registry.add<BreakMobileManager>();
    registry.add<BreakMobile>();
    // Not a Component but the process-wide value that CutMobile::created fills and
    // CutMobile::instance reads; it has its own describe, so it is registered the same way as the
    // components.
    registry.add<CutMobileValues>();
    registry.add<CutMobile>();
    registry.add<Knife>();
}

} // namespace pp
