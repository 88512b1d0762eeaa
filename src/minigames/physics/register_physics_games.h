// The registration list of the physics mini-games: every component type of this
// subsystem is added here, and nowhere else (no self-registering statics).
#pragma once

namespace pp {
class Registry;
void registerPhysicsGameTypes(Registry& registry);
} // namespace pp
