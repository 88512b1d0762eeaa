// SdlRenderer: the one Renderer, on SDL2's renderer and SDL_image. Backend header: only the
// render system, the window loop, tests and benchmarks include it; game code sees
// renderer.h alone.
//
// Every frame is drawn straight onto the output at the output's own resolution: the
// logical screen (callers' coordinates) is fitted onto it, scaled uniformly and centred
// with black bars (ScreenFit), and each point drawn goes through that transform. There is
// no intermediate screen-sized texture.
//   - headless: SDL's software renderer drawing into a target texture, by default of the
//     logical screen's size (scale 1: screenshots are the logical screen, pixel for pixel).
//     setOutputSize() stands in for a window's drawable of another size or density.
//     Needs no display and no SDL_Init (it works under SDL_VIDEODRIVER=dummy or with no
//     video at all).
//   - window: the window's renderer (accelerated with vsync when available, else software)
//     at the window's drawable size (SDL_GetRendererOutputSize: a high-density display gets
//     its full resolution), followed at each beginFrame().
//
// Sprites are decoded and rasterized through SDL_image (SVGs at the output pixels they
// cover, bucketed by spriteSizeBucket: crisper in a large window, cheaper in a small one)
// and cached per file and bucket. At a change of output size the buckets asked for neither
// at the new size nor at the one before are released. A file that cannot be read is
// logged once and answers texture 0 from then on.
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
    bool keepLastFrame = false; // window: read each frame back before presenting it, so
                                // that readFrame() has it (screenshots of the window)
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
    bool drawLayer(TextureId layer) override;
    ImageRGBA readFrame() override;
    const Counters& counters() const override;

    /// True when presenting waits for the display (the window loop paces itself otherwise).
    bool vsync() const;
    /// SDL's name of the backend ("software", "opengl", ...).
    std::string backendName() const;
    /// The output's pixels around the shown screen (the window's drawable, or headless the
    /// output's size).
    ScreenFit windowFit() const;
    /// Output pixels per logical pixel, as fitted at the last beginFrame() or syncOutput().
    float pixelScale() const override;
    /// The output's size in pixels, as last fitted.
    Vec2i outputSize() const;
    /// Fits the screen onto the output again if its size changed (a window resized or moved
    /// to a display of another density); true when it did. beginFrame() calls it; the window
    /// loop may call it on a window event to know that the next frame must be drawn.
    bool syncOutput();
    /// Goes up at each change of output size (a drawing made before it is out of date).
    std::uint64_t outputGeneration() const;
    /// Headless: draws onto an output of `pixels` from the next frame on (a window of that
    /// drawable size or density; screenshots have the shown screen's size). Textures stay.
    /// False in window mode (the window decides) or when SDL cannot make it.
    bool setOutputSize(Vec2i pixels);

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
    static ImageRGBA readShown(Impl& im);
    std::unique_ptr<Impl> impl_;
};

/// Writes an image as PNG. False with `error` set when it cannot.
bool savePng(const ImageRGBA& image, const std::filesystem::path& file, std::string& error);
/// Reads a PNG (or any format SDL_image reads) as straight RGBA; empty image on failure.
ImageRGBA loadImage(const std::filesystem::path& file);

} // namespace pp
