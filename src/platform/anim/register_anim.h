// The animation module's start-up: the animator's component and record types, and the
// "animations" asset folder the validator checks.
#pragma once

namespace pp {
class Registry;
void registerAnimTypes(Registry& registry);
} // namespace pp
