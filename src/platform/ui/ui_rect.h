// UiRect: the rectangle of an interface object inside its parent's rectangle (or its
// canvas): anchors, pivot, anchored position, size, rotation and scale.
//
// Units: canvas units (see ui_canvas.h). Anchors and pivot are fractions of the parent's
// rectangle and of this one (0,0 = lower left, 1,1 = upper right). The anchored position
// is the pivot's offset from the anchor point; `size` is what the rectangle adds to the
// span of its anchors (for anchors at one point, the size itself). Rotation and scale are
// the object's own local transform, about the pivot.
//
// The object's transform is the truth for where it is: the rectangle places its object
// when created and at every layout, and a move made through the transform (a card dragged
// by its world position in screen pixels, a tween) is kept: the anchored position follows
// it. The object's local z is left alone.
#pragma once

#include <array>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/tween/tweens.h"

namespace pp {

class GameObject;

/// The rectangle an interface object lays its children in: size and pivot in its own
/// canvas units. `valid` is false outside any canvas.
struct RectGeometry {
    Vec2 size;
    Vec2 pivot{0.5f, 0.5f};
    bool valid = false;
    Vec2 min() const { return {-pivot.x * size.x, -pivot.y * size.y}; }
    Vec2 max() const { return {(1 - pivot.x) * size.x, (1 - pivot.y) * size.y}; }
};

class UiRect final : public Component, public AnchoredTarget {
public:
    Vec2 anchorFrom{0.5f, 0.5f};
    Vec2 anchorTo{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};
    /// Children are drawn, and catch the pointer, only inside this rectangle.
    bool clipChildren = false;

    // ---- AnchoredTarget ----
    Vec2 anchoredPosition() const override;
    /// Moves the object at once (when it has been placed before).
    void setAnchoredPosition(Vec2 p) override;

    // ---- geometry ----
    /// The rectangle's size in canvas units (anchor span plus `size`).
    Vec2 rectSize() const;
    /// Sets `size` so that rectSize() becomes `actual`.
    void setRectSize(Vec2 actual);
    /// Corners in the object's local units (the pivot at the origin).
    Vec2 localMin() const;
    Vec2 localMax() const;
    /// The four corners in screen pixels: lower left, lower right, upper right, upper left.
    std::array<Vec2, 4> screenCorners() const;
    bool containsScreenPoint(Vec2 screen) const;
    /// A screen point in the object's local canvas units.
    Vec2 screenToLocal(Vec2 screen) const;
    /// Places the rectangle so that it covers `boxMin`..`boxMin + boxSize` of the parent's
    /// local space (layout groups), keeping its anchors and pivot.
    void setBoxInParent(Vec2 boxMin, Vec2 boxSize);

    /// The local z angle in degrees and the local scale (the object's transform).
    float rotation() const;
    void setRotation(float degrees);
    Vec2 scale() const;
    void setScale(Vec2 s);

    /// Sets the object's local position from the anchors and the anchored position,
    /// keeping moves made through the transform since the last placement.
    void place();

    void created() override { place(); }

    static void describe(Describe<UiRect>& d) {
        d.type("UiRect")
            .authored("anchorFrom", &UiRect::anchorFrom)
            .authored("anchorTo", &UiRect::anchorTo)
            .authored("pivot", &UiRect::pivot)
            .property("anchoredPosition", &UiRect::anchoredPosition, &UiRect::setAnchoredPosition)
            .authored("size", &UiRect::size)
            .authored("clipChildren", &UiRect::clipChildren);
    }

private:
    Vec2 anchorReference() const;

    Vec2 anchored_;
    Vec2 placedLocal_; // the local x, y this rectangle last wrote into the transform
    bool placed_ = false;
};

/// The rectangle an object lays children in: its UiRect, or its canvas's whole size. An
/// object with neither lends its parent's (keep such an object at its parent's origin).
RectGeometry rectGeometryOf(const GameObject& object);

} // namespace pp
