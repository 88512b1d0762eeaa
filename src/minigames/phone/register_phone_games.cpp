#include "minigames/phone/register_phone_games.h"

#include "minigames/phone/calculator/calculator.h"
#include "platform/scene/registry.h"

namespace pp {

void registerPhoneGameTypes(Registry& registry) {
    registry.add<Calculator>();
}

} // namespace pp
