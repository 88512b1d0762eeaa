// The registration list of the level flow, outcome sequences, followers, rewarded skips, rating,
// settings panel, language: every component type of this subsystem is added here, and nowhere else
// (no self-registering statics).
#pragma once

namespace pp {
class Registry;
void registerCoreTypes(Registry& registry);
} // namespace pp
