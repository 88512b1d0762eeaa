#include "minigames/physics/register_physics_games.h"

#include "minigames/physics/aim/trajectory_aim.h"
#include "minigames/physics/basket/basket.h"
#include "minigames/physics/basket/projectile.h"
#include "minigames/physics/line/draw_line.h"
#include "minigames/physics/line/line_touch.h"
#include "minigames/physics/pins/emoji.h"
#include "minigames/physics/pins/pin.h"
#include "minigames/physics/pins/pin_cup.h"
#include "minigames/physics/pins/pin_manager.h"
#include "platform/scene/registry.h"

namespace pp {

void registerPhysicsGameTypes(Registry& registry) {
    registry.add<TrajectoryAim>();
    registry.add<Projectile>();
    registry.add<Basket>();
    registry.add<DrawLine>();
    registry.add<allowMovement>();
    registry.add<DetectCollision>();
    registry.add<PinManager>();
    registry.add<Pin>();
    registry.add<PinCup>();
    registry.add<emoji>();
}

} // namespace pp
