// The sorter level: a home screen to memorise and restore. App icons (App, tag "SorterApp")
// with pictures drawn from `AppIcons` sit on their places (ItemSlot) while a countdown
// runs; then they fly down to random tray spots (tag "SpotDown") and the player drags each
// one back to the place it started on. Every icon back once wins; there is no loss, and a
// skip button is offered after a second timer. The variant is the level key "SorterLevel";
// "sTutorial" remembers the drag hint (0 not shown, 1 shown, 2 dismissed).
//
// Units: screen pixels for the icons' flight (world positions of interface objects),
// canvas units for drags (pointer pixels over the canvas scale).
// Rules worth knowing: an icon is draggable once it has itself landed; the last
// tray spot is taken even when it is the one the icon should avoid; the skip button stays
// hidden once the win has started; after the win, drags move nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class App;
class TextLabel;

class Sorter final : public Component {
public:
    // ---- authored ----
    std::vector<Ref<GameObject>> Levels; // the variants; only the one played is active
    std::vector<SpriteRef> AppIcons;     // candidate pictures, at least one per icon
    float TimeLeft = 5;                  // seconds to memorise
    float TimerLeft2 = 20;               // seconds until the skip button is offered
    Ref<TextLabel> TimerText, TaskText;
    Ref<GameObject> tutorial, skipButton, winScreen;
    SoundRef dropSound{"app_place"}; // an icon put on a place
    // ---- runtime ----
    int currentLevel = 0;
    std::vector<Ref<App>> Apps;
    std::vector<Ref<GameObject>> SpotsDown;
    bool once = false, once2 = false, onceWin = false;
    int shownSeconds = -1; // the countdown's last shown number

    void started() override;
    void frame() override;

    void Sort();
    bool IsCorrect() const;
    void Win();
    void skip();
    void restart();
    /// An icon has been dragged the first time (hides the tutorial).
    void dragBegan();

    static void describe(Describe<Sorter>& d);

private:
    Sequence winScreenOn();
    void showWin();
};

class App final : public Component {
public:
    // ---- authored ----
    Ref<GameObject> beginningPlace; // the place to come back to
    int index = 0;                  // the tray spot the shuffle avoids for this icon
    // ---- runtime ----
    Ref<GameObject> currentPlace, downSpot;
    bool ready = false;    // flying to its tray spot
    bool moveable = false; // it has landed: it can be dragged
    bool correctPosition = false;
    bool dragging = false;
    Ref<Sorter> sorter;
    float speed = 500; // screen pixels a second, on the way down

    void started() override;
    void frame() override;
    void dragStarted(const PointerEvent& e) override;
    void dragged(const PointerEvent& e) override;
    void dragEnded(const PointerEvent& e) override;

    static void describe(Describe<App>& d);
};

/// A place on the home screen: icons are dropped on it.
class ItemSlot final : public Component {
public:
    Ref<Sorter> sorter;

    void dropped(const PointerEvent& e) override;

    static void describe(Describe<ItemSlot>& d) {
        d.type("ItemSlot").authored("sorter", &ItemSlot::sorter);
    }
};

/// The sorter's types.
void registerSorter(Registry& registry);

} // namespace pp
