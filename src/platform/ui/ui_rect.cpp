/*
 * Turns anchors, pivot and size into a rectangle and writes the pivot's resulting position into
 * the object's local transform. Parent sizes are resolved on demand by walking up towards the
 * canvas, so none is cached. place() remembers in placedLocal_ what it wrote; any later difference
 * from the transform counts as an outside move and is folded into anchored_.
 */
#include "platform/ui/ui_rect.h"

#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/ui/ui_canvas.h"

namespace pp {

namespace {
Vec2 mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
Vec2 lerp(Vec2 a, Vec2 b, Vec2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}
} // namespace

RectGeometry rectGeometryOf(const GameObject& object) {
    if (auto* canvas = object.getComponent<UiCanvas>()) {
        // With the canvas outside a scene, the empty geometry leaves its children just their own
        // `size` around a zero reference.
        if (!object.inScene()) return {};
        return {canvas->size(), {0.5f, 0.5f}, true};
    }
    if (auto* rect = object.getComponent<UiRect>()) return {rect->rectSize(), rect->pivot, true};
    // a plain object inside a canvas (a group of elements) lends its parent's rectangle
    return object.parent() ? rectGeometryOf(*object.parent()) : RectGeometry{};
}

Vec2 UiRect::anchoredPosition() const {
    // Before the first placement the transform holds no placed position to compare with, so the
    // stored value stands alone. Afterwards, 10 stored plus a move of 5 since the last placement
    // reads as 15.
    if (!placed_) return anchored_;
    const Vec3 local = object().localPosition();
    return anchored_ + (local.xy() - placedLocal_);
}

void UiRect::setAnchoredPosition(Vec2 p) {
    if (placed_) {
        // a move through the transform since the last placement is superseded by this one
        const Vec3 local = object().localPosition();
        placedLocal_ = local.xy();
    }
    anchored_ = p;
    if (placed_) place();
}

Vec2 UiRect::rectSize() const {
    GameObject& o = object();
    if (auto* canvas = o.getComponent<UiCanvas>(); canvas && o.inScene()) return canvas->size();
    const RectGeometry parent = o.parent() ? rectGeometryOf(*o.parent()) : RectGeometry{};
    // Anchors 0 to 1 across a parent 1080 wide with size.x of -40 give 1040; equal anchors leave
    // `size` alone.
    return mul(anchorTo - anchorFrom, parent.size) + size;
}

void UiRect::setRectSize(Vec2 actual) {
    size = size + (actual - rectSize());
}

Vec2 UiRect::localMin() const {
    const Vec2 s = rectSize();
    return {-pivot.x * s.x, -pivot.y * s.y};
}

Vec2 UiRect::localMax() const {
    const Vec2 s = rectSize();
    return {(1 - pivot.x) * s.x, (1 - pivot.y) * s.y};
}

std::array<Vec2, 4> UiRect::screenCorners() const {
    const Vec2 a = localMin(), b = localMax();
    const GameObject& o = object();
    return {o.localToWorld(Vec3(a.x, a.y)).xy(), o.localToWorld(Vec3(b.x, a.y)).xy(),
            o.localToWorld(Vec3(b.x, b.y)).xy(), o.localToWorld(Vec3(a.x, b.y)).xy()};
}

Vec2 UiRect::screenToLocal(Vec2 screen) const {
    return object().worldToLocal(Vec3(screen.x, screen.y, object().position().z)).xy();
}

bool UiRect::containsScreenPoint(Vec2 screen) const {
    // shrunk to nothing (a button waiting to grow in) covers no point; the inverse
    // transform of a zero scale would otherwise put every point inside
    const Vec3 scale = object().lossyScale();
    if (std::abs(scale.x) < 1e-6f || std::abs(scale.y) < 1e-6f) return false;
    const Vec2 p = screenToLocal(screen), a = localMin(), b = localMax();
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y;
}

Vec2 UiRect::anchorReference() const {
    const GameObject& o = object();
    const RectGeometry parent = o.parent() ? rectGeometryOf(*o.parent()) : RectGeometry{};
    // Picks the point of the anchor span that matches the pivot: anchors 0.2 to 0.6 with pivot 0.5
    // give 0.4 of the parent, counted from its lower left corner.
    return parent.min() + mul(lerp(anchorFrom, anchorTo, pivot), parent.size);
}

void UiRect::setBoxInParent(Vec2 boxMin, Vec2 boxSize) {
    setRectSize(boxSize);
    const Vec2 pivotAt = boxMin + mul(pivot, boxSize);
    // Rebasing on the current position makes place() see no outside move, so the requested box
    // wins over a pending one.
    if (placed_) placedLocal_ = object().localPosition().xy();
    anchored_ = pivotAt - anchorReference();
    place();
}

float UiRect::rotation() const {
    return object().localRotation().zDegrees();
}
void UiRect::setRotation(float degrees) {
    object().setLocalRotation(Quat::fromZDegrees(degrees));
}
Vec2 UiRect::scale() const {
    return object().localScale().xy();
}
void UiRect::setScale(Vec2 s) {
    object().setLocalScale({s.x, s.y, object().localScale().z});
}

void UiRect::place() {
    GameObject& o = object();
    if (o.getComponent<UiCanvas>()) return; // the canvas places itself
    Vec3 local = o.localPosition();
    // Has to come before the transform is overwritten below, or the outside move would be lost.
    if (placed_) anchored_ += local.xy() - placedLocal_;
    const Vec2 at = anchorReference() + anchored_;
    local.x = at.x;
    local.y = at.y;
    o.setLocalPosition(local);
    placedLocal_ = at;
    placed_ = true;
}

} // namespace pp
