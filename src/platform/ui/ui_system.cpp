/*
 * Finds the outermost active canvases of the scene, lays them out in the late phase and later
 * paints their trees through the renderer. Both steps rebuild the same canvas list, so a change of
 * hierarchy or order between them is picked up. Painter walks each tree depth first, carrying
 * opacity and clip rectangle downwards. A generation number ties label textures to the renderer
 * that made them, and releases wait in a queue until the next draw.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/render/render_system.h"
#include "platform/ui/button.h"
#include "platform/ui/fade_group.h"
#include "platform/ui/layout.h"
#include "platform/ui/looping_list.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace pp {

// ============================================================================
// [SECTION] Canvases
// ============================================================================

namespace {
// Depth first, so the list starts out in hierarchy order. An inactive object hides its whole
// branch, while a disabled canvas is merely passed through and canvases below it can still be
// found. A canvas nested in an enabled one is not listed, so its `order` has no say in the sort.
void collectFrom(GameObject& o, std::vector<UiCanvas*>& out) {
    if (!o.activeSelf()) return;
    if (auto* c = o.getComponent<UiCanvas>(); c && c->enabled()) {
        out.push_back(c); // a canvas inside it is part of its tree
        return;
    }
    for (std::size_t i = 0; i < o.madeChildCount(); ++i)
        collectFrom(*o.madeChild(i), out);
}
} // namespace

// The sort compares strictly, so canvases of equal order keep their hierarchy order: orders 1, 0,
// 1 become 0, 1, 1 with the two ones in their former sequence.
void collectCanvases(const Scene& scene, std::vector<UiCanvas*>& out) {
    out.clear();
    for (std::size_t i = 0; i < scene.rootCount(); ++i)
        collectFrom(*scene.root(i), out);
    // a stable insertion sort: a handful of canvases, and std::stable_sort would allocate a
    // buffer every frame
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j]->order < out[j - 1]->order; --j)
            std::swap(out[j], out[j - 1]);
}

UiSystem::UiSystem(Engine& engine, std::unique_ptr<TextShaper> shaper)
    : engine_(engine), shaper_(std::move(shaper)) {}

UiSystem::~UiSystem() = default;

const std::vector<UiCanvas*>& UiSystem::canvasesInOrder() {
    collectCanvases(engine_.scene(), canvases_);
    return canvases_;
}

void UiSystem::lateWork() {
    // Tried again on each late phase until both systems exist, so they may be added to the engine
    // in either order.
    if (!connected_) connectInterfaceToRenderer(engine_);
    for (UiCanvas* c : canvasesInOrder())
        layOutTree(c->object(), rastersEveryFrame_);
}

void UiSystem::noteMissingShaper() {
    if (warnedNoShaper_) return;
    warnedNoShaper_ = true;
    engine_.log().line("interface: no text shaper was given, so text labels show nothing");
}

void UiSystem::resetDrawingCache() {
    // Raising the generation makes later releases of older textures be ignored. The queue is
    // dropped without releasing, since its ids mean nothing to another renderer.
    ++generation_;
    toRelease_.clear();
}

void UiSystem::releaseTexture(TextureId id, std::uint64_t generation) {
    // A zero id means no texture. The release is only queued because no renderer is at hand here;
    // draw() supplies it.
    if (id && generation == generation_) toRelease_.push_back(id);
}

// ============================================================================
// [SECTION] Drawing
// ============================================================================

namespace {

struct Clip {
    bool on = false;
    Vec2 min, max;
};

class Painter {
public:
    Painter(Renderer& r, UiSystem& ui, std::vector<Vec2>& polygon)
        : r_(r), ui_(ui), polygon_(polygon) {}

    // Paints the object's own components first and its children after them, so children cover
    // their parent. Group opacities multiply on the way down: 0.5 inside 0.5 draws at 0.25, and
    // zero skips the whole branch.
    void tree(GameObject& o, float alpha, Clip clip) {
        if (!o.activeSelf()) return;
        if (auto* g = o.getComponent<FadeGroup>(); g && g->enabled()) alpha *= g->groupAlpha;
        if (alpha <= 0) return;
        for (std::size_t i = 0; i < o.componentCount(); ++i) {
            Component* c = o.component(i);
            if (!c->enabled()) continue;
            if (auto* image = dynamic_cast<UiImage*>(c))
                drawImage(*image, alpha);
            else if (auto* label = dynamic_cast<TextLabel*>(c))
                label->drawWith(r_, ui_, alpha);
        }
        if (o.childCount() == 0) return;
        const UiRect* rect = o.getComponent<UiRect>();
        const bool clips = rect && (rect->clipChildren || o.getComponent<LoopingList>());
        if (clips) {
            // The clip is the upright box around the four corners, so a rotated rectangle clips to
            // its larger bounding box. The object's own image was drawn above and is bound only by
            // the inherited clip.
            const auto corners = rect->screenCorners();
            Clip inner{true, corners[0], corners[0]};
            for (const Vec2& p : corners) {
                inner.min = {std::min(inner.min.x, p.x), std::min(inner.min.y, p.y)};
                inner.max = {std::max(inner.max.x, p.x), std::max(inner.max.y, p.y)};
            }
            if (clip.on) {
                // Nested clips intersect: an outer 0..200 and an inner 100..300 leave 100..200, so
                // a child can never show outside an ancestor's clip.
                inner.min = {std::max(inner.min.x, clip.min.x), std::max(inner.min.y, clip.min.y)};
                inner.max = {std::min(inner.max.x, clip.max.x), std::min(inner.max.y, clip.max.y)};
            }
            // nothing to show; an empty clip would also mean "no clipping" to the renderer
            if (inner.max.x <= inner.min.x || inner.max.y <= inner.min.y) return;
            r_.setClip(inner.min, inner.max);
            for (std::size_t i = 0; i < o.childCount(); ++i)
                tree(*o.child(i), alpha, inner);
            // The renderer holds one current clip, so the caller's has to be put back before its
            // remaining children are drawn.
            if (clip.on)
                r_.setClip(clip.min, clip.max);
            else
                r_.clearClip();
            return;
        }
        for (std::size_t i = 0; i < o.childCount(); ++i)
            tree(*o.child(i), alpha, clip);
    }

private:
    void drawImage(UiImage& image, float alpha) {
        GameObject& o = image.object();
        const UiRect* rect = o.getComponent<UiRect>();
        if (!rect) return;
        Colour c = image.colour;
        if (const Button* b = o.getComponent<Button>()) {
            const Colour look = b->lookTint();
            c = {c.r * look.r, c.g * look.g, c.b * look.b, c.a * look.a};
        }
        c.a *= alpha;
        if (c.a <= 0) return;
        Vec2 lo = rect->localMin(), hi = rect->localMax();
        const float scale = canvasScaleOf(o);
        TextureId texture = 0;
        if (!image.sprite.empty()) {
            if (image.keepProportions) {
                // Fits and centres the sprite: a 50 x 50 sprite in a 200 x 100 box gets k = 2,
                // becomes 100 x 100 and moves 50 right. Without a usable natural size it stretches
                // over the box.
                const Vec2i natural = r_.spriteNaturalSize(image.sprite.path);
                if (natural.x > 0 && natural.y > 0) {
                    const Vec2 box = hi - lo;
                    const float k = std::min(box.x / float(natural.x), box.y / float(natural.y));
                    const Vec2 fit{natural.x * k, natural.y * k};
                    lo = lo + (box - fit) / 2;
                    hi = lo + fit;
                }
            }
            // Measured before `fill` cuts the width, so a moving progress bar keeps asking for the
            // same raster size. At least one pixel is requested each way.
            const Vec2i pixels{std::max(1, int(std::lround((hi.x - lo.x) * scale))),
                               std::max(1, int(std::lround((hi.y - lo.y) * scale)))};
            texture = r_.spriteTexture(image.sprite.path, pixels);
            if (!texture) return; // unreadable: the renderer has said so
        }
        const float fill = std::clamp(image.fill, 0.f, 1.f);
        if (fill <= 0) return;
        hi.x = lo.x + (hi.x - lo.x) * fill;
        Quad q;
        q.corners = {o.localToWorld(Vec3(lo.x, lo.y)).xy(), o.localToWorld(Vec3(hi.x, lo.y)).xy(),
                     o.localToWorld(Vec3(hi.x, hi.y)).xy(), o.localToWorld(Vec3(lo.x, hi.y)).xy()};
        // Cutting the quad and its texture range by the same fraction crops the sprite instead of
        // squeezing it: 0.25 of 200 units shows the left quarter in 50 units.
        q.uvMax = {fill, 1};
        if (texture)
            r_.drawQuad(texture, q, c);
        else {
            polygon_.assign(q.corners.begin(), q.corners.end());
            r_.fillPolygon(polygon_, c);
        }
    }

    Renderer& r_;
    UiSystem& ui_;
    std::vector<Vec2>& polygon_;
};

} // namespace

void UiSystem::draw(Renderer& renderer) {
    // Must precede the release loop, so ids made with the previous renderer never reach this one.
    // The test compares addresses; a new renderer living at the old address needs an explicit
    // resetDrawingCache().
    if (lastRenderer_ != &renderer) {
        if (lastRenderer_) resetDrawingCache();
        lastRenderer_ = &renderer;
    }
    // Updated before painting, so labels drawn in this pass read the scale of this renderer.
    pixelScale_ = renderer.pixelScale();
    for (TextureId id : toRelease_)
        renderer.releaseTexture(id);
    toRelease_.clear();
    Painter painter(renderer, *this, polygon_);
    for (UiCanvas* c : canvasesInOrder())
        painter.tree(c->object(), 1, {});
}

namespace {
// An interface object's rectangle on screen, pixels.
std::optional<ScreenRect> interfaceBounds(GameObject& o) {
    // An empty result means the object has no interface rectangle to report: it is outside a scene
    // or canvas, or lacks a UiRect.
    if (!o.inScene() || !canvasOf(o)) return std::nullopt;
    const UiRect* rect = o.getComponent<UiRect>();
    if (!rect) return std::nullopt;
    const auto corners = rect->screenCorners();
    ScreenRect r{corners[0], corners[0]};
    for (const Vec2& p : corners) {
        r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
        r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
    }
    return r;
}
} // namespace

void connectInterfaceToRenderer(Engine& engine) {
    UiSystem* ui = engine.system<UiSystem>();
    RenderSystem* render = engine.system<RenderSystem>();
    // The flag keeps the pass and the bounds source from being registered twice, which would paint
    // the interface twice a frame.
    if (!ui || !render || ui->connectedToRenderer()) return;
    ui->setConnectedToRenderer();
    render->addOverlayPass(interfacePass(engine));
    render->addScreenBoundsSource(interfaceBounds);
}

void drawInterface(Engine& engine, Renderer& renderer) {
    if (UiSystem* ui = engine.system<UiSystem>()) ui->draw(renderer);
}

std::function<void(Renderer&)> interfacePass(Engine& engine) {
    // The engine is captured by reference and must outlive the callable. The UiSystem is looked up
    // on each call, so the pass may be made before that system exists and does nothing until then.
    return [&engine](Renderer& r) { drawInterface(engine, r); };
}

} // namespace pp
