// The renderer on SDL2. Index (search for the banners):
//   [SECTION] Helpers        colour and pixel conversions, geometry for SDL_RenderGeometry
//   [SECTION] Set-up         the output the logical screen is drawn onto; software or window
//   [SECTION] Textures       creation, updates, sprite files rasterized per size step
//   [SECTION] Drawing        quads, polygons, triangles, clipping, presenting the frame
//   [SECTION] Reading back   screenshots, counters, benchmark hooks
#include "platform/render/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "platform/render/sprite_files.h"

namespace pp {

// ============================================================================
// [SECTION] Helpers
// ============================================================================

namespace {

struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Uint8 channel(float v) {
    return Uint8(std::clamp(std::lround(v * 255.f), 0l, 255l));
}
SDL_Color sdlColour(Colour c) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

bool hasExtension(const std::string& path, std::string_view want) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext)
        c = char(std::tolower((unsigned char)c));
    return ext == want;
}
bool isSvg(const std::string& path) {
    return hasExtension(path, ".svg");
}
// What refuses an SVG or PNG before SDL_image sees it (a PNG claiming 60,000 px a side
// would be allocated whole); other formats go to SDL_image as they are.
std::string formatProblem(const std::string& path, std::string_view bytes) {
    if (isSvg(path) || hasExtension(path, ".png")) return spriteFormatProblem(bytes, isSvg(path));
    return {};
}

bool readFile(const std::filesystem::path& p, std::string& out) {
    std::ifstream f(p, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

/// A straight-alpha RGBA surface viewing `image`'s pixels (no copy).
SurfacePtr viewImage(const ImageRGBA& image) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32));
}

bool imageValid(const ImageRGBA& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() == std::size_t(image.width) * std::size_t(image.height) * 4;
}

ImageRGBA surfaceToImage(SDL_Surface* s) {
    ImageRGBA out;
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(std::size_t(out.width) * out.height * 4);
    SDL_LockSurface(rgba.get());
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.pixels.data() + std::size_t(y) * out.width * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch,
                    std::size_t(out.width) * 4);
    SDL_UnlockSurface(rgba.get());
    return out;
}

} // namespace

// ============================================================================
// [SECTION] Set-up
// ============================================================================

struct SdlRenderer::Impl {
    SdlRendererOptions options;
    SDL_Window* window = nullptr; // not owned
    SurfacePtr surface;           // headless: what the software renderer is made on
    SDL_Renderer* renderer = nullptr;
    TexturePtr output;   // headless: the output, a target of the software renderer's size
    TextureId layer = 0; // the layer being drawn into
    std::vector<std::uint32_t> layerPixels; // reading a transparent layer back
    bool vsync = false;

    // Where the logical screen sits on the output (drawable pixels, y down): every point
    // drawn goes through this transform, so the window draws at its own resolution.
    Vec2i outputSize;
    float scale = 1;   // output pixels per logical pixel
    Vec2 offset;       // top-left of the shown screen on the output, whole pixels
    SDL_Rect shown{};  // the shown screen on the output: nothing is drawn outside it
    bool bars = false; // the shown screen leaves part of the output uncovered
    std::uint64_t outputGeneration = 1; // goes up at each change of output size
    ImageRGBA keptFrame;                // window: the last frame read back before presenting

    struct Slot {
        TexturePtr texture;
        Vec2i size;
        bool opaque = false; // every pixel opaque: drawn without blending when untinted
    };
    std::unordered_map<TextureId, Slot> textures;
    TextureId nextId = 1;
    struct SpriteEntry {
        Vec2i bucket; // {0,0} for files drawn at their own size
        TextureId texture;
        std::uint64_t usedAt; // the output generation it was last asked for in
    };
    std::unordered_map<std::string, std::vector<SpriteEntry>>
        sprites; // by path: no allocation to find one
    std::unordered_map<std::string, Vec2i> naturalSizes;
    std::unordered_set<std::string> badFiles;
    std::vector<SDL_Vertex> vertices; // reused: a steady frame does not allocate
    std::vector<int> indices;
    Counters counters;
    std::vector<TexturedDraw>* record = nullptr;

    ~Impl() {
        textures.clear();
        output.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
    }

    void log(const std::string& line) const {
        if (options.log) options.log(line);
    }
    float height() const { return float(options.screen.y); }
    /// A logical screen point (y up) on the output (y down).
    SDL_FPoint toSdl(Vec2 p) const {
        return {offset.x + p.x * scale, offset.y + (height() - p.y) * scale};
    }
    /// An output point back to the logical screen (what the benchmark hook records).
    Vec2 fromSdl(SDL_FPoint p) const {
        return {(p.x - offset.x) / scale, height() - (p.y - offset.y) / scale};
    }

    /// The output's size now: the window's drawable, or the headless target.
    Vec2i currentOutputSize() const {
        int w = 0, h = 0;
        if (window)
            SDL_GetRendererOutputSize(renderer, &w, &h);
        else if (output)
            SDL_QueryTexture(output.get(), nullptr, nullptr, &w, &h);
        return {w, h};
    }

    /// Fits the logical screen onto the output again when its size changed; true then.
    bool syncOutput() {
        const Vec2i size = currentOutputSize();
        // a minimised window's drawable may be empty: it shows nothing, and the fit (with
        // the sprites rasterized for it) waits for the window to come back
        if (size == outputSize || size.x <= 0 || size.y <= 0) return false;
        outputSize = size;
        const ScreenFit fit = ScreenFit::compute(options.screen, {float(size.x), float(size.y)});
        scale = fit.scale > 0 ? fit.scale : 1;
        offset = {std::floor(fit.offset.x + 0.5f), std::floor(fit.offset.y + 0.5f)};
        shown = {int(offset.x), int(offset.y),
                 std::min(int(std::lround(options.screen.x * scale)), size.x - int(offset.x)),
                 std::min(int(std::lround(options.screen.y * scale)), size.y - int(offset.y))};
        bars = shown.x > 0 || shown.y > 0 || shown.w < size.x || shown.h < size.y;
        ++outputGeneration;
        dropUnusedSprites();
        return true;
    }

    /// Sprites are rasterized for the scale they are shown at; at a change of scale, those
    /// not asked for at this output size nor the one before it are released, so a window
    /// dragged through many sizes keeps the textures of two of them at most.
    void dropUnusedSprites() {
        for (auto& [path, entries] : sprites) {
            std::erase_if(entries, [&](const SpriteEntry& e) {
                if (e.usedAt + 1 >= outputGeneration) return false;
                textures.erase(e.texture);
                return true;
            });
        }
    }

    /// The clip for everything drawn: `r` within the shown screen (the bars stay clear).
    void clipTo(const SDL_Rect* r) {
        if (!r) {
            SDL_RenderSetClipRect(renderer, bars ? &shown : nullptr);
            return;
        }
        SDL_Rect both;
        if (!bars)
            both = *r;
        else if (!SDL_IntersectRect(r, &shown, &both))
            both = {shown.x, shown.y, 0, 0};
        if (both.w <= 0 || both.h <= 0) both = {-1, -1, 1, 1}; // clipped away: draws nothing
        SDL_RenderSetClipRect(renderer, &both);
    }

    SDL_Texture* find(TextureId id) const {
        auto it = textures.find(id);
        return it == textures.end() ? nullptr : it->second.texture.get();
    }

    TexturePtr upload(SDL_Surface* s) {
        TexturePtr t(SDL_CreateTextureFromSurface(renderer, s));
        if (!t) {
            log(std::string("renderer: cannot make a texture: ") + SDL_GetError());
            return t;
        }
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
        ++counters.textureUploads;
        return t;
    }

    TextureId add(SDL_Surface* s, bool opaque = false) {
        TexturePtr t = upload(s);
        if (!t) return 0;
        TextureId id = nextId++;
        textures[id] = {std::move(t), {s->w, s->h}, opaque};
        return id;
    }

    /// An opaque upright rectangle is a plain fill, which SDL does at memory speed.
    bool fillUprightRect(const Vec2* p, SDL_Color c) {
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (int i = 1; i < 4; ++i) {
            x0 = std::min(x0, p[i].x), x1 = std::max(x1, p[i].x);
            y0 = std::min(y0, p[i].y), y1 = std::max(y1, p[i].y);
        }
        // every corner on the bounds' corners, and the four distinct
        int corners = 0;
        for (int i = 0; i < 4; ++i) {
            bool onX = p[i].x == x0 || p[i].x == x1, onY = p[i].y == y0 || p[i].y == y1;
            if (!onX || !onY) return false;
            corners |= 1 << ((p[i].x == x1) * 2 + (p[i].y == y1));
        }
        if (corners != 0xF) return false;
        const SDL_FPoint tl = toSdl({x0, y1});
        SDL_FRect r{tl.x, tl.y, (x1 - x0) * scale, (y1 - y0) * scale};
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer, &r);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        ++counters.drawCalls;
        return true;
    }

    /// A quad lying upright on the screen is a plain (scaled) copy, which SDL's blitters do
    /// several times faster than triangles: its image upright (flipped or not), or turned a
    /// quarter (the image's bottom edge standing upright). The turned ones must not reach
    /// SDL_RenderGeometry at all: SDL's software renderer reads two triangles that make an
    /// upright rectangle as a copy with flips, and so drew a quarter-turned image mirrored
    /// across its diagonal (a sprite at 270 degrees came out upside down and squashed).
    bool copyUpright(TextureId id, const Quad& q, Colour tint) {
        const auto& c = q.corners;
        constexpr float eps = 1e-3f;
        // the image's bottom edge and left edge on the screen
        const Vec2 across = c[1] - c[0], up = c[3] - c[0];
        const Vec2 fourth = c[0] + across + up - c[2];
        if (std::fabs(fourth.x) > eps || std::fabs(fourth.y) > eps) return false;
        const bool upright =
            std::fabs(across.y) <= eps && std::fabs(up.x) <= eps && across.x > 0 && up.y > 0;
        const bool turned = std::fabs(across.x) <= eps && std::fabs(up.y) <= eps &&
                            std::fabs(across.y) > eps && std::fabs(up.x) > eps;
        if (!upright && !turned) return false;
        auto it = textures.find(id);
        if (it == textures.end()) return true; // nothing to draw
        Slot& slot = it->second;
        const float u0 = std::min(q.uvMin.x, q.uvMax.x), u1 = std::max(q.uvMin.x, q.uvMax.x);
        const float v0 = std::min(q.uvMin.y, q.uvMax.y), v1 = std::max(q.uvMin.y, q.uvMax.y);
        if (u0 < 0 || v0 < 0 || u1 > 1 || v1 > 1) return false; // wrapping is not a copy
        SDL_Rect src{int(std::lround(u0 * slot.size.x)), int(std::lround(v0 * slot.size.y)), 0, 0};
        src.w = int(std::lround(u1 * slot.size.x)) - src.x;
        src.h = int(std::lround(v1 * slot.size.y)) - src.y;
        if (src.w <= 0 || src.h <= 0) return true;
        bool flipX = q.uvMin.x > q.uvMax.x, flipY = q.uvMin.y > q.uvMax.y;
        SDL_FRect dst;
        double angle = 0;
        if (upright) {
            const SDL_FPoint tl = toSdl({c[0].x, c[3].y});
            dst = {tl.x, tl.y, across.x * scale, up.y * scale};
        } else {
            // SDL flips the image in its own frame, then turns the flipped image clockwise
            // on the output (y down); a counter-clockwise quarter on our y-up screen is 270
            // there. Whichever way the edges run is flips before that one turn.
            angle = 270;
            flipX = flipX != (across.y < 0);
            flipY = flipY != (up.x > 0);
            const float w = std::fabs(across.y) * scale, h = std::fabs(up.x) * scale;
            const SDL_FPoint mid = toSdl(c[0] + (across + up) * 0.5f);
            dst = {mid.x - w / 2, mid.y - h / 2, w, h};
        }
        SDL_Color k = sdlColour(tint);
        SDL_Texture* t = slot.texture.get();
        SDL_SetTextureColorMod(t, k.r, k.g, k.b);
        SDL_SetTextureAlphaMod(t, k.a);
        SDL_SetTextureBlendMode(t, slot.opaque && k.a == 255 ? SDL_BLENDMODE_NONE
                                                             : SDL_BLENDMODE_BLEND);
        const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        if (flip || angle != 0)
            SDL_RenderCopyExF(renderer, t, &src, &dst, angle, nullptr, SDL_RendererFlip(flip));
        else
            SDL_RenderCopyF(renderer, t, &src, &dst);
        SDL_SetTextureColorMod(t, 255, 255, 255);
        SDL_SetTextureAlphaMod(t, 255);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        ++counters.drawCalls;
        if (record)
            record->push_back({id,
                               {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y)},
                               {std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)}});
        return true;
    }

    void noteBad(const std::string& path, const std::string& why) {
        if (badFiles.insert(path).second)
            log("sprite \"" + path + "\": " + why + "; drawn as nothing");
    }

    void record_(TextureId id, const SDL_Vertex* v, int n) {
        if (!record || n == 0) return;
        TexturedDraw d{id, fromSdl(v[0].position), {}};
        d.max = d.min;
        for (int i = 1; i < n; ++i) {
            Vec2 p = fromSdl(v[i].position);
            d.min = {std::min(d.min.x, p.x), std::min(d.min.y, p.y)};
            d.max = {std::max(d.max.x, p.x), std::max(d.max.y, p.y)};
        }
        record->push_back(d);
    }

    void geometry(TextureId id, int vertexCount, bool useIndices) {
        SDL_Texture* tex = id ? find(id) : nullptr;
        if (id && !tex) return;
        SDL_RenderGeometry(renderer, tex, vertices.data(), vertexCount,
                           useIndices ? indices.data() : nullptr,
                           useIndices ? int(indices.size()) : 0);
        ++counters.drawCalls;
        if (tex) record_(id, vertices.data(), vertexCount);
    }
};

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlRenderer::~SdlRenderer() = default;

std::unique_ptr<SdlRenderer> SdlRenderer::createSoftware(SdlRendererOptions options,
                                                         std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->options = std::move(options);
    // the software renderer draws into a target texture, which a simulated resize replaces
    // while every other texture stays
    impl->surface.reset(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888));
    if (impl->surface) impl->renderer = SDL_CreateSoftwareRenderer(impl->surface.get());
    if (!impl->renderer) {
        error = std::string("cannot make the software renderer: ") + SDL_GetError();
        return nullptr;
    }
    auto r = std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
    if (!r->setOutputSize(r->impl_->options.screen)) {
        error = std::string("cannot make the software renderer's output: ") + SDL_GetError();
        return nullptr;
    }
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window,
                                                          SdlRendererOptions options, bool vsync,
                                                          std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->options = std::move(options);
    impl->window = window;
    Uint32 flags = SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | flags);
    if (!impl->renderer)
        impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | flags);
    if (!impl->renderer) {
        error = std::string("cannot make a renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(impl->renderer, &info) == 0)
        impl->vsync = info.flags & SDL_RENDERER_PRESENTVSYNC;
    impl->syncOutput();
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

Vec2i SdlRenderer::screenSize() const {
    return impl_->options.screen;
}

namespace {
bool allOpaque(const ImageRGBA& image) {
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        if (image.pixels[i] != 255) return false;
    return true;
}
} // namespace

// ============================================================================
// [SECTION] Textures
// ============================================================================

TextureId SdlRenderer::createTexture(const ImageRGBA& image) {
    if (!imageValid(image)) return 0;
    SurfacePtr s = viewImage(image);
    return s ? impl_->add(s.get(), allOpaque(image)) : 0;
}

void SdlRenderer::updateTexture(TextureId id, const ImageRGBA& image) {
    auto it = impl_->textures.find(id);
    if (it == impl_->textures.end() || !imageValid(image)) return;
    SurfacePtr s = viewImage(image);
    if (!s) return;
    TexturePtr t = impl_->upload(s.get());
    if (!t) return;
    it->second = {std::move(t), {image.width, image.height}, allOpaque(image)};
}

void SdlRenderer::releaseTexture(TextureId id) {
    impl_->textures.erase(id);
}

Vec2i SdlRenderer::textureSize(TextureId id) const {
    auto it = impl_->textures.find(id);
    return it == impl_->textures.end() ? Vec2i{} : it->second.size;
}

Vec2i SdlRenderer::spriteNaturalSize(const std::string& path) {
    auto& im = *impl_;
    if (auto it = im.naturalSizes.find(path); it != im.naturalSizes.end()) return it->second;
    Vec2i size;
    std::string bytes;
    if (!path.empty() && readFile(im.options.contentDir / path, bytes) &&
        formatProblem(path, bytes).empty()) {
        size = isSvg(path) ? svgNaturalSize(bytes) : pngSize(bytes);
        if (size == Vec2i{}) {
            // an SVG without a readable size, or another format: ask SDL_image
            SurfacePtr s(IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1));
            if (s) size = {s->w, s->h};
            ++im.counters.rasterizations;
        }
    }
    im.naturalSizes[path] = size;
    return size;
}

TextureId SdlRenderer::spriteTexture(const std::string& path, Vec2i pixelSize) {
    auto& im = *impl_;
    if (path.empty() || im.badFiles.count(path)) return 0;
    const bool svg = isSvg(path);
    Vec2i bucket;
    if (svg) {
        Vec2i natural = spriteNaturalSize(path);
        if (natural == Vec2i{}) natural = {std::max(pixelSize.x, 1), std::max(pixelSize.y, 1)};
        // rasterized for the output's pixels, not the logical screen's
        bucket = spriteSizeBucket(natural, {pixelSize.x * im.scale, pixelSize.y * im.scale});
    }
    if (auto it = im.sprites.find(path); it != im.sprites.end())
        for (auto& e : it->second)
            if (e.bucket == bucket) {
                e.usedAt = im.outputGeneration;
                return e.texture;
            }

    std::string bytes;
    if (!readFile(im.options.contentDir / path, bytes)) {
        im.noteBad(path, "cannot be read from " + (im.options.contentDir / path).string());
        return 0;
    }
    if (std::string problem = formatProblem(path, bytes); !problem.empty()) {
        im.noteBad(path, problem);
        return 0;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SurfacePtr s(svg ? IMG_LoadSizedSVG_RW(rw, bucket.x, bucket.y) : IMG_Load_RW(rw, 0));
    SDL_RWclose(rw);
    ++im.counters.rasterizations;
    if (!s) {
        im.noteBad(path, std::string("cannot be decoded (") + IMG_GetError() + ")");
        return 0;
    }
    TextureId id = im.add(s.get());
    im.sprites[path].push_back({bucket, id, im.outputGeneration});
    return id;
}

// ============================================================================
// [SECTION] Drawing
// ============================================================================

void SdlRenderer::beginFrame(Colour clear) {
    auto& im = *impl_;
    im.syncOutput();
    SDL_SetRenderTarget(im.renderer, im.output.get()); // the window's own when headless is not
    SDL_RenderSetClipRect(im.renderer, nullptr);
    SDL_Color c = sdlColour(clear);
    SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_NONE);
    // a clear ignores the clip: the bars are cleared black, then the screen is filled
    if (im.bars)
        SDL_SetRenderDrawColor(im.renderer, 0, 0, 0, 255);
    else
        SDL_SetRenderDrawColor(im.renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(im.renderer);
    if (im.bars) {
        SDL_SetRenderDrawColor(im.renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(im.renderer, &im.shown);
    }
    SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_BLEND);
    im.clipTo(nullptr);
}

void SdlRenderer::drawQuad(TextureId texture, const Quad& q, Colour tint) {
    auto& im = *impl_;
    if (texture && im.copyUpright(texture, q, tint)) return;
    if (!texture && tint.a >= 1 && im.fillUprightRect(q.corners.data(), sdlColour(tint))) return;
    SDL_Color c = sdlColour(tint);
    const Vec2 uv[4] = {{q.uvMin.x, q.uvMax.y},
                        {q.uvMax.x, q.uvMax.y},
                        {q.uvMax.x, q.uvMin.y},
                        {q.uvMin.x, q.uvMin.y}};
    im.vertices.resize(4);
    for (int i = 0; i < 4; ++i)
        im.vertices[i] = {im.toSdl(q.corners[i]), c, {uv[i].x, uv[i].y}};
    im.indices.assign({0, 1, 2, 0, 2, 3});
    im.geometry(texture, 4, true);
}

void SdlRenderer::fillPolygon(const std::vector<Vec2>& points, Colour colour) {
    auto& im = *impl_;
    if (points.size() < 3) return;
    SDL_Color c = sdlColour(colour);
    if (c.a == 255 && points.size() == 4 && im.fillUprightRect(points.data(), c)) return;
    im.vertices.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        im.vertices[i] = {im.toSdl(points[i]), c, {0, 0}};
    im.indices.clear();
    for (int i = 1; i + 1 < int(points.size()); ++i)
        im.indices.insert(im.indices.end(), {0, i, i + 1});
    im.geometry(0, int(points.size()), true);
}

void SdlRenderer::drawTriangles(const std::vector<Vec2>& positions,
                                const std::vector<Colour>& colours, TextureId texture,
                                const std::vector<Vec2>& uvs) {
    auto& im = *impl_;
    std::size_t n = positions.size() / 3 * 3;
    if (n == 0) return;
    const bool perVertex = colours.size() >= n;
    const SDL_Color uniform = sdlColour(colours.empty() ? Colour{} : colours.front());
    const bool haveUv = uvs.size() >= n;
    im.vertices.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        SDL_FPoint uv = haveUv ? SDL_FPoint{uvs[i].x, uvs[i].y} : SDL_FPoint{0, 0};
        im.vertices[i] = {im.toSdl(positions[i]), perVertex ? sdlColour(colours[i]) : uniform, uv};
    }
    im.geometry(texture, int(n), false);
}

void SdlRenderer::setClip(Vec2 min, Vec2 max) {
    if (!(max.x > min.x) || !(max.y > min.y)) return clearClip();
    auto& im = *impl_;
    const SDL_FPoint lo = im.toSdl({min.x, max.y}), hi = im.toSdl({max.x, min.y});
    SDL_Rect r{int(std::floor(lo.x)), int(std::floor(lo.y)), 0, 0};
    r.w = int(std::ceil(hi.x)) - r.x;
    r.h = int(std::ceil(hi.y)) - r.y;
    im.clipTo(&r);
}

void SdlRenderer::clearClip() {
    impl_->clipTo(nullptr);
}

void SdlRenderer::endFrame() {
    auto& im = *impl_;
    SDL_RenderSetClipRect(im.renderer, nullptr);
    if (!im.window) {
        SDL_RenderFlush(im.renderer);
        return;
    }
#if defined(__SANITIZE_ADDRESS__)
    // the GL driver keeps a few allocations of its own from its first frames, never freed
    __lsan::ScopedDisabler driverAllocations;
#endif
    // what was drawn is gone once presented: a screenshot of the window is read before
    if (im.options.keepLastFrame) im.keptFrame = readShown(im);
    SDL_RenderPresent(im.renderer);
}

// ============================================================================
// [SECTION] Cached layers
// ============================================================================

TextureId SdlRenderer::createLayer(bool opaque) {
    auto& im = *impl_;
    const TextureId id = im.nextId++;
    im.textures[id] = {nullptr, {}, opaque}; // made at the output's size when first drawn into
    return id;
}

void SdlRenderer::beginLayer(TextureId layer, Colour clear) {
    auto& im = *impl_;
    auto it = im.textures.find(layer);
    if (it == im.textures.end()) return;
    auto& slot = it->second;
    if (!slot.texture || slot.size != im.outputSize) {
        slot.texture.reset(SDL_CreateTexture(im.renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, im.outputSize.x,
                                             im.outputSize.y));
        slot.size = im.outputSize;
        if (!slot.texture) {
            im.log(std::string("renderer: cannot make a layer: ") + SDL_GetError());
            return;
        }
        SDL_SetTextureScaleMode(slot.texture.get(), SDL_ScaleModeNearest);
    }
    im.layer = layer;
    SDL_SetRenderTarget(im.renderer, slot.texture.get());
    SDL_RenderSetClipRect(im.renderer, nullptr);
    SDL_Color c = slot.opaque ? sdlColour(clear) : SDL_Color{0, 0, 0, 0};
    SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(im.renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(im.renderer);
    SDL_SetRenderDrawBlendMode(im.renderer, SDL_BLENDMODE_BLEND);
    im.clipTo(nullptr);
}

void SdlRenderer::endLayer() {
    auto& im = *impl_;
    auto it = im.textures.find(im.layer);
    im.layer = 0;
    // Blending into a transparent layer leaves its colours multiplied by their alpha;
    // divided back, the layer blends over the frame as its commands would have.
    if (it != im.textures.end() && it->second.texture && !it->second.opaque) {
        const Vec2i size = it->second.size;
        SDL_RenderSetClipRect(im.renderer, nullptr);
        im.layerPixels.resize(std::size_t(size.x) * size.y);
        if (SDL_RenderReadPixels(im.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                 im.layerPixels.data(), size.x * 4) == 0) {
            for (std::uint32_t& p : im.layerPixels) {
                const std::uint32_t a = p >> 24;
                if (a == 0 || a == 255) continue;
                auto ch = [&](int shift) {
                    return std::min<std::uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a)
                           << shift;
                };
                p = (a << 24) | ch(16) | ch(8) | ch(0);
            }
            SDL_UpdateTexture(it->second.texture.get(), nullptr, im.layerPixels.data(), size.x * 4);
        }
    }
    SDL_SetRenderTarget(im.renderer, im.output.get()); // the window's own when headless is not
    im.clipTo(nullptr);
}

bool SdlRenderer::drawLayer(TextureId layer) {
    auto& im = *impl_;
    auto it = im.textures.find(layer);
    if (it == im.textures.end() || !it->second.texture || it->second.size != im.outputSize)
        return false;
    SDL_Texture* t = it->second.texture.get();
    SDL_SetTextureBlendMode(t, it->second.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // the shown screen only, pixel for pixel: the bars stay as the frame left them
    SDL_RenderSetClipRect(im.renderer, nullptr);
    SDL_RenderCopy(im.renderer, t, &im.shown, &im.shown);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    im.clipTo(nullptr);
    ++im.counters.drawCalls;
    return true;
}

// ============================================================================
// [SECTION] Reading back
// ============================================================================

ImageRGBA SdlRenderer::readShown(Impl& im) {
    ImageRGBA out; // as fitted for the last drawing
    out.width = im.shown.w;
    out.height = im.shown.h;
    out.pixels.resize(std::size_t(out.width) * out.height * 4);
    SDL_Texture* previous = SDL_GetRenderTarget(im.renderer);
    SDL_SetRenderTarget(im.renderer, im.output.get());
    if (SDL_RenderReadPixels(im.renderer, &im.shown, SDL_PIXELFORMAT_RGBA32, out.pixels.data(),
                             out.width * 4) != 0)
        im.log(std::string("renderer: cannot read the frame: ") + SDL_GetError());
    SDL_SetRenderTarget(im.renderer, previous);
    // a screen is opaque; blending rounds the target's alpha a little below full
    for (std::size_t i = 3; i < out.pixels.size(); i += 4)
        out.pixels[i] = 255;
    return out;
}

ImageRGBA SdlRenderer::readFrame() {
    auto& im = *impl_;
    if (im.window && im.keptFrame.width > 0) return im.keptFrame;
    return readShown(im);
}

const Renderer::Counters& SdlRenderer::counters() const {
    return impl_->counters;
}
bool SdlRenderer::vsync() const {
    return impl_->vsync;
}

std::string SdlRenderer::backendName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(impl_->renderer, &info) == 0 && info.name ? info.name : "unknown";
}

ScreenFit SdlRenderer::windowFit() const {
    const Vec2i out = impl_->currentOutputSize();
    return ScreenFit::compute(impl_->options.screen, {float(out.x), float(out.y)});
}

float SdlRenderer::pixelScale() const {
    return impl_->scale;
}

Vec2i SdlRenderer::outputSize() const {
    return impl_->outputSize;
}

bool SdlRenderer::syncOutput() {
    return impl_->syncOutput();
}

std::uint64_t SdlRenderer::outputGeneration() const {
    return impl_->outputGeneration;
}

bool SdlRenderer::setOutputSize(Vec2i pixels) {
    auto& im = *impl_;
    if (im.window) return false;
    pixels = {std::clamp(pixels.x, 1, kMaxSpriteSide * 2),
              std::clamp(pixels.y, 1, kMaxSpriteSide * 2)};
    if (im.output && im.outputSize == pixels) return true;
    TexturePtr target(SDL_CreateTexture(im.renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_TARGET, pixels.x, pixels.y));
    if (!target) {
        im.log(std::string("renderer: cannot make an output of that size: ") + SDL_GetError());
        return false;
    }
    SDL_SetRenderTarget(im.renderer, target.get());
    im.output = std::move(target);
    im.syncOutput();
    return true;
}

void SdlRenderer::recordTexturedDraws(std::vector<TexturedDraw>* sink) {
    impl_->record = sink;
}

ImageRGBA SdlRenderer::readTexture(TextureId id) {
    auto& im = *impl_;
    SDL_Texture* tex = im.find(id);
    if (!tex) return {};
    Vec2i size = textureSize(id);
    TexturePtr target(SDL_CreateTexture(im.renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_TARGET, size.x, size.y));
    if (!target) return {};
    SDL_Texture* previous = SDL_GetRenderTarget(im.renderer);
    SDL_SetRenderTarget(im.renderer, target.get());
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(im.renderer, tex, nullptr, nullptr);
    ImageRGBA out;
    out.width = size.x;
    out.height = size.y;
    out.pixels.resize(std::size_t(size.x) * size.y * 4);
    SDL_RenderReadPixels(im.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(),
                         size.x * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(im.renderer, previous);
    return out;
}

bool savePng(const ImageRGBA& image, const std::filesystem::path& file, std::string& error) {
    if (!imageValid(image)) {
        error = "there is no image to save";
        return false;
    }
    SurfacePtr s = viewImage(image);
    if (!s || IMG_SavePNG(s.get(), file.string().c_str()) != 0) {
        error = "cannot write " + file.string() + ": " + IMG_GetError();
        return false;
    }
    return true;
}

ImageRGBA loadImage(const std::filesystem::path& file) {
    SurfacePtr s(IMG_Load(file.string().c_str()));
    return s ? surfaceToImage(s.get()) : ImageRGBA{};
}

} // namespace pp
