// Start-up of the game on the engine: the one place every subsystem's component types are
// registered and the engine's systems are added.
#pragma once

namespace pp {
class Engine;
class Registry;
/// Registers every game component type (each subsystem's registration list).
void registerGameTypes(Registry& registry);
/// Adds the engine systems the game needs (physics, presentation).
void setUpGame(Engine& engine);
} // namespace pp
