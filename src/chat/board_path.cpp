/*
 * Lays out the messenger progress path once, when it starts: the stored level and the process-wide
 * win flag pick the current point, then one pass over the children hides, quiets or decorates
 * them.
 */
#include "chat/board_path.h"

#include <algorithm>
#include <string>

#include "core/stored_keys.h"
#include "platform/anim/state_animator.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui_image.h"

namespace pp {

void BoardPath::started() {
    const bool win = engine().processValue<BoardPathState>().win;
    const int stored = std::max(0, engine().settings().getInt(keys::messengerLevel));
    // Stored level 3 makes point 2 current after a win and point 3 otherwise. A win with 0 stored
    // gives -1, so the loop below hides the picture of every point.
    current = win ? stored - 1 : stored;
    for (std::size_t i = 0; i < object().childCount(); ++i) {
        GameObject& point = *object().child(i);
        const int index = int(i);
        auto* image = point.getComponent<UiImage>();
        if (index > current) {
            if (image) image->setEnabled(false);
        } else if (auto* p = point.getComponent<PathPoint>()) {
            // The current point loses its avatar too, since its face takes over.
            p->DisableAvatar();
        }
        if (index == current) {
            if (image) {
                image->sprite = win ? happy : sad;
                image->colour = Colour{1, 1, 1, 1};
            }
        } else if (auto* anim = point.getComponent<StateAnimator>()) {
            anim->setEnabled(false);
        }
    }
}

void BoardPath::NameChildren() {
    for (std::size_t i = 0; i < object().childCount(); ++i)
        object().child(i)->setName(std::to_string(i));
}

void PathPoint::DisableAvatar() {
    if (avatar) avatar->setActive(false);
}

} // namespace pp
