/*
 * Turns the scene into a recorded list of draw commands and replays to the renderer just what a
 * comparison with the last shown list calls for. render(), drawNow() and saveScreenshot() all end
 * in draw(), which has record() fill the list with background, sorted world, passes and overlays,
 * then decides between skipping, cached layers and plain replay. collect() supplies the sorted
 * world both to recording and to picking with objectsAt(). The background and layer textures
 * belong to the current renderer, so setRenderer() resets them together with the list.
 */
#include "platform/render/render_system.h"

#include <algorithm>
#include <cstring>

#include "platform/anim/particle_emitter.h"
#include "platform/render/line_strip.h"
#include "platform/render/sdl_renderer.h"
#include "platform/render/shape_mesh.h"
#include "platform/render/sprite_view.h"
#include "platform/services/services.h"
#include "platform/text/pango_shaper.h"

namespace pp {

namespace {

// The art's background when no camera names its own.
constexpr Colour kTop = Colour::rgba8(0x6C, 0x5C, 0xE7), kBottom = Colour::rgba8(0xA2, 0x9B, 0xFE);
// A layer pays for itself from a few commands on (the background alone is one copy).
constexpr std::size_t kLeastLayered = 2;

// True when a is painted earlier and so ends up beneath b. With equal layer and order, depth 5 is
// painted before depth 2; the sequence numbers settle full ties.
bool before(const DrawOrder& a, std::uint32_t sa, const DrawOrder& b, std::uint32_t sb) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth; // farther first
    return sa < sb;
}

// Interface objects are placed in screen pixels; their canvas is the UI engineer's, found
// by type name so that this module does not depend on the interface's headers.
bool inInterface(const GameObject& o) {
    // The walk starts at the object itself and climbs to the root, so a plain child under a canvas
    // also counts as interface.
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->getComponentByName("UiRect") || p->getComponentByName("UiCanvas")) return true;
    return false;
}

} // namespace

RenderSystem::RenderSystem(Engine& engine, RenderOptions options)
    : engine_(engine), options_(options), sprites_(engine.options().contentDir) {
    ad_.setPlays(options_.playAdVideos.value_or(!engine.options().headless));
}

RenderSystem::~RenderSystem() {
    // overlay textures belong to the renderer: let them go first
    ad_.forget();
    stats_.forget();
}

Renderer* RenderSystem::renderer() {
    // A failure is remembered, so later calls return null at once instead of trying and logging
    // again.
    if (!renderer_ && !rendererFailed_) {
        SdlRendererOptions o;
        o.contentDir = engine_.options().contentDir;
        o.screen = engine_.options().screen;
        o.log = [this](const std::string& line) { engine_.log().line(line); };
        std::string error;
        renderer_ = SdlRenderer::createSoftware(std::move(o), error);
        list_->attach(renderer_.get());
        if (!renderer_) {
            rendererFailed_ = true;
            engine_.log().line("render: " + error + "; nothing is drawn");
        }
    }
    return renderer_.get();
}

void RenderSystem::setRenderer(std::unique_ptr<Renderer> renderer) {
    if (renderer_ && renderer)
        engine_.log().line("render: the renderer changed; textures made before are gone");
    // The overlays let go of their textures while the old renderer still exists; the assignment to
    // renderer_ below destroys it.
    ad_.forget();
    stats_.forget();
    // Texture ids mean nothing to another renderer, so they are zeroed here and made again on
    // demand.
    background_ = 0;
    layer_ = front_ = 0;
    layerValid_ = frontValid_ = false;
    renderer_ = std::move(renderer);
    // Passing null counts as a failure too: renderer() will then not make a software one in its
    // place.
    rendererFailed_ = !renderer_;
    // made before the old one goes, so that its address is new
    auto list = std::make_unique<DisplayList>();
    list_ = std::move(list);
    list_->attach(renderer_.get());
    uploadsSeen_ = 0;
}

TextShaper& RenderSystem::textShaper() {
    if (!shaper_) shaper_ = makeTextShaper();
    return *shaper_;
}

void RenderSystem::addOverlayPass(Pass pass) {
    // An empty function is dropped here because calling one during a drawing would throw.
    if (pass) passes_.push_back(std::move(pass));
}
void RenderSystem::addScreenBoundsSource(BoundsSource source) {
    if (source) boundsSources_.push_back(std::move(source));
}

Camera* RenderSystem::mainCamera() const {
    return Camera::findMain(engine_.scene());
}

// Fills items_ in paint order, back to front. The pointers are good just until the tree changes,
// so callers collect afresh before using them.
void RenderSystem::collect(const OrthoView& view) {
    items_.clear();
    walk_.clear();
    const Scene& scene = engine_.scene();
    // Roots go on the stack in reverse so that the first is popped first. With children pushed the
    // same way, a root A with children B and C is visited as A, B, C.
    for (std::size_t i = scene.rootCount(); i-- > 0;)
        walk_.push_back(scene.root(i));
    std::uint32_t sequence = 0;
    // depth-first in hierarchy order, active objects only
    while (!walk_.empty()) {
        GameObject* o = walk_.back();
        walk_.pop_back();
        // Skipping an object also skips its whole subtree, since children are pushed further down;
        // that is why testing activeSelf() is enough.
        if (!o->activeSelf() || o->destroyRequested()) continue;
        for (std::size_t c = 0; c < o->componentCount(); ++c) {
            Component* comp = o->component(c);
            if (!comp->enabled()) continue;
            if (auto* d = dynamic_cast<WorldDrawable*>(comp))
                items_.push_back({d->drawOrder(view), sequence++, d, o});
        }
        for (std::size_t k = o->madeChildCount(); k-- > 0;)
            walk_.push_back(o->madeChild(k));
    }
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return before(a.order, a.sequence, b.order, b.sequence);
    });
}

// Records first, then compares, and touches the output only if something differs or `full` is set.
// A full drawing bypasses the cached layers.
void RenderSystem::draw(Renderer& r, bool full) {
    const auto start = std::chrono::steady_clock::now();
    DisplayList& list = *list_;
    record(list);
    // a texture changed in place (a label's text) draws new pixels under the same commands
    const Renderer::Counters& counters = r.counters();
    // Read after record(), because recording may itself rasterize a sprite or upload a label's
    // texture.
    const std::uint64_t uploads = counters.textureUploads + counters.rasterizations;
    const bool uploaded = uploads != uploadsSeen_;
    uploadsSeen_ = uploads;
    // With 40 commands of which only number 12 changed, first is 12 and the tail 27: the back
    // layer can hold 0 to 11, the front layer 13 to 39, and just one command is replayed.
    const std::size_t n = list.size(), first = list.firstDifference();
    const bool same = !uploaded && list.sameAsKept(first);
    // Layers are built only when the previous drawing was presented too, so a single isolated
    // change does not pay for them.
    const bool moving = lastPresented_;
    lastPresented_ = !same || full;
    if (same && !full) {
        ++unchanged_;
        lastRenderSeconds_ =
            std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
        return;
    }
    const std::size_t tail = list.matchingTail(first);
    // The back layer holds commands 0 up to layerSplit_. With a split of 5, a first change at 7
    // keeps it and one at 3 drops it.
    layerValid_ = layerValid_ && !uploaded && first >= layerSplit_;
    // The front layer is drawn without clipping, so it cannot stand in for commands that begin
    // under a clip. The tail test comes first so that n - frontCount_ cannot wrap below zero.
    frontValid_ =
        frontValid_ && !uploaded && tail >= frontCount_ && !list.clippedAt(n - frontCount_);
    r.beginFrame(list.clearColour());
    std::size_t fromLayer = 0, toFront = 0; // commands drawn from the layers
    if (!full) {
        // what keeps moving leaves the parts behind and in front of it to layers drawn once
        const bool build = moving && !uploaded;
        // A layer that is still valid is kept at its old split even when more commands now match;
        // the extra ones are simply replayed.
        if (!layerValid_ && build && first >= kLeastLayered && first < n &&
            buildLayer(r, layer_, true, 0, first)) {
            layerSplit_ = first;
            layerValid_ = true;
        }
        if (!frontValid_ && build && tail >= kLeastLayered && !list.clippedAt(n - tail) &&
            buildLayer(r, front_, false, n - tail, n)) {
            frontCount_ = tail;
            frontValid_ = true;
        }
        if (layerValid_) fromLayer = layerSplit_;
        // The front layer is used only if it starts at or after the end of the back one; otherwise
        // commands would be drawn twice.
        if (frontValid_ && n - frontCount_ >= fromLayer) toFront = frontCount_;
    }
    // a layer the renderer cannot show (its output changed size) is drawn as commands
    if (fromLayer > 0) {
        // Showing the layer skips its commands, including any clip they set, so the clip in force
        // at fromLayer is put back before the replay goes on.
        if (r.drawLayer(layer_))
            list.restoreClip(r, fromLayer);
        else
            list.replay(r, 0, fromLayer), layerValid_ = false;
    }
    list.replay(r, fromLayer, n - toFront);
    if (toFront > 0) {
        // The replayed middle may end with a clip set, which must not cut the front layer.
        r.clearClip();
        if (!r.drawLayer(front_)) {
            list.restoreClip(r, n - toFront);
            list.replay(r, n - toFront, n);
            frontValid_ = false;
        }
    }
    r.endFrame();
    // Only a presented recording becomes the basis of the next comparison; the early return above
    // leaves the kept one in place.
    list.keep();
    ++drawings_;
    engine_.wantNextFrame();
    lastRenderSeconds_ =
        std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

// Must run between the renderer's beginFrame and endFrame. The texture is kept in `layer`, so a
// rebuild draws into the same one.
bool RenderSystem::buildLayer(Renderer& r, TextureId& layer, bool opaque, std::size_t from,
                              std::size_t to) {
    if (!layer) layer = r.createLayer(opaque); // the renderer sizes it to its output
    if (!layer) return false;
    r.beginLayer(layer, list_->clearColour());
    list_->replay(r, from, to);
    r.endLayer();
    ++layerBuilds_;
    return true;
}

// The order of calls is the paint order. Without a main camera the world is left out, but the
// background, passes and overlays are still recorded.
void RenderSystem::record(DisplayList& r) {
    Camera* camera = mainCamera();
    const Colour top = camera ? camera->backgroundTop : kTop,
                 bottom = camera ? camera->backgroundBottom : kBottom;
    r.beginFrame(bottom);
    drawBackground(r, top, bottom);

    if (camera) {
        WorldView view{r, sprites_, camera->view(), scratch_};
        collect(view.camera);
        for (const Item& it : items_)
            it.drawable->draw(view);
    }
    for (auto& pass : passes_)
        pass(r);
    if (adVideoShowing()) ad_.draw(r, textShaper(), *engine_.services().desktopAds());
    if (stats_.visible) stats_.draw(r, textShaper(), engine_.scene().objectCount());
    // Closes the recording; nothing is presented until draw() ends the renderer's own frame.
    r.endFrame();
}

void RenderSystem::drawBackground(Renderer& r, Colour top, Colour bottom) {
    // one opaque screen-sized image, copied 1:1: far cheaper than shading the screen's
    // triangles each frame, and made again only when the colours change
    const Vec2i s = r.screenSize();
    // A changed screen size also forces a new image, as the 1:1 copy depends on it.
    if (!background_ || r.textureSize(background_) != s || top != backgroundTop_ ||
        bottom != backgroundBottom_) {
        ImageRGBA image{s.x, s.y, std::vector<std::uint8_t>(std::size_t(s.x) * s.y * 4)};
        // Clamps and rounds to the nearest byte: 0.5 becomes 128, and values above 1 stay at 255
        // instead of wrapping.
        auto ch = [](float v) { return std::uint8_t(std::clamp(v, 0.f, 1.f) * 255 + 0.5f); };
        for (int y = 0; y < s.y; ++y) {
            // Sampled at the row's centre, row 0 being the top: for 100 rows t runs from 0.005 to
            // 0.995.
            float t = (y + 0.5f) / s.y;
            const std::uint8_t px[4] = {ch(top.r + (bottom.r - top.r) * t),
                                        ch(top.g + (bottom.g - top.g) * t),
                                        ch(top.b + (bottom.b - top.b) * t), 255};
            std::uint8_t* row = image.pixels.data() + std::size_t(y) * s.x * 4;
            for (int x = 0; x < s.x; ++x)
                std::memcpy(row + x * 4, px, 4);
        }
        if (background_) r.releaseTexture(background_);
        background_ = r.createTexture(image);
        backgroundTop_ = top;
        backgroundBottom_ = bottom;
    }
    Quad q;
    q.corners = {Vec2{0, 0}, Vec2{float(s.x), 0}, Vec2{float(s.x), float(s.y)},
                 Vec2{0, float(s.y)}};
    r.drawQuad(background_, q, {1, 1, 1, 1});
}

void RenderSystem::lateWork() {
    if (auto* ads = engine_.services().desktopAds())
        ad_.advance(*ads, engine_.clock().realDeltaTime());
    // Tested after advance(), so a video that ended there asks for no further frame.
    if (adVideoShowing()) engine_.wantNextFrame(); // its countdown runs in real time
}

void RenderSystem::render() {
    // Returning before renderer() means a headless run that never asks for a drawing never creates
    // one.
    if (engine_.options().headless && !options_.everyFrame && !engine_.renderRequested()) return;
    // a render asked for (a screenshot's frame) draws in full; others only what changed
    if (Renderer* r = renderer()) draw(*r, engine_.renderRequested());
}

void RenderSystem::drawNow() {
    if (Renderer* r = renderer()) draw(*r, true);
}

std::optional<ScreenRect> RenderSystem::screenBounds(GameObject& o) {
    // Sources are asked in the order added, and the first answer wins.
    for (auto& source : boundsSources_)
        if (auto r = source(o)) return r;
    Camera* camera = mainCamera();
    if (camera && !inInterface(o)) {
        OrthoView view = camera->view();
        std::optional<ScreenRect> out;
        for (std::size_t c = 0; c < o.componentCount(); ++c) {
            auto* d = dynamic_cast<WorldDrawable*>(o.component(c));
            ScreenRect r;
            if (!d || !d->screenBounds(view, sprites_, r)) continue;
            // The first rectangle seeds the union, so the origin is not pulled in. Bounds
            // (0,0)-(10,10) and (5,5)-(20,8) give (0,0)-(20,10).
            if (!out) out = r;
            out->min = {std::min(out->min.x, r.min.x), std::min(out->min.y, r.min.y)};
            out->max = {std::max(out->max.x, r.max.x), std::max(out->max.y, r.max.y)};
        }
        if (out) return out;
        // With no drawable bounds, the object's projected position is returned as a rectangle of
        // zero size.
        Vec2 p = view.worldToScreen(o.position()).xy();
        return ScreenRect{p, p};
    }
    if (inInterface(o)) {
        Vec2 p = o.position().xy();
        return ScreenRect{p, p};
    }
    return std::nullopt;
}

std::vector<GameObject*> RenderSystem::objectsAt(Vec2 screen) {
    std::vector<GameObject*> out;
    Camera* camera = mainCamera();
    if (!camera) return out;
    OrthoView view = camera->view();
    // This refills items_, which record() iterates while drawing, so it must not be called from a
    // drawable's draw().
    collect(view);
    // Reverse paint order puts the top-most first; an object with several hit drawables is listed
    // once, at its top-most one.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->drawable->hitTest(view, sprites_, screen) &&
            std::find(out.begin(), out.end(), it->object) == out.end())
            out.push_back(it->object);
    return out;
}

bool RenderSystem::saveScreenshot(const std::filesystem::path& file, std::string& error,
                                  bool drawFirst) {
    Renderer* r = renderer();
    if (!r) {
        error = "there is no renderer (see the log)";
        return false;
    }
    // Before the first drawing there is no finished frame to read, so one is made even if
    // drawFirst is false.
    if (drawFirst || drawings_ == 0) draw(*r, true);
    return savePng(r->readFrame(), file, error);
}

bool RenderSystem::adVideoShowing() const {
    auto* ads = engine_.services().desktopAds();
    return ads && ads->showingPlacement().has_value();
}

bool RenderSystem::adPress(Vec2 screen) {
    auto* ads = engine_.services().desktopAds();
    return ads && ad_.press(*ads, screen, engine_.options().screen);
}

void RenderSystem::noteLoopTimes(float frameSeconds, float runFrameSeconds) {
    // Update time is what remains of runFrame: 10 ms with 4 ms of rendering gives 6 ms. The last
    // render time may stem from an earlier frame, hence the floor at 0.
    stats_.note(
        {frameSeconds, std::max(0.f, runFrameSeconds - lastRenderSeconds_), lastRenderSeconds_});
}

std::optional<DrawOrder> drawOrderOf(const GameObject& object, const OrthoView& view) {
    std::optional<DrawOrder> top;
    for (std::size_t c = 0; c < object.componentCount(); ++c) {
        const Component* comp = object.component(c);
        if (!comp->enabled()) continue;
        const auto* d = dynamic_cast<const WorldDrawable*>(comp);
        if (!d) continue;
        const DrawOrder o = d->drawOrder(view);
        // later components of one object draw later on a tie
        if (!top || !before(o, 1, *top, 0)) top = o;
    }
    return top;
}

RenderSystem& addRenderSystem(Engine& engine, RenderOptions options) {
    // The options of a repeated call are ignored.
    if (auto* existing = engine.system<RenderSystem>()) return *existing;
    auto system = std::make_unique<RenderSystem>(engine, options);
    // Taken before the move; the engine then owns the same object, so the reference stays valid.
    RenderSystem& ref = *system;
    engine.addSystem(std::move(system));
    return ref;
}

void registerRenderTypes(Registry& registry) {
    registry.add<Camera>();
    registry.add<SpriteView>();
    registry.add<LineStrip>();
    registry.add<ShapeMesh>();
    registry.add<ParticleEmitter>();
    registry.add<ParticleBurst>();
    registry.add<Material>();
    registry.addAssetFolder("materials", "Material");
}

} // namespace pp
