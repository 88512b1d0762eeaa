/*
 * Converts points between world units, logical screen pixels and the viewport, and finds the
 * camera a scene is drawn through. The conversions rest on one scale, pixelsPerUnit(), and the
 * view's three axes; the viewport and ray versions go through the screen ones. Camera::view()
 * copies placement and screen size into a plain OrthoView, so a view that is held on to does not
 * follow later changes.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/scene/scene.h"

namespace pp {

namespace {
// A camera of size 0 (or a bad authored value) would divide by zero: keep a sliver.
constexpr float kMinSize = 1e-4f;
} // namespace

float OrthoView::pixelsPerUnit() const {
    // The full screen height covers 2 * size units: 1920 pixels at size 5 give 192 pixels per
    // unit.
    return screen.y / (2 * std::max(size, kMinSize));
}

Vec3 OrthoView::worldToScreen(Vec3 world) const {
    Vec3 d = world - position;
    float ppu = pixelsPerUnit();
    return {screen.x * 0.5f + d.dot(right()) * ppu, screen.y * 0.5f + d.dot(up()) * ppu,
            d.dot(forward())};
}

// Undoes worldToScreen() by scaling the offsets from the screen's centre back to units along the
// same axes.
Vec3 OrthoView::screenToWorld(Vec3 s) const {
    float upp = 1 / pixelsPerUnit();
    return position + right() * ((s.x - screen.x * 0.5f) * upp) +
           up() * ((s.y - screen.y * 0.5f) * upp) + forward() * s.z;
}

Vec3 OrthoView::worldToViewport(Vec3 world) const {
    Vec3 s = worldToScreen(world);
    return {s.x / std::max(screen.x, 1), s.y / std::max(screen.y, 1), s.z};
}

Vec3 OrthoView::viewportToWorld(Vec3 v) const {
    return screenToWorld({v.x * screen.x, v.y * screen.y, v.z});
}

ScreenRay OrthoView::screenPointToRay(Vec2 s) const {
    return {screenToWorld({s, nearClip}), forward()};
}

OrthoView Camera::view() const {
    OrthoView v;
    v.position = object().position();
    v.rotation = object().rotation();
    v.size = size;
    v.screen = object().engine().options().screen;
    v.nearClip = nearClip;
    v.farClip = farClip;
    return v;
}

namespace {
// hierarchy order, active objects only; asked every frame, so it walks without allocating
Camera* firstCamera(const GameObject& o) {
    // Leaving here skips the children too, so an inactive parent hides cameras beneath it.
    if (!o.activeSelf() || o.destroyRequested()) return nullptr;
    for (std::size_t i = 0; i < o.componentCount(); ++i)
        if (auto* c = dynamic_cast<Camera*>(o.component(i)); c && c->enabled()) return c;
    for (std::size_t i = 0; i < o.madeChildCount(); ++i)
        if (Camera* c = firstCamera(*o.madeChild(i))) return c;
    return nullptr;
}
} // namespace

Camera* Camera::findMain(const Scene& scene) {
    for (std::size_t i = 0; i < scene.rootCount(); ++i)
        if (Camera* c = firstCamera(*scene.root(i))) return c;
    return nullptr;
}

} // namespace pp
