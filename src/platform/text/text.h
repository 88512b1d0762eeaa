// Text: shaping, layout and rasterization of labels with Pango and Cairo, behind this
// interface so a phone build can swap in the platform's own shaper.
//
// Sizes are in pixels. Layout is cached by the caller (a label lays out again only when
// its text, style or width changes); the `layouts` counter lets benchmarks prove that a
// steady frame does no layout.
#pragma once

#include <cstdint>
#include <string>

#include "platform/math/vec.h"
#include "platform/render/renderer.h"

namespace pp {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    float size = 44; // font size in pixels
    bool bold = false;
    TextAlign align = TextAlign::Left;
    float wrapWidth = -1;        // pixels; <= 0: no wrapping
    std::string language = "en"; // ISO 639-1: picks the script's faces (zh, ja, ko, th, hi...)
    std::string family = "Noto Sans";
    Colour colour; // glyph colour for rasterize (alpha ignored); colour glyphs
                   // such as emoji keep their own colours
    bool operator==(const TextStyle&) const = default;
};

struct TextLayoutInfo {
    int lineCount = 0;
    Vec2 size;             // ink-independent logical size of the laid-out text, pixels
    int unknownGlyphs = 0; // characters no font has a glyph for (drawn as boxes)
};

class TextShaper {
public:
    virtual ~TextShaper() = default;
    /// Lays the text out and answers its lines and size.
    virtual TextLayoutInfo measure(const std::string& utf8, const TextStyle& style) = 0;
    /// Lays out and rasterizes in style.colour (white by default; tint it when drawing) as
    /// straight-alpha RGBA. Colour glyphs (emoji) keep their own colours.
    virtual ImageRGBA rasterize(const std::string& utf8, const TextStyle& style,
                                TextLayoutInfo* info = nullptr) = 0;
    /// Layouts made so far (measure and rasterize both count).
    virtual std::uint64_t layouts() const = 0;
};

} // namespace pp
