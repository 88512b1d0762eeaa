// The registration list of the small presentation behaviours: every component type of this
// subsystem is added here, and nowhere else (no self-registering statics).
#pragma once

namespace pp {
class Registry;
void registerPresentationTypes(Registry& registry);
} // namespace pp
