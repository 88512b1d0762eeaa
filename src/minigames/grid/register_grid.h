// The registration list of the grid and logic mini-games: every component type of this
// subsystem is added here, and nowhere else (no self-registering statics).
#pragma once

namespace pp {
class Registry;
void registerGridTypes(Registry& registry);
} // namespace pp
