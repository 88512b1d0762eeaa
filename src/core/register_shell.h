// The registration list of the shell pieces around the levels: the rating prompt, the
// settings panel's tracking button, the cross-promotion switch and the tutorial pointer.
// Called from registerCoreTypes; no self-registering statics.
#pragma once

namespace pp {
class Registry;
void registerShellTypes(Registry& registry);
} // namespace pp
