#include "minigames/phone/register_phone_games.h"

#include "platform/scene/registry.h"

namespace pp {

void registerPhoneGameTypes(Registry& /*registry*/) {}

} // namespace pp
