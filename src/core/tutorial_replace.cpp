/*
 * Starts one endlessly repeating tween on the object, so no frame hook is needed.
 */
#include "core/tutorial_replace.h"

#include "platform/engine/engine.h"
#include "platform/tween/tweens.h"

namespace pp {

void TutorialReplace::started() {
    engine().tweens().localPosition(object(), position, 1.f).loops(-1, LoopType::Restart);
}

} // namespace pp
