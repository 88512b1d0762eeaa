// UiSystem: the interface's part of the frame. In frame phase 8 (late work, after the
// components' late() hooks, so after animators) it lays out every active canvas: canvases
// over the screen, rectangles from their anchors, layout groups, looping lists, and the
// text of labels whose text or style changed. draw() paints every active canvas in order
// (hierarchy order, a canvas of higher order on top) through the Renderer; the render
// system calls it after the world (connectInterfaceToRenderer), or drawInterface() does.
//
// Ownership: the system owns the text shaper the labels use (none: labels measure nothing
// and draw nothing, logged once). Textures made for labels belong to the renderer they were
// made with; the system keeps them until their label goes and releases them at the next
// draw. A UiSystem draws with one renderer: call resetDrawingCache() before drawing with
// another one.
//
// Not allowed: drawing from inside a component hook (draw() walks the live tree).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/renderer.h"
#include "platform/text/text.h"

namespace pp {

class UiCanvas;

class UiSystem final : public EngineSystem {
public:
    UiSystem(Engine& engine, std::unique_ptr<TextShaper> shaper);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// Frame phase 8: lays out every active canvas.
    void lateWork() override;
    /// Paints every active canvas.
    void draw(Renderer& renderer);

    TextShaper* textShaper() const { return shaper_.get(); }
    /// The language (ISO 639-1) of labels that do not name their own; "en" by default.
    const std::string& textLanguage() const { return language_; }
    void setTextLanguage(std::string iso) { language_ = std::move(iso); }
    /// Labels rasterize in the late phase when the frame will be drawn anyway (a window),
    /// saving the measuring pass; headless runs measure and rasterize only when drawn.
    bool rastersEveryFrame() const { return rastersEveryFrame_; }
    void setRastersEveryFrame(bool on) { rastersEveryFrame_ = on; }

    // ---- drawing cache (labels) ----
    /// Changes whenever drawing moves to another renderer: textures of an older
    /// generation are not valid any more.
    std::uint64_t rendererGeneration() const { return generation_; }
    /// The pixel scale of the renderer last drawn with (labels rasterize for it).
    float pixelScale() const { return pixelScale_; }
    /// Forgets every texture made so far (before drawing with another renderer).
    void resetDrawingCache();
    /// A texture to release at the next draw, if it is still of the current generation.
    void releaseTexture(TextureId id, std::uint64_t generation);
    /// Logged once per run: labels cannot lay out without a shaper.
    void noteMissingShaper();

    /// Whether the render system draws this interface already (connectInterfaceToRenderer).
    bool connectedToRenderer() const { return connected_; }
    void setConnectedToRenderer() { connected_ = true; }

    /// Active canvases in drawing order (reused storage, valid until the next call).
    const std::vector<UiCanvas*>& canvasesInOrder();

private:
    Engine& engine_;
    std::unique_ptr<TextShaper> shaper_;
    std::string language_ = "en";
    bool rastersEveryFrame_ = false;
    const Renderer* lastRenderer_ = nullptr; // compared only, never used
    float pixelScale_ = 1;
    std::uint64_t generation_ = 1;
    std::vector<TextureId> toRelease_;
    std::vector<UiCanvas*> canvases_;
    std::vector<Vec2> polygon_; // reused by draw(): a steady frame does not allocate
    bool warnedNoShaper_ = false;
    bool connected_ = false;
};

/// Makes the engine's RenderSystem draw the interface after the world (an overlay pass)
/// and answer an interface object's screen bounds with its rectangle. Once per engine;
/// nothing until both systems are there (the UiSystem tries again each frame).
void connectInterfaceToRenderer(Engine& engine);
/// Paints the interface of `engine` (every active canvas) if it has a UiSystem.
void drawInterface(Engine& engine, Renderer& renderer);
/// The interface pass as a callable, for a render system that keeps a list of passes to
/// run after the world.
std::function<void(Renderer&)> interfacePass(Engine& engine);
/// Active canvases of a scene in drawing order, into `out` (cleared first).
void collectCanvases(const Scene& scene, std::vector<UiCanvas*>& out);

} // namespace pp
