#include "platform/register.h"

#include "platform/scene/actions.h"
#include "platform/scene/registry.h"
#include "platform/ui/button.h"

namespace pp {

void registerPlatformTypes(Registry& registry) {
    registry.add<ActionCall>();
    registry.add<Button>();
}

} // namespace pp
