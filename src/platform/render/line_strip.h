// LineStrip: a polyline drawn in the world: points, width, colour or colour gradient,
// round joins and caps so thick lines have no notches at corners.
//
// Points are in world units (worldSpace, the default) or in the object's local space.
// The width is in world units whatever the object's scale. The colour is multiplied by
// the gradient, evaluated along the line's length (0 at the first point, 1 at the last);
// a gradient with no keys leaves the colour as it is.
#pragma once

#include <vector>

#include "platform/math/gradient.h"
#include "platform/render/world_draw.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/tween/tweens.h"

namespace pp {

class LineStrip : public Component, public Tintable, public WorldDrawable {
public:
    std::vector<Vec3> points;
    bool worldSpace = true;
    bool closed = false; // joins the last point back to the first
    float width = 0.1f;  // world units
    Colour colour;
    Gradient gradient;
    int sortingLayer = 0;
    int sortingOrder = 0;

    Colour tint() const override { return colour; }
    void setTint(Colour c) override { colour = c; }

    int pointCount() const { return int(points.size()); }
    /// Grows (new points repeat the last one, or the origin) or shrinks the strip.
    void setPointCount(int count);
    /// The point at `index`, or the origin when out of range.
    Vec3 point(int index) const;
    /// Sets one point; out-of-range indices are ignored.
    void setPoint(int index, Vec3 p);
    void setPointXYZ(int index, float x, float y, float z) { setPoint(index, {x, y, z}); }
    /// A point in world units (applies the object's transform in local space).
    Vec3 worldPoint(int index) const;

    DrawOrder drawOrder(const OrthoView& view) const override;
    void draw(WorldView& view) override;
    bool screenBounds(const OrthoView& view, SpriteSizes& sprites, ScreenRect& out) override;

    static void describe(Describe<LineStrip>& d) {
        d.type("LineStrip")
            .authored("points", &LineStrip::points)
            .authored("worldSpace", &LineStrip::worldSpace)
            .authored("closed", &LineStrip::closed)
            .authored("width", &LineStrip::width)
            .authored("colour", &LineStrip::colour)
            .authored("gradient", &LineStrip::gradient)
            .authored("sortingLayer", &LineStrip::sortingLayer)
            .authored("sortingOrder", &LineStrip::sortingOrder)
            .entry("setPointCount", &LineStrip::setPointCount)
            .entry("setPoint", &LineStrip::setPointXYZ);
    }
};

} // namespace pp
