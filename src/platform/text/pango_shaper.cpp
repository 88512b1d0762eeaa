/*
 * Lays text out with Pango and draws it with cairo into an RGBA image. measure(), rasterize() and
 * lineStarts() each build a fresh layout through Impl::layout(), so equal text and style break
 * into the same lines in all three. They share one font map and context, and count themselves in
 * layouts_ even for an empty text, which returns before Pango is called. rasterize() draws on a
 * cairo surface, whose pixels unpremultiplyArgb32() then converts.
 */
#include "platform/text/pango_shaper.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace pp {

namespace {

// Beyond these, a label is a content mistake; keep the raster within what a texture holds.
constexpr float kMinSize = 1, kMaxSize = 1000;
constexpr int kMaxImageSide = 4096;

template <class T, void (*Free)(T*)> struct GFree {
    void operator()(T* p) const { Free(p); }
};
struct ObjectUnref {
    void operator()(void* p) const { g_object_unref(p); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, ObjectUnref>;
using FontDescPtr =
    std::unique_ptr<PangoFontDescription, GFree<PangoFontDescription, pango_font_description_free>>;
using AttrListPtr = std::unique_ptr<PangoAttrList, GFree<PangoAttrList, pango_attr_list_unref>>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, GFree<cairo_surface_t, cairo_surface_destroy>>;
using CairoPtr = std::unique_ptr<cairo_t, GFree<cairo_t, cairo_destroy>>;

struct LanguageCode {
    const char* game;
    const char* tag;
};
// The game's language codes that are not simply the lower-cased ISO name.
constexpr LanguageCode kGameCodes[] = {
    {"CN", "zh-cn"}, {"JP", "ja"},  {"KR", "ko"}, {"IN", "hi"},
    {"MY", "ms"},    {"PH", "fil"}, {"VN", "vi"}, {"EN", "en"},
};

} // namespace

// Fontconfig keeps its configuration for the whole process, built on Pango's font-loading
// thread; LeakSanitizer counts it as lost at exit. Any program that shapes text links this
// file, so sanitizer builds of the game and its tests get the suppression with it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// The table is matched first and exactly: "JP" gives "ja", while "DE" is not in it and becomes
// "de". A bare "zh" does not say which Chinese script is meant, so it is settled as "zh-cn"; an
// empty code gives "en".
std::string textLanguageTag(std::string_view code) {
    for (const auto& c : kGameCodes)
        if (code == c.game) return c.tag;
    std::string s(code);
    for (char& ch : s)
        ch = char(std::tolower((unsigned char)ch));
    if (s == "zh") return "zh-cn";
    return s.empty() ? "en" : s;
}

// Converts cairo's ARGB32, whose colours are already multiplied by alpha, to plain R, G, B, A
// bytes. Pixels are read as whole 32-bit words in the machine's byte order, so the shifts hold on
// either endianness. With alpha 128 a red of 64 becomes (64*255+64)/128 = 128.
void unpremultiplyArgb32(const std::uint8_t* argb, int width, int height, int stride,
                         ImageRGBA& out) {
    out.width = width;
    out.height = height;
    out.pixels.resize(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // The stride is in bytes and may exceed width*4, so each source row is located by it,
        // while the output rows are packed.
        const auto* row = reinterpret_cast<const std::uint32_t*>(argb + std::size_t(y) * stride);
        std::uint8_t* dst = out.pixels.data() + std::size_t(y) * width * 4;
        for (int x = 0; x < width; ++x, dst += 4) {
            std::uint32_t p = row[x];
            unsigned a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // No colour can be recovered at alpha 0, and the divisions below would be by zero.
            if (a == 0) {
                dst[0] = dst[1] = dst[2] = dst[3] = 0;
                continue;
            }
            // round to nearest; premultiplied channels never exceed alpha, but clamp anyway
            dst[0] = std::uint8_t(std::min(255u, (r * 255 + a / 2) / a));
            dst[1] = std::uint8_t(std::min(255u, (g * 255 + a / 2) / a));
            dst[2] = std::uint8_t(std::min(255u, (b * 255 + a / 2) / a));
            dst[3] = std::uint8_t(a);
        }
    }
}

// Holds one reference to each object and gives it back in the destructor, so it must not be
// copied.
struct PangoTextShaper::Impl {
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;

    Impl() {
        fontMap = pango_cairo_font_map_new();
        context = pango_font_map_create_context(fontMap);
        // grey antialiasing and unhinted metrics: the same layout at any position and scale
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
    }
    ~Impl() {
        g_object_unref(context);
        g_object_unref(fontMap);
    }

    LayoutPtr layout(const std::string& text, const TextStyle& style) {
        LayoutPtr l(pango_layout_new(context));
        // The family string is parsed as a full font description and may itself name a size or
        // weight; the setters below come after it so that the style's values win.
        FontDescPtr desc(pango_font_description_from_string(
            style.family.empty() ? "Noto Sans" : style.family.c_str()));
        // std::clamp would let NaN through, so non-finite sizes become 44 first; 0 becomes 1 and
        // 5000 becomes 1000.
        float size = std::isfinite(style.size) ? std::clamp(style.size, kMinSize, kMaxSize) : 44.f;
        // An absolute size is in device units rather than points, so no screen resolution enters;
        // 44 is passed as 45056.
        pango_font_description_set_absolute_size(desc.get(), double(size) * PANGO_SCALE);
        pango_font_description_set_weight(desc.get(),
                                          style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(l.get(), desc.get());

        AttrListPtr attrs(pango_attr_list_new());
        std::string tag = textLanguageTag(style.language);
        // The list takes over the attribute, which covers the whole text by default. The language
        // guides the font choice: Japanese and Chinese share code points but draw some of them
        // differently.
        pango_attr_list_insert(attrs.get(),
                               pango_attr_language_new(pango_language_from_string(tag.c_str())));
        pango_layout_set_attributes(l.get(), attrs.get());

        if (style.wrapWidth > 0 && std::isfinite(style.wrapWidth)) {
            pango_layout_set_width(
                l.get(), int(std::min(style.wrapWidth, float(kMaxImageSide)) * PANGO_SCALE));
            pango_layout_set_wrap(l.get(), PANGO_WRAP_WORD_CHAR);
        }
        pango_layout_set_alignment(l.get(), style.align == TextAlign::Center  ? PANGO_ALIGN_CENTER
                                            : style.align == TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                                              : PANGO_ALIGN_LEFT);
        // invalid UTF-8 would be refused by Pango: show it with replacement characters
        if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) {
            pango_layout_set_text(l.get(), text.data(), int(text.size()));
        } else {
            gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
            pango_layout_set_text(l.get(), valid, -1);
            g_free(valid);
        }
        return l;
    }

    static TextLayoutInfo info(PangoLayout* l) {
        PangoRectangle logical;
        // Takes the logical box, not the ink: spaces count, and the height follows the font rather
        // than the letters used.
        pango_layout_get_pixel_extents(l, nullptr, &logical);
        return {pango_layout_get_line_count(l),
                {float(logical.width), float(logical.height)},
                pango_layout_get_unknown_glyphs_count(l)};
    }
};

PangoTextShaper::PangoTextShaper() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as unique_ptr needs that to delete it.
PangoTextShaper::~PangoTextShaper() = default;

TextLayoutInfo PangoTextShaper::measure(const std::string& utf8, const TextStyle& style) {
    ++layouts_;
    if (utf8.empty()) return {};
    LayoutPtr l = impl_->layout(utf8, style);
    return Impl::info(l.get());
}

ImageRGBA PangoTextShaper::rasterize(const std::string& utf8, const TextStyle& style,
                                     TextLayoutInfo* infoOut) {
    ++layouts_;
    // Reset first, so an empty text leaves no old values behind. If the surface fails later, the
    // measured info is still handed out with an empty image.
    if (infoOut) *infoOut = {};
    if (utf8.empty()) return {};
    LayoutPtr l = impl_->layout(utf8, style);
    TextLayoutInfo info = Impl::info(l.get());
    if (infoOut) *infoOut = info;

    PangoRectangle logical;
    pango_layout_get_pixel_extents(l.get(), nullptr, &logical);
    // A wrapped image spans the whole wrapping width, so a centred line of 100 in 300 keeps its
    // start at 100; subtracting logical.x would move it to the left edge.
    const bool wrapped = style.wrapWidth > 0 && std::isfinite(style.wrapWidth);
    // wrapped text keeps its lines' alignment inside the wrapping width
    int originX = wrapped ? 0 : logical.x;
    int w =
        wrapped ? int(std::ceil(std::min(style.wrapWidth, float(kMaxImageSide)))) : logical.width;
    int h = logical.height;
    // Cairo gets at least one pixel each way; text beyond the cap is cut off at the right or
    // bottom.
    w = std::clamp(w, 1, kMaxImageSide);
    h = std::clamp(h, 1, kMaxImageSide);

    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
    CairoPtr cr(cairo_create(surface.get()));
    // A non-finite channel counts as full. The alpha passed below is fixed at 1, so the style's
    // colour does not make the text translucent.
    auto channel = [](float v) { return std::isfinite(v) ? std::clamp(double(v), 0.0, 1.0) : 1.0; };
    cairo_set_source_rgba(cr.get(), channel(style.colour.r), channel(style.colour.g),
                          channel(style.colour.b), 1.0);
    // Pango draws from the layout's top-left corner, not the baseline, so this brings the top of
    // the logical box to row 0.
    cairo_move_to(cr.get(), -originX, -logical.y);
    pango_cairo_show_layout(cr.get(), l.get());
    // Cairo requires a flush before the surface's pixels are read directly.
    cairo_surface_flush(surface.get());

    ImageRGBA image;
    unpremultiplyArgb32(cairo_image_surface_get_data(surface.get()), w, h,
                        cairo_image_surface_get_stride(surface.get()), image);
    return image;
}

// Gives the byte index at which each line of the layout starts, for wraps and line breaks alike:
// "ab\ncd" gives 0 and 3. A layout has at least one line, so the loop records the current one
// before asking for the next.
std::vector<int> PangoTextShaper::lineStarts(const std::string& utf8, const TextStyle& style) {
    ++layouts_;
    std::vector<int> out;
    if (utf8.empty()) return out;
    LayoutPtr l = impl_->layout(utf8, style);
    PangoLayoutIter* it = pango_layout_get_iter(l.get());
    do {
        out.push_back(pango_layout_iter_get_line_readonly(it)->start_index);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return out;
}

// Each call builds a shaper with its own font map and context, owned by the caller.
std::unique_ptr<TextShaper> makeTextShaper() {
    return std::make_unique<PangoTextShaper>();
}

} // namespace pp
