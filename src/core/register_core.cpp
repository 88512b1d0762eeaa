#include "core/register_core.h"

#include "platform/scene/registry.h"

namespace pp {

void registerCoreTypes(Registry& /*registry*/) {}

} // namespace pp
