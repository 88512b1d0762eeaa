#include "core/cross_promo_off.h"

#include "platform/scene/game_object.h"

namespace pp {

void crossPromoOff::frame() {
    // what the player sees decides: an object under a hidden parent keeps its own flag
    if (crossPromo && crossPromo->activeInHierarchy()) crossPromo->setActive(false);
}

} // namespace pp
