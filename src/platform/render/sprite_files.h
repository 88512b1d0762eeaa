// Sprite files without decoding them: an SVG's natural size, a PNG's size from its header,
// the size buckets SVGs are rasterized at, and the content check for gradients that
// SDL_image would draw flat.
//
// Natural sizes are in pixels: an SVG's width and height attributes (unitless or px), else
// its viewBox; a PNG's own size. Nothing here touches SDL.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math/vec.h"

namespace pp {

/// The longest side a sprite may have, in pixels (the largest texture the renderer makes).
inline constexpr int kMaxSpriteSide = 4096;

/// What makes a sprite file unusable before any decoding, "" when nothing does: an SVG
/// without a readable size or cut short (no closing tag), a file that is not a PNG, a
/// side beyond kMaxSpriteSide (a PNG's header is believed: it is never decoded past it).
/// `svg` is chosen by the file's extension.
std::string spriteFormatProblem(std::string_view bytes, bool svg);

/// Natural sizes of the content folder's sprite files, read once per file (SVG and PNG;
/// other formats, unreadable files and files with a spriteFormatProblem answer {0,0}).
class SpriteSizes {
public:
    explicit SpriteSizes(std::filesystem::path contentDir) : dir_(std::move(contentDir)) {}
    Vec2i natural(const std::string& contentPath);

private:
    std::filesystem::path dir_;
    std::unordered_map<std::string, Vec2i> sizes_;
};

/// The natural size of an SVG document, {0,0} when it has none we can read.
Vec2i svgNaturalSize(std::string_view svgText);
/// The size of a PNG file from its header bytes, {0,0} when it is not a PNG.
Vec2i pngSize(std::string_view bytes);

/// The size an SVG of natural size `natural` is rasterized at when drawn at `wanted`
/// pixels: the natural aspect, scaled so that neither side is below the wanted one, with
/// the scale rounded up to a step of 2^(1/4). A sprite that grows or shrinks smoothly
/// (a scale tween) so meets a new bucket only every 19 %, never every frame. Sides are
/// kept within 1..`maxSide`.
Vec2i spriteSizeBucket(Vec2i natural, Vec2 wanted, int maxSide = 4096);

/// Content warnings for an SVG: gradients whose coordinates are unitless fractions of the
/// shape's box (SDL_image draws those flat). Author them with percentages or with
/// gradientUnits="userSpaceOnUse". One message per offending gradient.
std::vector<std::string> svgWarnings(const std::string& svgText);

} // namespace pp
