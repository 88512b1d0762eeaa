// Start-up of the engine layer's systems, in the order their frame phases need: the
// interface first (it takes the pointer before colliders do), then 2D and 3D physics,
// then rendering.
#pragma once

namespace pp {
class Engine;
/// Adds the interface, physics and render systems to an engine (once).
void addPlatformSystems(Engine& engine);
} // namespace pp
