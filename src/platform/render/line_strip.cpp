/*
 * Edits a polyline's points and draws it as one stroked triangle mesh. Drawing, sorting and bounds
 * all read the points through worldPoint(), which hides whether they are stored in world or local
 * space. The stroke is built in screen pixels, after the camera has projected the points.
 */
#include "platform/render/line_strip.h"

#include <algorithm>

#include "platform/scene/game_object.h"

namespace pp {

namespace {
// A strip longer than this is a runaway loop in game code, not a drawing.
constexpr int kMaxPoints = 100000;

Colour times(Colour a, Colour b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
} // namespace

void LineStrip::setPointCount(int count) {
    count = std::clamp(count, 0, kMaxPoints);
    // The last point is copied before resizing, because growing may move the storage it lives in.
    Vec3 fill = points.empty() ? Vec3{} : points.back();
    points.resize(std::size_t(count), fill);
}

Vec3 LineStrip::point(int index) const {
    return index >= 0 && index < pointCount() ? points[std::size_t(index)] : Vec3{};
}

void LineStrip::setPoint(int index, Vec3 p) {
    if (index >= 0 && index < pointCount()) points[std::size_t(index)] = p;
}

Vec3 LineStrip::worldPoint(int index) const {
    Vec3 p = point(index);
    return worldSpace ? p : object().localToWorld(p);
}

DrawOrder LineStrip::drawOrder(const OrthoView& view) const {
    // The strip sorts as a whole by the mean depth of its points: depths 8 and 12 give 10.
    float depth = 0;
    for (int i = 0; i < pointCount(); ++i)
        depth += (worldPoint(i) - view.position).dot(view.forward());
    if (!points.empty()) depth /= float(points.size());
    return {sortingLayer, sortingOrder, depth};
}

void LineStrip::draw(WorldView& view) {
    // Written as !(width > 0) so that a NaN width is refused along with zero and negative ones.
    if (points.size() < 2 || !(width > 0)) return;
    view.clearScratch();
    // The view's uv scratch array serves here as the list of screen points; no uvs are passed to
    // drawTriangles() below.
    for (int i = 0; i < pointCount(); ++i)
        view.uvs.push_back(view.toScreen(worldPoint(i)));
    strokePolyline(view.uvs, width * view.camera.pixelsPerUnit(), closed, view.stroke);
    if (view.stroke.positions.empty()) return;
    const bool graded = !gradient.colourKeys.empty() || !gradient.alphaKeys.empty();
    view.colours.reserve(view.stroke.positions.size());
    // Each stroke vertex takes the gradient at its own place along the line, multiplied by the
    // strip's colour.
    for (float t : view.stroke.along)
        view.colours.push_back(graded ? times(colour, gradient.evaluate(t)) : colour);
    view.renderer.drawTriangles(view.stroke.positions, view.colours);
}

bool LineStrip::screenBounds(const OrthoView& view, SpriteSizes&, ScreenRect& out) {
    if (points.empty()) return false;
    // Half the width, in pixels, lies on either side of the line: width 0.1 at 192 pixels per unit
    // pads by 9.6.
    float pad = width * view.pixelsPerUnit() / 2;
    Vec2 p = view.worldToScreen(worldPoint(0)).xy();
    out = {p, p};
    for (int i = 1; i < pointCount(); ++i) {
        p = view.worldToScreen(worldPoint(i)).xy();
        out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y)};
        out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y)};
    }
    out.min -= Vec2{pad, pad};
    out.max += Vec2{pad, pad};
    return true;
}

} // namespace pp
