// Renderer: the drawing boundary. The render system (frame phase 9) draws the world
// (sprites, lines, particles, meshes, sorted) and then the interface canvas on top, both
// through this interface, whose one implementation draws with SDL2's renderer — in the
// window, or headless into a software surface for screenshots.
//
// Coordinates: screen pixels of the logical phone screen, origin bottom-left, y up; the
// renderer maps them onto its output (see pixelScale).
// Images are straight-alpha RGBA8. Textures belong to the renderer; a TextureId stays
// valid until released or the renderer is destroyed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/vec.h"

namespace pp {

/// A straight-alpha RGBA8 image, rows from the top.
struct ImageRGBA {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4
};

using TextureId = std::uint32_t; // 0 = none

/// A textured quad: four corners in screen pixels (bottom-left, bottom-right, top-right,
/// top-left of the image) and the part of the texture they show.
struct Quad {
    std::array<Vec2, 4> corners;
    Vec2 uvMin{0, 0}, uvMax{1, 1}; // texture coordinates, (0,0) = top-left of the image
};

class Renderer {
public:
    virtual ~Renderer() = default;

    /// The logical screen in pixels.
    virtual Vec2i screenSize() const = 0;
    /// Output pixels per logical pixel: a window larger than the logical screen, or of a
    /// higher density, shows more than one. Text and sprites are rasterized at it.
    virtual float pixelScale() const { return 1; }

    // ---- textures ----
    virtual TextureId createTexture(const ImageRGBA& image) = 0;
    virtual void updateTexture(TextureId id, const ImageRGBA& image) = 0;
    virtual void releaseTexture(TextureId id) = 0;
    virtual Vec2i textureSize(TextureId id) const = 0;
    /// The texture of a sprite file drawn over `pixelSize` logical pixels (an SVG rasterized
    /// for the output pixels those cover, PNG as it is), cached per file and size: never
    /// rasterized per frame. 0 when the file cannot be read.
    virtual TextureId spriteTexture(const std::string& contentPath, Vec2i pixelSize) = 0;
    /// Natural size of a sprite file in pixels (an SVG's view box), {0,0} when unreadable.
    virtual Vec2i spriteNaturalSize(const std::string& contentPath) = 0;

    // ---- drawing (between beginFrame and endFrame) ----
    virtual void beginFrame(Colour clear) = 0;
    virtual void drawQuad(TextureId texture, const Quad& quad, Colour tint) = 0;
    /// A filled convex polygon (or triangle fan) in one colour.
    virtual void fillPolygon(const std::vector<Vec2>& points, Colour colour) = 0;
    /// Triangles with a colour per vertex (lines with gradients, meshes, particles).
    virtual void drawTriangles(const std::vector<Vec2>& positions,
                               const std::vector<Colour>& colours, TextureId texture = 0,
                               const std::vector<Vec2>& uvs = {}) = 0;
    /// Clipping to a screen rectangle (scroll lists); an empty rect turns clipping off.
    virtual void setClip(Vec2 min, Vec2 max) = 0;
    virtual void clearClip() = 0;
    virtual void endFrame() = 0;

    // ---- cached layers (the render system keeps the unchanged part of a frame in one) ----
    /// A layer of the output's size that drawing can go into, shown with drawLayer()
    /// (released with releaseTexture): opaque (copied without blending), or
    /// transparent (drawn over what is below as its commands would have been). 0 when the
    /// renderer has none: then nothing is cached.
    virtual TextureId createLayer(bool /*opaque*/) { return 0; }
    /// Between beginFrame and endFrame: drawing goes into `layer`, cleared to `clear`
    /// (a transparent layer: to nothing), until endLayer().
    virtual void beginLayer(TextureId /*layer*/, Colour /*clear*/) {}
    /// Drawing goes to the frame again, with no clipping.
    virtual void endLayer() {}
    /// Shows a layer over the whole screen, pixel for pixel (no clipping). False when it
    /// cannot (the output changed size since it was drawn): draw its commands instead.
    virtual bool drawLayer(TextureId /*layer*/) { return false; }

    /// The last finished frame as an image (screenshots): the shown screen at the output's
    /// resolution, without bars (headless by default the logical screen, 1:1).
    virtual ImageRGBA readFrame() = 0;

    // ---- counters for benchmarks and the frame-time overlay ----
    struct Counters {
        std::uint64_t rasterizations = 0; // sprite files rasterized
        std::uint64_t textureUploads = 0;
        std::uint64_t drawCalls = 0;
    };
    virtual const Counters& counters() const = 0;
};

} // namespace pp
