// The 3D physics module: bodies, box and sphere shapes and the world that steps them.
// Game code includes this header (or the three below) and never Bullet.
#pragma once

#include "platform/physics3d/body3d.h"
#include "platform/physics3d/physics_world3d.h"
#include "platform/physics3d/shapes3d.h"

namespace pp {

class Registry;

/// Registers every 3D physics component type (safe to call more than once).
void registerPhysics3DTypes(Registry& registry);

} // namespace pp
