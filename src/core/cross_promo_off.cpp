#include "core/cross_promo_off.h"

#include "platform/scene/game_object.h"

namespace pp {

void crossPromoOff::frame() {
    if (crossPromo && crossPromo->activeSelf()) crossPromo->setActive(false);
}

} // namespace pp
