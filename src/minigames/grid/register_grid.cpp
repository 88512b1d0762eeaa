#include "minigames/grid/register_grid.h"

#include "minigames/grid/lock/lock.h"
#include "platform/scene/registry.h"

namespace pp {

void registerGridTypes(Registry& registry) {
    registry.add<Lock>();
    registry.add<LockDot>();
}

} // namespace pp
