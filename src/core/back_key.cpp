/*
 * Polls Escape once a frame and turns a press into a single step back: every branch of back() that
 * acts returns at once, so one press never closes two things. The quit question runs through
 * openQuit, closeQuit and quit, with quitOpen telling back() whether opening or closing comes
 * next.
 */
#include "core/back_key.h"

#include "core/panel_pop.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/ui/dropdown.h"

namespace pp {

namespace {
constexpr float kPanelSeconds = 0.25f; // as every shell panel
}

void BackKey::frame() {
    if (engine().input().keyPressed(Key::Escape)) back();
}

void BackKey::back() {
    Engine& e = engine();
    if (DesktopRewardedAds* ads = e.services().desktopAds(); ads && ads->showingPlacement()) {
        ads->closeVideo();
        return;
    }
    for (Dropdown* d : e.scene().findComponents<Dropdown>())
        if (d->isOpen()) {
            d->close();
            return;
        }
    if (quitOpen) {
        closeQuit();
        return;
    }
    // A click() that returns false does not use up the press: the loop tries the next closer, and
    // with none left the quit question opens.
    for (const Ref<Button>& closer : closers)
        if (closer && closer->object().activeInHierarchy() && closer->interactable &&
            closer->click())
            return;
    openQuit();
}

void BackKey::openQuit() {
    if (!quitPanel) return;
    quitOpen = true;
    quitPanel->setActive(true);
    popPanel(engine(), *quitPanel, true, kPanelSeconds);
}

void BackKey::closeQuit() {
    if (!quitPanel || !quitOpen) return;
    quitOpen = false;
    // The callback runs after the closing animation, so it holds its own checked handle and not
    // this component.
    Ref<GameObject> panel = quitPanel;
    popPanel(engine(), *quitPanel, false, kPanelSeconds).onComplete([panel] {
        if (panel) panel->setActive(false);
    });
}

void BackKey::quit() {
    QuitRequest& request = engine().processValue<QuitRequest>();
    if (request.requested) return;
    request.requested = true;
    engine().journal().add("app", "quit");
    engine().log().debug("quit requested");
}

} // namespace pp
