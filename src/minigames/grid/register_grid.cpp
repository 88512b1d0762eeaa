/*
 * Hands the registry the component types of the grid mini-games, the lock's two first and then the
 * board's two.
 */
#include "minigames/grid/register_grid.h"

#include "minigames/grid/board/board.h"
#include "minigames/grid/board/node_object.h"
#include "minigames/grid/lock/lock.h"
#include "platform/scene/registry.h"

namespace pp {

void registerGridTypes(Registry& registry) {
    registry.add<Lock>();
    registry.add<LockDot>();
    registry.add<Board>();
    registry.add<NodeObject>();
}

} // namespace pp
