// UiCanvas: the root of an interface tree, laid over the whole logical screen.
//
// Units: everything under a canvas is placed in canvas units, scaled from the 1080 x 1920
// reference to the logical phone screen by scaleFactor() (screen pixels per canvas unit).
// The canvas keeps its own object's transform at the screen's centre with that scale, so an
// interface object's world position is in screen pixels (origin bottom-left, y up) and its
// local position is in canvas units. Wherever it sits in the hierarchy, a canvas covers the
// screen; do not move, rotate or scale its object yourself.
//
// Canvases draw in hierarchy order, a higher order on top.
#pragma once

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"

namespace pp {

class GameObject;

class UiCanvas final : public Component {
public:
    Vec2 referenceSize{1080, 1920}; // canvas units of the reference screen
    /// How the scale follows the screen: 0 by its width, 1 by its height, in between a blend
    /// (geometric, so 0.5 keeps the reference's area roughly constant).
    float followHeight = 0.5f;
    int order = 0; // higher draws on top and catches the pointer first

    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    /// The canvas in canvas units: the screen divided by the scale factor.
    Vec2 size() const;
    /// Puts the canvas object over the screen (done on creation and at every layout).
    void place();

    void created() override { place(); }

    static void describe(Describe<UiCanvas>& d) {
        d.type("UiCanvas")
            .authored("referenceSize", &UiCanvas::referenceSize)
            .authored("followHeight", &UiCanvas::followHeight)
            .authored("order", &UiCanvas::order);
    }
};

/// The canvas an interface object belongs to (itself or its nearest ancestor), or nullptr.
UiCanvas* canvasOf(const GameObject& object);
/// Screen pixels per canvas unit for an interface object; 1 outside any canvas.
float canvasScaleOf(const GameObject& object);
/// The canvas scale for a screen and reference (exposed for tests and tools).
float canvasScaleFor(Vec2i screen, Vec2 reference, float followHeight);

} // namespace pp
