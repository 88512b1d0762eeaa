// The 2D physics module: bodies, collider shapes and the world that steps them. Game code
// includes this header (or the three below) and never Box2D.
#pragma once

#include "platform/physics2d/body2d.h"
#include "platform/physics2d/physics_world2d.h"
#include "platform/physics2d/shapes2d.h"

namespace pp {

class Registry;

/// Registers every 2D physics component type (safe to call more than once).
void registerPhysics2DTypes(Registry& registry);

} // namespace pp
