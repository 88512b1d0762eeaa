/*
 * Works out how many screen pixels one canvas unit covers and fits the canvas object's transform
 * to the screen. Scale, size and placement all read the engine's current screen through
 * canvasScaleFor(), so nothing is cached here.
 */
#include "platform/ui/ui_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace pp {

float canvasScaleFor(Vec2i screen, Vec2 reference, float followHeight) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float m = std::clamp(followHeight, 0.f, 1.f);
    // Logarithms make the blend geometric. A 1080 x 2400 screen against 1080 x 1920 has byWidth 0
    // and byHeight about 0.32, so 0.5 gives about 1.118.
    const float byWidth = std::log2(float(screen.x) / reference.x);
    const float byHeight = std::log2(float(screen.y) / reference.y);
    return std::exp2(byWidth + (byHeight - byWidth) * m);
}

float UiCanvas::scaleFactor() const {
    return canvasScaleFor(engine().options().screen, referenceSize, followHeight);
}

Vec2 UiCanvas::size() const {
    const Vec2i screen = engine().options().screen;
    const float s = scaleFactor();
    return {float(screen.x) / s, float(screen.y) / s};
}

void UiCanvas::place() {
    GameObject& o = object();
    const Vec2i screen = engine().options().screen;
    const float s = scaleFactor();
    o.setPosition({float(screen.x) / 2, float(screen.y) / 2, 0});
    o.setRotation(Quat{});
    const Vec3 parentScale = o.parent() ? o.parent()->lossyScale() : Vec3{1, 1, 1};
    auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
    // Dividing cancels the parent's world scale: 2 under a parent of 4 stores 0.5. A zero parent
    // scale leaves the value undivided.
    o.setLocalScale({divide(s, parentScale.x), divide(s, parentScale.y), divide(1, parentScale.z)});
}

UiCanvas* canvasOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (auto* c = o->getComponent<UiCanvas>()) return c;
    return nullptr;
}

float canvasScaleOf(const GameObject& object) {
    if (!object.inScene()) return 1;
    const UiCanvas* c = canvasOf(object);
    return c ? c->scaleFactor() : 1;
}

} // namespace pp
