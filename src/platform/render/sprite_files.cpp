/*
 * Works out a sprite's natural size from its text or header without decoding it, and uses that to
 * check the format and to choose raster sizes. For an SVG, a small scanner finds a tag, then an
 * attribute inside it, then reads the value as pixels; the string views handed along point into
 * the caller's text, which must stay alive. An empty size means that no usable one was found, and
 * the size cache stores that answer like the others.
 */
#include "platform/render/sprite_files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace pp {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The value of attribute `name` inside one tag's text; false when absent.
bool attribute(std::string_view tag, std::string_view name, std::string_view& value) {
    std::size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string_view::npos) {
        // a whole attribute name: preceded by space, followed by optional space and '='
        bool startOk = pos > 0 && std::isspace((unsigned char)tag[pos - 1]);
        std::size_t i = pos + name.size();
        while (i < tag.size() && std::isspace((unsigned char)tag[i]))
            ++i;
        if (startOk && i < tag.size() && tag[i] == '=') {
            ++i;
            while (i < tag.size() && std::isspace((unsigned char)tag[i]))
                ++i;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                char q = tag[i];
                std::size_t end = tag.find(q, i + 1);
                if (end == std::string_view::npos) return false;
                value = tag.substr(i + 1, end - i - 1);
                return true;
            }
        }
        // Not a whole attribute, such as the "width" inside "stroke-width": the search goes on
        // behind it.
        pos += name.size();
    }
    return false;
}

// The text of the first tag `<name ...>` at or after `from`; empty when none.
std::string_view findTag(std::string_view text, std::string_view name, std::size_t& from) {
    // On success `from` ends just past the tag, so that a caller can continue from there. The
    // character after the name must end it: "svg" does not match "<svgfoo>".
    while (true) {
        std::size_t pos = text.find('<', from);
        if (pos == std::string_view::npos) return {};
        std::size_t nameEnd = pos + 1 + name.size();
        if (text.substr(pos + 1, name.size()) == name && nameEnd < text.size() &&
            (std::isspace((unsigned char)text[nameEnd]) || text[nameEnd] == '>' ||
             text[nameEnd] == '/')) {
            std::size_t end = text.find('>', nameEnd);
            if (end == std::string_view::npos) return {};
            from = end + 1;
            return text.substr(pos, end - pos + 1);
        }
        from = pos + 1;
    }
}

// A length in pixels: a number optionally followed by "px"; other units are not pixels.
bool pixels(std::string_view s, float& out) {
    while (!s.empty() && std::isspace((unsigned char)s.front()))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace((unsigned char)s.back()))
        s.remove_suffix(1);
    if (s.ends_with("px")) s.remove_suffix(2);
    if (s.empty()) return false;
    std::string str(s);
    char* end = nullptr;
    out = std::strtof(str.c_str(), &end);
    // The whole text must be consumed: "120px" gives 120, while "50%" and "10mm" stop early and
    // are refused, as are zero, negative and infinite values.
    return end == str.c_str() + str.size() && std::isfinite(out) && out > 0;
}

} // namespace

Vec2i svgNaturalSize(std::string_view text) {
    std::size_t from = 0;
    std::string_view tag = findTag(text, "svg", from);
    if (tag.empty()) return {};
    float w = 0, h = 0;
    std::string_view ws, hs, vb;
    bool haveW = attribute(tag, "width", ws) && pixels(ws, w);
    bool haveH = attribute(tag, "height", hs) && pixels(hs, h);
    // The viewBox fills in only the side that has no pixel length: width="100%" height="40"
    // viewBox="0 0 120 80" gives 120 x 40. All four numbers must parse, or there is no size.
    if ((!haveW || !haveH) && attribute(tag, "viewBox", vb)) {
        std::string s(vb);
        for (char& c : s)
            if (c == ',') c = ' ';
        float v[4];
        const char* p = s.c_str();
        for (float& x : v) {
            char* end = nullptr;
            x = std::strtof(p, &end);
            if (end == p) return {};
            p = end;
        }
        if (!haveW) w = v[2];
        if (!haveH) h = v[3];
    }
    // Written as negations so that a NaN from the viewBox is refused too.
    if (!(w > 0) || !(h > 0)) return {};
    // far beyond any sprite limit, and still an int
    w = std::min(w, 1e9f);
    h = std::min(h, 1e9f);
    return {std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h)))};
}

Vec2i pngSize(std::string_view b) {
    // 24 bytes cover the signature, the IHDR chunk's length and type, and the width and height at
    // offsets 16 and 20.
    if (b.size() < 24 || std::memcmp(b.data(), kPngSignature, 8) != 0 || b.substr(12, 4) != "IHDR")
        return {};
    auto be32 = [&](std::size_t at) {
        return int((std::uint32_t((unsigned char)b[at]) << 24) |
                   (std::uint32_t((unsigned char)b[at + 1]) << 16) |
                   (std::uint32_t((unsigned char)b[at + 2]) << 8) |
                   std::uint32_t((unsigned char)b[at + 3]));
    };
    int w = be32(16), h = be32(20);
    // A side of 2^31 or more comes out of be32 negative, so it is refused here along with 0.
    if (w <= 0 || h <= 0) return {};
    return {w, h};
}

std::string spriteFormatProblem(std::string_view bytes, bool svg) {
    if (bytes.empty()) return "the file is empty";
    Vec2i size;
    if (svg) {
        size = svgNaturalSize(bytes);
        if (size == Vec2i{})
            return "not an SVG with a size: an <svg> tag with width and height in px, or a "
                   "viewBox, is needed";
        std::size_t from = 0;
        std::string_view tag = findTag(bytes, "svg", from);
        if (!tag.ends_with("/>") && bytes.find("</svg>", from) == std::string_view::npos)
            return "the SVG is cut short: it has no closing </svg>";
    } else {
        // Only the header is examined, so a PNG cut short after it passes this check.
        size = pngSize(bytes);
        if (size == Vec2i{}) return "not a PNG file (no PNG header)";
    }
    if (size.x > kMaxSpriteSide || size.y > kMaxSpriteSide)
        return "the sprite is " + std::to_string(size.x) + " x " + std::to_string(size.y) +
               " px; a side may be at most " + std::to_string(kMaxSpriteSide) + " px";
    return {};
}

// Rounds the needed scale up to a quarter octave, so that nearby sizes share one raster. For a
// natural 100 x 100 and a wanted 150 x 120, the larger ratio is 1.5; log2 times 4 is 2.34, rounded
// up to 3, which gives a scale of 1.68 and a bucket of 169 x 169. Wanting 160 x 160 lands in the
// same bucket.
Vec2i spriteSizeBucket(Vec2i natural, Vec2 wanted, int maxSide) {
    if (natural.x <= 0 || natural.y <= 0) return {1, 1};
    float need = std::max(wanted.x / natural.x, wanted.y / natural.y);
    if (!(need > 0) || !std::isfinite(need)) need = 1;
    // quarter-octave steps; the small epsilon keeps an exact natural size in its own step
    float step = std::ceil(std::log2(need) * 4 - 1e-3f) / 4;
    float scale = std::exp2(step);
    // Limiting the scale by the longer side, rather than cutting each side to maxSide, keeps the
    // proportions.
    float limit = float(maxSide) / float(std::max(natural.x, natural.y));
    scale = std::min(scale, limit);
    return {std::clamp(int(std::ceil(natural.x * scale - 1e-3f)), 1, maxSide),
            std::clamp(int(std::ceil(natural.y * scale - 1e-3f)), 1, maxSide)};
}

std::vector<std::string> svgWarnings(const std::string& svgText) {
    std::vector<std::string> out;
    std::string_view text(svgText);
    for (std::string_view kind : {"linearGradient", "radialGradient"}) {
        std::size_t from = 0;
        std::vector<std::string_view> coords =
            kind == "linearGradient" ? std::vector<std::string_view>{"x1", "y1", "x2", "y2"}
                                     : std::vector<std::string_view>{"cx", "cy", "r", "fx", "fy"};
        for (std::string_view tag = findTag(text, kind, from); !tag.empty();
             tag = findTag(text, kind, from)) {
            std::string_view units;
            // User-space coordinates are plain numbers by definition. Otherwise each coordinate
            // present must contain a percent sign: x2="100%" passes, x2="1" is reported, and an
            // absent one is ignored.
            if (attribute(tag, "gradientUnits", units) && units == "userSpaceOnUse") continue;
            std::string bad;
            for (std::string_view c : coords) {
                std::string_view v;
                if (attribute(tag, c, v) && v.find('%') == std::string_view::npos) {
                    bad += bad.empty() ? "" : ", ";
                    bad += std::string(c) + "=\"" + std::string(v) + "\"";
                }
            }
            if (bad.empty()) continue;
            std::string_view id;
            std::string name = attribute(tag, "id", id) ? " \"" + std::string(id) + "\"" : "";
            out.push_back(
                std::string(kind) + name + " has unitless coordinates (" + bad +
                "), which are drawn flat: use percentages or gradientUnits=\"userSpaceOnUse\"");
        }
    }
    return out;
}

// Reads each path at most once: failures are stored as an empty size too, so a file added or
// changed later is not noticed. The first bytes decide between PNG and SVG, not the extension.
Vec2i SpriteSizes::natural(const std::string& path) {
    if (auto it = sizes_.find(path); it != sizes_.end()) return it->second;
    Vec2i size;
    std::ifstream f(dir_ / path, std::ios::binary);
    if (!path.empty() && f) {
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        bool png = bytes.starts_with("\x89PNG");
        if (spriteFormatProblem(bytes, !png).empty())
            size = png ? pngSize(bytes) : svgNaturalSize(bytes);
    }
    sizes_[path] = size;
    return size;
}

} // namespace pp
