/*
 * Prepares an engine for the game in two independent steps: filling the registry with component
 * types, and adding the systems that run them. Neither function calls the other, so the caller
 * must run both; play() does so before any scene loads.
 */
#include "app/game_setup.h"

#include "chat/register_chat.h"
#include "core/register_core.h"
#include "core/settings_panel.h"
#include "minigames/grid/register_grid.h"
#include "minigames/phone/register_phone_games.h"
#include "minigames/physics/register_physics_games.h"
#include "minigames/repair/register_repair.h"
#include "platform/engine/engine.h"
#include "platform/setup.h"
#include "presentation/register_presentation.h"

namespace pp {

void registerGameTypes(Registry& registry) {
    registerCoreTypes(registry);
    registerChatTypes(registry);
    registerGridTypes(registry);
    registerPhysicsGameTypes(registry);
    registerPhoneGameTypes(registry);
    registerRepairTypes(registry);
    registerPresentationTypes(registry);
}

void setUpGame(Engine& engine) {
    addPlatformSystems(engine);
    applyStoredSwitches(engine); // before anything can play
}

} // namespace pp
