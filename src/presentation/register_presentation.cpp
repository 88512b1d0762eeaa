/*
 * Adds each component of the fitting, motion and pool headers to the registry the caller passes
 * in.
 */
#include "presentation/register_presentation.h"

#include "platform/scene/registry.h"
#include "presentation/fitting/fitting.h"
#include "presentation/motion/motion.h"
#include "presentation/pool/object_pooler.h"

namespace pp {

void registerPresentationTypes(Registry& registry) {
    registry.add<WinAnimation>();
    registry.add<AnimClose>();
    registry.add<ButtonScaleUp>();
    registry.add<Pulzate>();
    registry.add<Scale>();
    registry.add<Rotate>();
    registry.add<UpAndDown>();
    registry.add<MapScaler>();
    registry.add<LayoutSetUp>();
    registry.add<SafeArea>();
    registry.add<CheckTouch>();
    registry.add<ClickButton>();
    // Not a component but the process-wide value that ObjectPooler::live() reads; it goes through
    // the same add() as the components.
    registry.add<ObjectPoolerValues>();
    registry.add<Pooled>();
    registry.add<ObjectPooler>();
}

} // namespace pp
