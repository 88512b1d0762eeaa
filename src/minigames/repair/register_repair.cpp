#include "minigames/repair/register_repair.h"

#include "platform/scene/registry.h"

namespace pp {

void registerRepairTypes(Registry& /*registry*/) {}

} // namespace pp
