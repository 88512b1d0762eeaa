#include "minigames/phone/register_phone_games.h"

#include "minigames/phone/mail/mail.h"
#include "minigames/phone/sorter/sorter.h"
#include "minigames/phone/swipe/swipe.h"
#include "platform/scene/registry.h"

namespace pp {

void registerPhoneGameTypes(Registry& registry) {
    registerSwipe(registry);
    registerMail(registry);
    registerSorter(registry);
}

} // namespace pp
