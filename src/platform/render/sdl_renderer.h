// SdlRenderer: the one Renderer, on SDL2's renderer and SDL_image. Backend header: only the
// render system, the window loop, tests and benchmarks include it; game code sees
// renderer.h alone.
//
// Every frame is drawn into a canvas of the logical screen's size, so the window and a
// headless screenshot show the same pixels:
//   - headless: SDL's software renderer on a surface. Needs no display and no SDL_Init
//     (it works under SDL_VIDEODRIVER=dummy or with no video at all).
//   - window: the window's renderer (accelerated with vsync when available, else software)
//     draws into a target texture that endFrame() shows scaled to fit, with black bars.
//
// Sprites are decoded and rasterized through SDL_image (SVGs at the pixel size drawn,
// bucketed by spriteSizeBucket) and cached per file and bucket for the renderer's life.
// A file that cannot be read is logged once and answers texture 0 from then on.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/render/screen_fit.h"

struct SDL_Window;

namespace pp {

struct SdlRendererOptions {
    std::filesystem::path contentDir;            // sprite paths are relative to it
    Vec2i screen{1080, 1920};                    // the logical screen
    std::function<void(const std::string&)> log; // problems with files; may be empty
};

class SdlRenderer final : public Renderer {
public:
    /// Headless drawing into a surface. nullptr (with `error`) only if SDL cannot make one.
    static std::unique_ptr<SdlRenderer> createSoftware(SdlRendererOptions options,
                                                       std::string& error);
    /// Drawing into `window` (owned by the caller, which must outlive the renderer).
    static std::unique_ptr<SdlRenderer>
    createForWindow(SDL_Window* window, SdlRendererOptions options, bool vsync, std::string& error);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    Vec2i screenSize() const override;
    TextureId createTexture(const ImageRGBA& image) override;
    void updateTexture(TextureId id, const ImageRGBA& image) override;
    void releaseTexture(TextureId id) override;
    Vec2i textureSize(TextureId id) const override;
    TextureId spriteTexture(const std::string& contentPath, Vec2i pixelSize) override;
    Vec2i spriteNaturalSize(const std::string& contentPath) override;

    void beginFrame(Colour clear) override;
    void drawQuad(TextureId texture, const Quad& quad, Colour tint) override;
    void fillPolygon(const std::vector<Vec2>& points, Colour colour) override;
    void drawTriangles(const std::vector<Vec2>& positions, const std::vector<Colour>& colours,
                       TextureId texture = 0, const std::vector<Vec2>& uvs = {}) override;
    void setClip(Vec2 min, Vec2 max) override;
    void clearClip() override;
    void endFrame() override;
    TextureId createLayer(bool opaque) override;
    void beginLayer(TextureId layer, Colour clear) override;
    void endLayer() override;
    ImageRGBA readFrame() override;
    const Counters& counters() const override;

    /// True when presenting waits for the display (the window loop paces itself otherwise).
    bool vsync() const;
    /// SDL's name of the backend ("software", "opengl", ...).
    std::string backendName() const;
    /// The window's drawable pixels around the shown screen (window mode; else 1:1).
    ScreenFit windowFit() const;

    // ---- for the benchmark's bare floor ----
    /// A textured draw as it was issued: the texture and its screen bounds (y up).
    struct TexturedDraw {
        TextureId texture = 0;
        Vec2 min, max;
    };
    /// While set, every textured draw is appended to `sink` (nullptr stops).
    void recordTexturedDraws(std::vector<TexturedDraw>* sink);
    /// A texture's pixels, read back through the renderer.
    ImageRGBA readTexture(TextureId id);

private:
    struct Impl;
    explicit SdlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

/// Writes an image as PNG. False with `error` set when it cannot.
bool savePng(const ImageRGBA& image, const std::filesystem::path& file, std::string& error);
/// Reads a PNG (or any format SDL_image reads) as straight RGBA; empty image on failure.
ImageRGBA loadImage(const std::filesystem::path& file);

} // namespace pp
