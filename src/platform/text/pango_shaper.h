// PangoTextShaper: the desktop TextShaper, on Pango and Cairo with fonts from fontconfig
// (Noto Sans and the Noto face of each script; Noto Color Emoji for emoji).
//
// Each layout is tagged with its language so that fontconfig picks the script's own face
// (Chinese, Japanese and Korean share code points but not glyph forms); Pango breaks Thai
// lines at word boundaries (libthai) and shapes Devanagari (HarfBuzz). Lines wrap at word
// boundaries, and inside a word only when one word is wider than the line.
//
// Ownership: the shaper owns its own font map and context (no shared global font map).
// Not thread-safe: use one shaper from one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text.h"

namespace pp {

class PangoTextShaper final : public TextShaper {
public:
    PangoTextShaper();
    ~PangoTextShaper() override;
    PangoTextShaper(const PangoTextShaper&) = delete;
    PangoTextShaper& operator=(const PangoTextShaper&) = delete;

    TextLayoutInfo measure(const std::string& utf8, const TextStyle& style) override;
    ImageRGBA rasterize(const std::string& utf8, const TextStyle& style,
                        TextLayoutInfo* info = nullptr) override;
    std::uint64_t layouts() const override { return layouts_; }

    /// Byte offsets in `utf8` where each laid-out line starts (tests of line breaking).
    std::vector<int> lineStarts(const std::string& utf8, const TextStyle& style);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint64_t layouts_ = 0;
};

/// The platform's shaper for the interface (Pango on the desktop).
std::unique_ptr<TextShaper> makeTextShaper();

/// The language tag a layout is given for a language code: ISO 639-1 in lower case ("zh",
/// "ja", "th") or the game's own upper-case codes ("CN", "JP", "KR", "IN", "MY", "PH",
/// "VN"...). Chinese is Simplified. Unknown codes pass through in lower case.
std::string textLanguageTag(std::string_view code);

/// Cairo's premultiplied native-endian ARGB32 rows to straight RGBA8.
void unpremultiplyArgb32(const std::uint8_t* argb, int width, int height, int stride,
                         ImageRGBA& out);

} // namespace pp
