#include "minigames/grid/register_grid.h"

#include "platform/scene/registry.h"

namespace pp {

void registerGridTypes(Registry& /*registry*/) {}

} // namespace pp
