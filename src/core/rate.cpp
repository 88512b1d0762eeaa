/*
 * Runs the rating prompt: a pick recolours the stars, and submitting or closing starts the shrink
 * and hands on to the clean level's win screen. The closing flag, set in shrinkAndDestroy, is
 * shared by the button actions and makes them do nothing once the prompt is leaving.
 */
#include "core/rate.h"

#include "core/panel_pop.h"
#include "minigames/repair/clean/clean_mobile.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/services/services.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_image.h"

namespace pp {

namespace {
constexpr float kPopSeconds = 0.5f;
} // namespace

std::string storeAddress(const std::string& applicationId) {
    return "market://details?id=" + applicationId;
}

void Rate::describe(Describe<Rate>& d) {
    d.type("Rate")
        .authored("stars", &Rate::stars)
        .authored("yellow", &Rate::yellow)
        .authored("white", &Rate::white)
        .authored("shade", &Rate::shade)
        .runtime("currentRating", &Rate::currentRating)
        .runtime("closing", &Rate::closing)
        .entry("ChooseRating", &Rate::ChooseRating)
        .entry("submitRating", &Rate::submitRating)
        .entry("close", &Rate::close)
        .check([](const Rate& r, std::vector<std::string>& problems) {
            if (r.stars.empty()) problems.push_back("\"stars\" lists no star button");
            for (std::size_t i = 0; i < r.stars.size(); ++i)
                if (!r.stars[i])
                    problems.push_back("\"stars\" entry " + std::to_string(i) + " names no object");
        });
}

void Rate::started() {
    popPanel(engine(), object(), true, kPopSeconds, Ease::OutBounce);
}

void Rate::ChooseRating(int number) {
    if (closing) return;
    currentRating = number;
    if (shade && shade->activeSelf()) shade->setActive(false);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        if (!stars[i]) continue;
        // a star listed twice takes the colour of its first place
        bool seenBefore = false;
        // With stars A, B, A and a rating of 1, A turns yellow at index 0; without this skip index
        // 2 would turn it white again.
        for (std::size_t j = 0; j < i; ++j)
            if (stars[j].get() == stars[i].get()) seenBefore = true;
        if (seenBefore) continue;
        // Index i stands for star i + 1: a rating of 3 colours indexes 0 to 2 yellow, and index 3
        // stays white because 3 < 4.
        if (auto* image = stars[i]->getComponent<UiImage>())
            image->colour = currentRating < int(i) + 1 ? white : yellow;
    }
}

void Rate::submitRating() {
    // Submitting before a pick does nothing and leaves the prompt open.
    if (closing || currentRating <= 0) return;
    if (currentRating > 3)
        engine().services().addresses->open(
            storeAddress(engine().services().device->applicationId()));
    shrinkAndDestroy();
    continueWin();
}

void Rate::close() {
    if (closing) return;
    continueWin();
    shrinkAndDestroy();
}

void Rate::shrinkAndDestroy() {
    closing = true;
    // The completion runs half a second later, so it holds a Ref and tests it before use instead
    // of relying on this component still being there.
    Ref<GameObject> panel(&object());
    popPanel(engine(), object(), false, kPopSeconds).onComplete([panel] {
        if (panel) panel->destroy();
    });
}

void Rate::continueWin() {
    if (auto* clean = engine().scene().findComponent<CleanMobile>())
        clean->winScreenOn();
    else
        engine().log().line("Rate: no clean level is playing, so no win screen follows the "
                            "rating prompt");
}

} // namespace pp
