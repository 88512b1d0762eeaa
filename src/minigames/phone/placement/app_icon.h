// App2 and ItemSlot2: the draggable icon and the slot of the app-placement level
// (AppPlacer). Both are interface elements on the level's canvas.
//
// An icon (its kind is its object's tag) shows its kind's picture when it starts and asks
// the placer to judge its kind. Dragged, it turns half transparent and stops catching the
// pointer, so that the element under the finger hears the drop, and comes over the other
// icons; it follows the finger by the pointer's movement over the canvas scale factor. A drop on a
// slot moves it there (a slot takes any number of icons); a drop on another icon counts as a drop
// on that icon's slot. When the drag ends it is opaque again and jumps onto its slot: the new one,
// or the one it came from when the drop found no slot.
//
// Slots with equal `folder` names form one folder. The icons are placed by world position,
// so slots may sit in any frame of the canvas.
#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class AppPlacer;
class FadeGroup;
class UiCanvas;
class UiImage;
class UiRect;

class ItemSlot2 final : public Component {
public:
    // ---- authored ----
    std::string folder; // the folder the slot belongs to
    Ref<AppPlacer> appPlacer;

    void dropped(const PointerEvent& event) override;

    static void describe(Describe<ItemSlot2>& d);
};

class App2 final : public Component {
public:
    // ---- runtime ----
    Ref<ItemSlot2> currentPlace; // the slot it rests on
    std::string folder;          // that slot's folder
    Ref<AppPlacer> appPlacer;    // "AppPlacer": found in the scene when the icon starts
    Ref<UiCanvas> canvas;        // the canvas it is drawn on (for its scale factor)
    Ref<UiImage> image;
    Ref<FadeGroup> group;
    Ref<UiRect> rect;
    bool dragging = false;

    void started() override;
    void dragStarted(const PointerEvent& event) override;
    void dragged(const PointerEvent& event) override;
    void dragEnded(const PointerEvent& event) override;
    void dropped(const PointerEvent& event) override;

    /// Moves the icon onto its current slot.
    void rest();

    static void describe(Describe<App2>& d);
};

} // namespace pp
