#include "minigames/physics/register_physics_games.h"

#include "platform/scene/registry.h"

namespace pp {

void registerPhysicsGameTypes(Registry& /*registry*/) {}

} // namespace pp
