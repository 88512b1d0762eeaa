/*
 * Registers the engine layer's systems in a fixed order, skipping the interface and either physics
 * world when the engine already holds it.
 */
#include "platform/setup.h"

#include "platform/engine/engine.h"
#include "platform/physics2d/physics2d.h"
#include "platform/physics3d/physics3d.h"
#include "platform/pointer/collider_pointer.h"
#include "platform/render/render_system.h"
#include "platform/text/pango_shaper.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/register_ui.h"

namespace pp {

void addPlatformSystems(Engine& engine) {
    // The router stands for the whole interface here: when one is present, no text shaper is made
    // either.
    if (!engine.system<PointerRouter>()) addInterface(engine, makeTextShaper());
    if (!engine.system<PhysicsWorld2D>())
        engine.addSystem(std::make_unique<PhysicsWorld2D>(engine));
    if (!engine.system<PhysicsWorld3D>())
        engine.addSystem(std::make_unique<PhysicsWorld3D>(engine));
    // after the router and both worlds: its pointer phase follows the interface's
    addColliderPointer(engine);
    addRenderSystem(engine);
}

} // namespace pp
