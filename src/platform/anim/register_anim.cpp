/*
 * Makes the animation records, the asset type and the animator component known to the registry,
 * then ties a content folder to the record type its files are read as.
 */
#include "platform/anim/register_anim.h"

#include "platform/anim/animator_asset.h"
#include "platform/anim/state_animator.h"

namespace pp {

void registerAnimTypes(Registry& registry) {
    registry.add<AnimParameter>();
    registry.add<AnimSound>();
    registry.add<AnimState>();
    registry.add<AnimTransition>();
    registry.add<AnimatorAsset>();
    registry.add<StateAnimator>();
    // The type is named by string, and validation looks it up in the registry, so the two
    // spellings must agree.
    registry.addAssetFolder("animations", "AnimatorAsset");
}

} // namespace pp
