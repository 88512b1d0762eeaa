/*
 * Asks the interface first and the main camera second, so a press the interface takes gives no ray
 * even when a camera exists.
 */
#include "platform/physics_common/pointer_ray.h"

#include "platform/ui/pointer_router.h"

namespace pp::physics {

std::optional<ScreenRay> pointerRay(Engine& engine, Vec2 screen) {
    if (auto* router = engine.system<PointerRouter>();
        router && router->interfaceHasPointer(screen))
        return std::nullopt;
    const Camera* camera = Camera::findMain(engine.scene());
    if (!camera) return std::nullopt;
    return camera->screenPointToRay(screen);
}

} // namespace pp::physics
