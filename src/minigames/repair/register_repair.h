// The registration list of the phone repair mini-games: every component type of this
// subsystem is added here, and nowhere else (no self-registering statics).
#pragma once

namespace pp {
class Registry;
void registerRepairTypes(Registry& registry);
} // namespace pp
