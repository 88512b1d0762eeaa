/*
 * Handles the press that removes a block: it checks that the level is still open, gives sound and
 * haptic feedback, reports to the manager and destroys the object last.
 */
#include "minigames/physics/match/tap_block.h"

#include "minigames/physics/match/match_manager.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"

namespace pp {

void TapBlock::describe(Describe<TapBlock>& d) {
    d.type("TapBlock")
        .authored("matchManager", &TapBlock::matchManager)
        .authored("removeSound", &TapBlock::removeSound)
        .runtime("removed", &TapBlock::removed);
}

void TapBlock::colliderPressed(const PointerEvent& /*event*/) {
    if (removed) return;
    if (!matchManager) matchManager = engine().scene().findComponent<MatchManager>();
    // once the level has its outcome a tap decides nothing
    if (matchManager && matchManager->ended) return;
    // Set before the rest, so a further press on this block returns early and the manager hears of
    // it once.
    removed = true;
    engine().services().playSound(removeSound);
    engine().services().haptics->light();
    if (matchManager) matchManager->blockRemoved();
    object().destroy();
}

} // namespace pp
