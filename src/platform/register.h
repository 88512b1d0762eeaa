// The engine layer's own component and record types, registered at engine start-up.
// Each module lists its types in its own registration function; this calls them all.
#pragma once

namespace pp {
class Registry;
void registerPlatformTypes(Registry& registry);
} // namespace pp
