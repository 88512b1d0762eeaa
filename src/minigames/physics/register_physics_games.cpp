/*
 * Adds the component types of the physics mini-games (aiming, basket, popcorn, matching, line
 * drawing and pins) to the registry the caller passes in, one call per type, keeping no state of
 * its own.
 */
#include "minigames/physics/register_physics_games.h"

#include "minigames/physics/aim/trajectory_aim.h"
#include "minigames/physics/basket/basket.h"
#include "minigames/physics/basket/projectile.h"
#include "minigames/physics/line/draw_line.h"
#include "minigames/physics/line/line_touch.h"
#include "minigames/physics/match/love_ball.h"
#include "minigames/physics/match/match_manager.h"
#include "minigames/physics/match/small_behaviours.h"
#include "minigames/physics/match/tap_block.h"
#include "minigames/physics/pins/emoji.h"
#include "minigames/physics/pins/pin.h"
#include "minigames/physics/pins/pin_cup.h"
#include "minigames/physics/pins/pin_manager.h"
#include "minigames/physics/popcorn/delete_popcorn.h"
#include "minigames/physics/popcorn/popcorn.h"
#include "minigames/physics/popcorn/popcorn_spawn.h"
#include "platform/scene/registry.h"

namespace pp {

// Each type is named as a template argument, so a new component needs both its header among the
// includes and a line here. Leaving out the line still compiles, and the type is then simply not
// added by this function.
void registerPhysicsGameTypes(Registry& registry) {
    registry.add<TrajectoryAim>();
    registry.add<Projectile>();
    registry.add<Basket>();
    registry.add<Popcorn>();
    registry.add<PopcornSpawn>();
    registry.add<DeletePopcorn>();
    registry.add<MatchManager>();
    registry.add<LoveBall>();
    registry.add<TapBlock>();
    registry.add<EdgeColliders>();
    registry.add<AddForceUp>();
    registry.add<IsColliding>();
    registry.add<DrawLine>();
    registry.add<allowMovement>();
    registry.add<DetectCollision>();
    registry.add<PinManager>();
    registry.add<Pin>();
    registry.add<PinCup>();
    registry.add<emoji>();
}

} // namespace pp
