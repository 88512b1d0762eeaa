/*
 * Opens a cover in two stages: first its screws are tapped out, then it is swiped up. A press on a
 * sruba triggers its turn and calls kryt::check, which counts down; at zero the cover accepts a
 * press, and frame then reads the touches for the upward swipe that OnSwipeUp completes.
 * kryt::started has to set the count before the first screw is pressed.
 */
#include "minigames/repair/cover/cover.h"

#include "core/stored_keys.h"
#include "platform/anim/state_animator.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"

namespace pp {

// ---------------------------------------------------------------------------------------
// kryt

void kryt::describe(Describe<kryt>& d) {
    d.type("kryt")
        .authored("anim", &kryt::anim)
        .authored("sipka", &kryt::sipka)
        .authored("tutorial", &kryt::tutorial)
        .authored("liftSound", &kryt::liftSound);
    describeSwipeFields(d);
    d.runtime("numberOfScrews", &kryt::numberOfScrews)
        .runtime("odsrubovane", &kryt::odsrubovane)
        .runtime("once", &kryt::once)
        .runtime("swiping", &kryt::swiping)
        .entry("check", &kryt::check)
        .check([](const kryt& k, std::vector<std::string>& problems) {
            if (!k.anim) {
                problems.push_back("\"anim\" names no StateAnimator");
            } else if (k.object().parent() != &k.anim->object()) {
                problems.push_back("\"anim\" must be the animator on the cover's parent, "
                                   "which the repair's win disables");
            }
            if (!k.sipka) problems.push_back("\"sipka\" names no arrow");
        });
}

void kryt::started() {
    numberOfScrews = kScrews;
    if (sipka) sipka->setActive(false);
}

void kryt::check() {
    if (numberOfScrews <= 0) return; // a fourth screw counts nothing
    numberOfScrews -= 1;
    // With two screws left, the first call stops here at 1 and the second reaches 0 and frees the
    // cover.
    if (numberOfScrews > 0) return;
    odsrubovane = true;
    if (anim) anim->trigger("Up");
    if (sipka) sipka->setActive(true);
    if (anim) anim->trigger("sipka");
}

void kryt::colliderPressed(const PointerEvent&) {
    // A press before the last screw is out, or after the cover has been lifted, starts nothing.
    if (odsrubovane && !once) swiping = true;
}

void kryt::frame() {
    if (!swiping) return;
    readSwipeTouches(*this, engine(), SwipeForm::UpwardOnly, true);
}

void kryt::OnSwipeUp() {
    if (once) return;
    Engine& e = engine();
    e.services().haptics->light();
    e.services().playSound(liftSound);
    if (anim) anim->trigger("Prec");
    // Blocks a second lift and keeps colliderPressed from starting another swipe.
    once = true;
    swiping = false;
    if (sipka) sipka->setActive(false);
    // a tampered negative key is variant 0 too
    if (e.settings().getInt(keys::repairLevel) <= 0 && tutorial) tutorial->setActive(true);
}

// ---------------------------------------------------------------------------------------
// sruba

void sruba::describe(Describe<sruba>& d) {
    d.type("sruba")
        .authored("hand", &sruba::hand)
        .authored("turnSound", &sruba::turnSound)
        .runtime("anim", &sruba::anim)
        .runtime("kryt", &sruba::cover)
        .runtime("once", &sruba::once)
        .check([](const sruba& s, std::vector<std::string>& problems) {
            const GameObject* parent = s.object().parent();
            if (!parent || !parent->getComponent<StateAnimator>())
                problems.push_back("the screw's parent has no StateAnimator to turn it out");
        });
}

void sruba::started() {
    if (GameObject* parent = object().parent()) anim = parent->getComponent<StateAnimator>();
    // The screws report to the cover found here, so their presses add up in one count.
    cover = engine().scene().findComponent<kryt>();
}

void sruba::colliderPressed(const PointerEvent&) {
    // A second tap on the same screw would otherwise count as another one and free the cover too
    // early.
    if (once) return;
    Engine& e = engine();
    e.services().haptics->light();
    e.services().playSound(turnSound);
    if (hand) hand->setActive(false);
    once = true;
    if (anim) anim->trigger("Odsrubovat");
    // Comes last, so the screw's own turn is triggered before the final count starts the cover's
    // animation.
    if (cover) cover->check();
}

} // namespace pp
