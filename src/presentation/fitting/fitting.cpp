/*
 * Fits interface and scene objects to the screen and turns presses and keys into small object
 * changes. The fitting code runs once per component, from created() or started(), and works from
 * the engine's screen options or the rectangles' current sizes, so it does not follow a later
 * change of either. A missing reference leads to a log line or to nothing being done.
 */
#include "presentation/fitting/fitting.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_canvas.h"

namespace pp {

// Exact sizes win over the aspect test: 640 x 960 has a ratio of 0.67 and would get 0.6 without
// its table row, but gets 0.4. 1536 x 2048 has 0.75 and counts as a tablet with 0.3. A height of 0
// skips the division and gets 0.6.
float MapScaler::scaleFor(int w, int h, bool* tablet) {
    if (tablet) *tablet = false;
    struct Exact {
        int w, h;
        float s;
    };
    static constexpr Exact kExact[] = {{640, 960, 0.4f},  {640, 920, 0.4f},   {750, 1334, 0.5f},
                                       {640, 1136, 0.5f}, {1242, 2208, 0.5f}, {1080, 1920, 0.5f}};
    for (const auto& e : kExact)
        if (e.w == w && e.h == h) return e.s;
    if (h > 0 && float(w) / float(h) > 0.7f) {
        if (tablet) *tablet = true;
        return 0.3f;
    }
    return 0.6f;
}

void MapScaler::created() {
    const Vec2i screen = engine().options().screen;
    bool tablet = false;
    scaleSet = scaleFor(screen.x, screen.y, &tablet);
    if (tablet) engine().log().debug("tablet");
    object().setLocalScale({scaleSet, scaleSet, scaleSet});
}

void LayoutSetUp::started() {
    if (!canvas || !top || !bottom || !middle) {
        engine().log().line("LayoutSetUp \"" + object().path() +
                            "\": canvas, top, bottom and middle are all needed");
        return;
    }
    const float topH = top->rectSize().y, bottomH = bottom->rectSize().y;
    // A centred pivot sits half a height from the bar's edge: a top bar 200 high moves to -100.
    top->setAnchoredPosition({0, -topH * 0.5f});
    bottom->setAnchoredPosition({0, bottomH * 0.5f});
    middle->setAnchoredPosition({0, bottomH});
    const Vec2 whole = canvas->rectSize();
    const int W = int(std::trunc(whole.x));
    // A panel 1920 high with bars of 200 and 150 leaves 1570; fractions are dropped.
    const int H = int(std::trunc(whole.y - topH - bottomH));
    if (config) {
        config->width = W;
        config->height = H;
    } else {
        middle->setRectSize({float(W), float(H)});
    }
    // the seam for content placed in the middle area (a swiped card's resting place)
    GameObject& m = middle->object();
    for (std::size_t i = 0; i < m.componentCount(); ++i)
        if (auto* f = dynamic_cast<MiddleAreaFollower*>(m.component(i)))
            f->middlePlaced(m.localPosition(), m.position());
}

void SafeArea::started() {
    auto* rect = object().getComponent<UiRect>();
    if (!rect) {
        engine().log().line("SafeArea \"" + object().path() + "\" has no UiRect");
        return;
    }
    const Vec2i screen = engine().options().screen, insets = engine().options().safeArea;
    // Taking the extremes of the corners works for a rotated element too.
    float low = rect->screenCorners()[0].y, high = low;
    for (const Vec2& c : rect->screenCorners()) {
        low = std::min(low, c.y);
        high = std::max(high, c.y);
    }
    // screen pixels the element must move up (bottom edge) or down (top edge, negative)
    const float needed = edge == ScreenEdge::Top ? std::min(0.f, float(screen.y - insets.x) - high)
                                                 : std::max(0.f, float(insets.y) - low);
    // On a screen 2000 pixels high with a top inset of 100, an upper edge at 1950 gives 1900 -
    // 1950 = -50; at canvas scale 0.5 that is -100 units, and moved becomes 100.
    if (needed == 0) return;
    const float units = needed / canvasScaleOf(object());
    const Vec2 at = rect->anchoredPosition();
    rect->setAnchoredPosition({at.x, at.y + units});
    moved = std::abs(units);
}

void CheckTouch::colliderPressed(const PointerEvent&) {
    if (tutorial && tutorial->activeSelf()) tutorial->setActive(false);
}

void ClickButton::frame() {
    const Input& input = engine().input();
    auto clickChild = [this](std::size_t i) {
        if (i >= object().childCount()) return;
        if (auto* b = object().child(i)->getComponent<Button>()) b->click();
    };
    if (input.keyPressed(Key::A)) clickChild(0);
    if (input.keyPressed(Key::B)) clickChild(1);
}

} // namespace pp
