#include "app/game_setup.h"

#include "platform/engine/engine.h"
#include "platform/setup.h"

namespace pp {

void registerGameTypes(Registry&) {
    // each game subsystem's registration list is called here as it lands
}

void setUpGame(Engine& engine) {
    addPlatformSystems(engine);
}

} // namespace pp
