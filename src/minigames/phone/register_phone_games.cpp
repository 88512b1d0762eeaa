#include "minigames/phone/register_phone_games.h"

#include "minigames/phone/clock/clock.h"
#include "minigames/phone/clock/clock_manager.h"
#include "platform/scene/registry.h"

namespace pp {

void registerPhoneGameTypes(Registry& registry) {
    registry.add<ClockManager>();
    registry.add<AlarmClock>();
}

} // namespace pp
