/*
 * Keeps the count of ready balls inside the cup and reports the ending to PinManager. started()
 * fixes the target, entries raise the count or lose the level, and exits lower it. `inside` and
 * `currenEmoji` change together, so the count equals the list's size.
 */
#include "minigames/physics/pins/pin_cup.h"

#include <algorithm>

#include "minigames/physics/pins/emoji.h"
#include "minigames/physics/pins/pin_manager.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/hooks.h"
#include "platform/scene/scene.h"

namespace pp {

void PinCup::describe(Describe<PinCup>& d) {
    d.type("PinCup")
        .authored("neededEmoji", &PinCup::neededEmoji)
        .runtime("currenEmoji", &PinCup::currenEmoji)
        .runtime("pinManager", &PinCup::pinManager);
}

void PinCup::started() {
    Engine& e = engine();
    pinManager = e.scene().findComponent<PinManager>();
    // Added to the authored value: five tagged balls and an authored 0 make the target 5.
    neededEmoji += int(e.scene().findAllByTag("Emoji").size());
}

void PinCup::triggerEntered2D(const TriggerContact& t) {
    if (!t.other) return;
    const emoji* ball = t.other->getComponent<emoji>();
    if (!ball) return; // not a ball: nothing to judge
    // Judged before the tag, so a sleepy ball loses the level whatever its object is tagged.
    if (!ball->ready) {
        if (pinManager) pinManager->lost();
        return;
    }
    if (t.other->tag() != "Emoji") return;
    for (const auto& in : inside)
        if (in.get() == t.other) return; // a second collider of a counted ball
    inside.emplace_back(t.other);
    currenEmoji += 1;
    // Balls can leave and return, so the target may be reached twice; PinManager's `once` ignores
    // the second call.
    if (currenEmoji == neededEmoji && pinManager) pinManager->win();
}

void PinCup::triggerExited2D(const TriggerContact& t) {
    if (!t.other) return;
    auto it = std::find_if(inside.begin(), inside.end(),
                           [&](const Ref<GameObject>& r) { return r.get() == t.other; });
    if (it == inside.end()) return;
    inside.erase(it);
    currenEmoji -= 1;
}

} // namespace pp
