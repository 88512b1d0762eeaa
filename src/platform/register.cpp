/*
 * Fills a type registry with the engine layer's types: ActionCall is added directly, then the UI,
 * animation, render, 2D physics and 3D physics modules each add their own.
 */
#include "platform/register.h"

#include "platform/anim/register_anim.h"
#include "platform/physics2d/physics2d.h"
#include "platform/physics3d/physics3d.h"
#include "platform/render/render_system.h"
#include "platform/scene/actions.h"
#include "platform/scene/registry.h"
#include "platform/ui/register_ui.h"

namespace pp {

void registerPlatformTypes(Registry& registry) {
    registry.add<ActionCall>();
    registerUiTypes(registry);
    registerAnimTypes(registry);
    registerRenderTypes(registry);
    registerPhysics2DTypes(registry);
    registerPhysics3DTypes(registry);
}

} // namespace pp
