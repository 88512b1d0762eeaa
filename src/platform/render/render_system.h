// RenderSystem: the presentation's drawing, in frame phase 9 (headless: only in frames
// where engine.requestRender() was called, on drawNow(), or every frame when asked with
// RenderOptions::everyFrame, as the window does).
//
// Only what changed is drawn: each frame's drawing is recorded as a DisplayList and
// compared with the last one shown. A frame that draws the same commands and uploaded no
// texture is neither drawn nor presented; one that changed draws, presents and asks the
// engine for the next frame soon (what moves tends to keep moving). drawNow(), screenshots
// and frames with engine.requestRender() always draw in full.
//
// Cached layers: while something keeps moving, the commands before the first one that
// changed (the background and what lies behind the moving things) are drawn once into an
// opaque layer, and those after the last one that changed (what lies in front, unclipped)
// into a transparent one; later frames copy the first, draw what moves and blend the
// second over it, until a command in a layer changes or a texture is uploaded. The
// headless renderer draws through the same layers.
//
// Each drawing: clear to the art's background gradient (the main camera's colours), draw
// the world through the main camera (every enabled WorldDrawable on an active object,
// sorted by sorting layer, order in layer, then farther first, then hierarchy order), run
// the overlay passes in the order added (the interface canvases), then the rewarded-video
// overlay and the frame-time overlay (F3).
//
// Ownership: the system owns the Renderer (headless: a software one made on first use),
// its own TextShaper for the overlays, and the sprite size cache. Overlay passes and bounds
// sources are kept for the system's life; they must not outlive what they capture.
// Not allowed: drawing from inside a component hook (a pass walks the live tree).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/display_list.h"
#include "platform/render/overlays.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_files.h"
#include "platform/render/world_draw.h"
#include "platform/text/text.h"

namespace pp {

struct RenderOptions {
    /// Whether a rewarded video plays through by itself. Default: in a window yes; headless
    /// no (the console's `ad reward` / `ad close` end it, so scripted runs stay in control).
    std::optional<bool> playAdVideos;
    /// Headless: draw in every frame as the window does (tests of what a frame draws).
    bool everyFrame = false;
};

class RenderSystem final : public EngineSystem {
public:
    RenderSystem(Engine& engine, RenderOptions options = {});
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void lateWork() override; // the rewarded video advances
    void render() override;   // phase 9

    /// Draws the current state now, outside a frame (headless screenshots).
    void drawNow();
    /// The renderer; headless, a software one is made on first use. nullptr only when SDL
    /// cannot make one (logged once).
    Renderer* renderer();
    /// Draws with `renderer` from now on (the window's). Textures of the previous renderer
    /// are gone: set it before the first frame.
    void setRenderer(std::unique_ptr<Renderer> renderer);
    /// The overlays' shaper (made on first use).
    TextShaper& textShaper();
    SpriteSizes& spriteSizes() { return sprites_; }

    using Pass = std::function<void(Renderer&)>;
    /// A pass drawn after the world, in the order added (the interface canvases).
    void addOverlayPass(Pass pass);

    // ---- the world on screen ----
    Camera* mainCamera() const;
    /// Where an object shows on screen: a bounds source's answer (the interface), else its
    /// world drawables' bounds, else its position (an interface object's position is in
    /// screen pixels; a world object's goes through the main camera). nullopt without either.
    std::optional<ScreenRect> screenBounds(GameObject& object);
    using BoundsSource = std::function<std::optional<ScreenRect>(GameObject&)>;
    void addScreenBoundsSource(BoundsSource source);
    /// Objects whose world drawables cover a screen point, top-most first (the pointer over
    /// sprites where no collider answers).
    std::vector<GameObject*> objectsAt(Vec2 screen);

    // ---- screenshots ----
    /// Saves a PNG of the last drawing, or of the current state drawn now.
    bool saveScreenshot(const std::filesystem::path& file, std::string& error, bool drawFirst);
    /// Drawings drawn and presented so far.
    std::uint64_t drawings() const { return drawings_; }
    /// Frames whose drawing was recorded and found unchanged: nothing drawn or presented.
    std::uint64_t unchangedFrames() const { return unchanged_; }
    /// The next frame draws in full even if nothing changed (the window was resized or
    /// uncovered).
    void invalidate() { list_->forgetKept(); }
    /// Times a cached layer was drawn, and the commands the layers behind and in front of
    /// the moving ones hold (0: none cached now).
    std::uint64_t layerBuilds() const { return layerBuilds_; }
    std::size_t layerCommands() const { return layerValid_ ? layerSplit_ : 0; }
    std::size_t frontCommands() const { return frontValid_ ? frontCount_ : 0; }

    // ---- overlays ----
    AdVideoOverlay& adOverlay() { return ad_; }
    /// True while a rewarded video covers the screen (it takes the pointer then).
    bool adVideoShowing() const;
    /// A press while a video shows goes to the overlay; true when it took it.
    bool adPress(Vec2 screen);
    void toggleFrameStats() { stats_.visible = !stats_.visible; }
    bool frameStatsVisible() const { return stats_.visible; }
    /// The window loop's measure of a frame: its whole length and the time runFrame took
    /// (the render time inside it is measured here).
    void noteLoopTimes(float frameSeconds, float runFrameSeconds);
    float lastRenderSeconds() const { return lastRenderSeconds_; }

private:
    struct Item {
        DrawOrder order;
        std::uint32_t sequence;
        WorldDrawable* drawable;
        GameObject* object;
    };
    /// Records the drawing; draws and presents it unless it is unchanged (or `full`).
    void draw(Renderer& r, bool full);
    void record(DisplayList& r);
    /// Draws commands [from, to) of the recording into a cached layer (made if needed);
    /// false when the renderer has no layers.
    bool buildLayer(Renderer& r, TextureId& layer, bool opaque, std::size_t from, std::size_t to);
    void drawBackground(Renderer& r, Colour top, Colour bottom);
    void collect(const OrthoView& view);

    Engine& engine_;
    RenderOptions options_;
    std::unique_ptr<Renderer> renderer_;
    // every drawing goes through it; a new list for a new renderer, so that the interface
    // and the overlays see a renderer they have not drawn with and let their textures go
    std::unique_ptr<DisplayList> list_ = std::make_unique<DisplayList>();
    std::uint64_t uploadsSeen_ = 0; // the renderer's uploads and rasterizations so far
    std::uint64_t unchanged_ = 0;
    bool lastPresented_ = false; // the last drawing asked for was presented
    TextureId layer_ = 0;        // the cached layer, of renderer_
    std::size_t layerSplit_ = 0; // the commands it holds
    bool layerValid_ = false;
    TextureId front_ = 0;        // the cached layer in front, of renderer_
    std::size_t frontCount_ = 0; // the last commands it holds
    bool frontValid_ = false;
    std::uint64_t layerBuilds_ = 0;
    bool rendererFailed_ = false;
    std::unique_ptr<TextShaper> shaper_;
    SpriteSizes sprites_;
    std::vector<Pass> passes_;
    std::vector<BoundsSource> boundsSources_;
    std::vector<Item> items_;       // reused every drawing
    std::vector<GameObject*> walk_; // reused every drawing
    DrawScratch scratch_;
    TextureId background_ = 0; // the background gradient, of renderer_
    Colour backgroundTop_, backgroundBottom_;
    AdVideoOverlay ad_;
    FrameStatsOverlay stats_;
    std::uint64_t drawings_ = 0;
    float lastRenderSeconds_ = 0;
};

/// The draw order of the top-most enabled world drawable on the object itself (not its
/// children) as seen through `view`, or nothing when it has none (the pointer over
/// colliders: what is drawn on top takes the press).
std::optional<DrawOrder> drawOrderOf(const GameObject& object, const OrthoView& view);

/// Adds the render system to the engine (once; a second call answers the first).
RenderSystem& addRenderSystem(Engine& engine, RenderOptions options = {});
/// The render module's component and record types, and the "materials" asset folder.
void registerRenderTypes(Registry& registry);

} // namespace pp
