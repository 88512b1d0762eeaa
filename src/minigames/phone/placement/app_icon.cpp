/*
 * Lets icons be dragged onto folder slots and hands each placement to the AppPlacer for judging. A
 * drop reaches ItemSlot2::dropped directly or through the icon already lying there, and the slot
 * then writes itself and its folder into the dragged App2. When the drag ends, the icon snaps to
 * the slot it holds at that moment, so a refused drop returns it to its former one. This needs the
 * drop to arrive before dragEnded.
 */
#include "minigames/phone/placement/app_icon.h"

#include "minigames/phone/placement/app_placer.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/services/services.h"
#include "platform/ui/fade_group.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace pp {

void ItemSlot2::describe(Describe<ItemSlot2>& d) {
    d.type("ItemSlot2")
        .authored("folder", &ItemSlot2::folder)
        .authored("appPlacer", &ItemSlot2::appPlacer)
        .check([](const ItemSlot2& s, std::vector<std::string>& problems) {
            if (s.folder.empty()) problems.push_back("\"folder\" is empty: name the slot's folder");
            if (!s.appPlacer) problems.push_back("\"appPlacer\" is not set: drops go unjudged");
        });
}

void ItemSlot2::dropped(const PointerEvent& event) {
    // Something other than an icon may be dropped here; it is ignored.
    App2* icon = event.dragged ? event.dragged->getComponent<App2>() : nullptr;
    if (!icon) return;
    AppPlacer* placer = appPlacer.get();
    if (placer && placer->won) return; // one outcome: the level is decided
    Engine& e = engine();
    e.services().haptics->light();
    icon->currentPlace = Ref<ItemSlot2>(this);
    icon->folder = folder;
    // The icon has already taken the slot by now, so without a placer it still comes to rest here,
    // only unjudged.
    if (!placer) return;
    e.services().playSound(placer->placeSound);
    placer->check(icon->object().tag(), folder);
}

void App2::describe(Describe<App2>& d) {
    d.type("App2")
        .runtime("currentPlace", &App2::currentPlace)
        .runtime("folder", &App2::folder)
        .runtime("AppPlacer", &App2::appPlacer)
        .runtime("dragging", &App2::dragging);
}

void App2::started() {
    Engine& e = engine();
    appPlacer = e.scene().findComponent<AppPlacer>();
    // Climbs from the icon itself through its parents and stops at the nearest canvas, whose scale
    // dragged needs.
    for (GameObject* o = &object(); o && !canvas; o = o->parent())
        canvas = o->getComponent<UiCanvas>();
    image = object().getComponent<UiImage>();
    group = object().getComponent<FadeGroup>();
    rect = object().getComponent<UiRect>();
    if (!appPlacer) return;
    if (image) image->sprite = appPlacer->pictureFor(object().tag());
    // The placer hears of the icon once before any drag, with the folder it starts with.
    appPlacer->check(object().tag(), folder);
}

void App2::dragStarted(const PointerEvent& /*event*/) {
    dragging = true;
    // drawn over the other icons while held
    if (GameObject* parent = object().parent())
        object().setSiblingIndex(int(parent->childCount()) - 1);
    // While held, the icon lets the pointer through, so the drop can reach the slot or icon
    // beneath it. dragEnded has to undo both settings, or the icon could not be picked up again.
    if (group) {
        group->groupAlpha = 0.6f;
        group->catchesPointer = false;
    }
}

void App2::dragged(const PointerEvent& event) {
    if (!rect) return;
    // Without a canvas or a positive scale, pixels are taken as units; at scale 2, a move of 10
    // pixels shifts the icon by 5.
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1;
    rect->setAnchoredPosition(rect->anchoredPosition() + event.delta / scale);
}

void App2::dropped(const PointerEvent& event) {
    // an icon dropped on this one lands on the slot beneath it
    if (currentPlace && event.dragged != &object()) currentPlace->dropped(event);
}

void App2::dragEnded(const PointerEvent& /*event*/) {
    dragging = false;
    if (group) {
        group->groupAlpha = 1;
        group->catchesPointer = true;
    }
    rest();
}

void App2::rest() {
    // An icon that has no slot yet stays where it was released.
    if (currentPlace) object().setPosition(currentPlace->object().position());
}

} // namespace pp
