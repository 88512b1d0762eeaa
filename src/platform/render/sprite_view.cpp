/*
 * Turns a sprite's size, pivot and object transform into four world corners and projects them to
 * screen pixels. Drawing, bounds and hit testing share those corners, so picking follows the drawn
 * shape. Only drawing also checks alpha and clip depth, so a fully transparent sprite can still be
 * hit.
 */
#include "platform/render/sprite_view.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"

namespace pp {

namespace {
float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
} // namespace

Vec2 SpriteView::drawnSize(SpriteSizes& sprites) const {
    if (size.x != 0 || size.y != 0) return size;
    if (sprite.empty()) return {};
    Vec2i n = sprites.natural(sprite.path);
    // Zero, negative or non-finite values fall back to 100, keeping the division finite: 256 by
    // 128 pixels become 2.56 by 1.28 units.
    float ppu = pixelsPerUnit > 0 && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 100.f;
    return {n.x / ppu, n.y / ppu};
}

std::array<Vec3, 4> SpriteView::worldCorners(SpriteSizes& sprites) const {
    Vec2 s = drawnSize(sprites);
    Vec2 lo{-pivot.x * s.x, -pivot.y * s.y};
    Vec2 hi = lo + s;
    const GameObject& o = object();
    return {o.localToWorld({lo.x, lo.y, 0}), o.localToWorld({hi.x, lo.y, 0}),
            o.localToWorld({hi.x, hi.y, 0}), o.localToWorld({lo.x, hi.y, 0})};
}

DrawOrder SpriteView::drawOrder(const OrthoView& view) const {
    return {sortingLayer, sortingOrder, (object().position() - view.position).dot(view.forward())};
}

void SpriteView::draw(WorldView& view) {
    if (sprite.empty() || colour.a <= 0) return;
    auto corners = worldCorners(view.sprites);
    // Depth is judged at the object's position alone, so a tilted sprite is clipped whole, never
    // cut.
    float depth = view.depthOf(object().position());
    if (!view.depthVisible(depth)) return;
    Quad q;
    for (int i = 0; i < 4; ++i)
        q.corners[i] = view.toScreen(corners[i]);
    float w = (q.corners[1] - q.corners[0]).length(), h = (q.corners[3] - q.corners[0]).length();
    // Both sides must be tiny to skip: 0.2 by 50 pixels is still drawn, with its texture requested
    // at 1 by 50.
    if (w < 0.5f && h < 0.5f) return;
    TextureId t = view.renderer.spriteTexture(sprite.path, {int(std::ceil(w)), int(std::ceil(h))});
    if (!t) return;
    if (flipX) std::swap(q.uvMin.x, q.uvMax.x);
    if (flipY) std::swap(q.uvMin.y, q.uvMax.y);
    view.renderer.drawQuad(t, q, colour);
}

bool SpriteView::screenBounds(const OrthoView& view, SpriteSizes& sprites, ScreenRect& out) {
    if (sprite.empty()) return false;
    auto corners = worldCorners(sprites);
    Vec2 p = view.worldToScreen(corners[0]).xy();
    out = {p, p};
    for (int i = 1; i < 4; ++i) {
        p = view.worldToScreen(corners[i]).xy();
        out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y)};
        out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y)};
    }
    return true;
}

bool SpriteView::hitTest(const OrthoView& view, SpriteSizes& sprites, Vec2 s) {
    if (sprite.empty()) return false;
    auto corners = worldCorners(sprites);
    Vec2 c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = view.worldToScreen(corners[i]).xy();
    // inside a convex quad: on the same side of all four edges
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        float k = cross(c[(i + 1) % 4] - c[i], s - c[i]);
        // A point on an edge's line decides nothing. Either sign will do if consistent, since
        // mirroring reverses the winding.
        if (k == 0) continue;
        int here = k > 0 ? 1 : -1;
        if (sign && here != sign) return false;
        sign = here;
    }
    // Still 0 when every cross product was zero, as for a sprite without size.
    return sign != 0;
}

} // namespace pp
