// Drawing the Gallery (content/scenes/Gallery.json) at 1080x1920 with the software
// renderer, against a bare SDL loop that copies the same textures to the same places; and
// a steady Gallery frame, which must lay out no text and rasterize no sprite (counted).
#include <SDL2/SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "platform/anim/register_anim.h"
#include "platform/engine/engine.h"
#include "platform/render/render_system.h"
#include "platform/render/sdl_renderer.h"
#include "platform/text/pango_shaper.h"
#include "platform/ui/register_ui.h"
#include "platform/ui/ui_system.h"

namespace {

/// The Gallery, wired as the game wires it, settled after a second of frames.
struct Gallery {
    // Declared before `engine`, so it is destroyed after it: members go in reverse order, and the
    // folder object outlives the engine that was given its path.
    pp::bench::TempDir data;
    std::unique_ptr<pp::Engine> engine;
    // Points at the render system that the constructor adds to `engine`; it is not owned here.
    pp::RenderSystem* render = nullptr;

    Gallery() {
        pp::EngineOptions o;
        o.contentDir = std::filesystem::path(POCKETPHONE_SOURCE_DIR) / "content";
        o.dataDir = data.path();
        o.quietLog = true;
        o.seed = 1;
        o.screen = {1080, 1920};
        engine = std::make_unique<pp::Engine>(o);
        pp::registerRenderTypes(engine->registry());
        pp::registerUiTypes(engine->registry());
        pp::registerAnimTypes(engine->registry());
        render = &pp::addRenderSystem(*engine);
        pp::addInterface(*engine, pp::makeTextShaper());
        // A constructor has no result to return, so a failed load just leaves early, and callers
        // must test `ok()` before they draw.
        if (!engine->loadSceneNow("Gallery")) return;
        for (int i = 0; i < 60; ++i) {
            engine->requestRender();
            engine->runFrame(1.f / 60.f);
        }
    }
    bool ok() const { return engine->scene().name() == "Gallery" && render->renderer(); }
    // A running total since the shaper was made, so a caller takes the difference of two readings.
    // Without an interface system or a shaper it gives 0.
    std::uint64_t layouts() const {
        auto* ui = engine->system<pp::UiSystem>();
        return ui && ui->textShaper() ? ui->textShaper()->layouts() : 0;
    }
};

/// The floor: SDL's software renderer alone copying `draws` with textures of the same pixels.
class BareCopies {
public:
    BareCopies(pp::SdlRenderer& source, const std::vector<pp::SdlRenderer::TexturedDraw>& draws)
        : draws_(draws) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        for (const auto& d : draws_) {
            // Several draws may share a texture. It is read back and uploaded at its first use
            // only, and the later draws find it by id.
            if (textures_.count(d.texture)) continue;
            pp::ImageRGBA img = source.readTexture(d.texture);
            // The surface borrows the pixels of `img` instead of copying them, so `img` must live
            // until the texture has been made from it. Rows are tightly packed at 4 bytes a pixel,
            // hence the pitch of width * 4.
            SDL_Surface* s =
                SDL_CreateRGBSurfaceWithFormatFrom(img.pixels.data(), img.width, img.height, 32,
                                                   img.width * 4, SDL_PIXELFORMAT_RGBA32);
            SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
            // opaque images need no blending: the floor takes every shortcut it can
            bool opaque = true;
            // Alpha is the last of each pixel's 4 bytes, so the scan reads bytes 3, 7, 11 and so
            // on, and stops at the first one below 255.
            for (std::size_t i = 3; i < img.pixels.size() && opaque; i += 4)
                opaque = img.pixels[i] == 255;
            SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(s);
            textures_[d.texture] = t;
        }
    }
    ~BareCopies() {
        // Textures belong to the renderer, and the renderer draws into the surface, so they are
        // released in that order. Destroying the renderer first would free the textures and leave
        // these pointers dangling.
        for (auto& [id, t] : textures_)
            SDL_DestroyTexture(t);
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    void frame() {
        SDL_SetRenderDrawColor(renderer_, 0x6C, 0x5C, 0xE7, 255);
        SDL_RenderClear(renderer_);
        for (const auto& d : draws_) {
            // Recorded draws have y pointing up, while SDL's points down from the top edge, so the
            // top of the target is 1920 - max.y. A draw from y 100 to 300 lands at y 1620 with
            // height 200.
            SDL_FRect dst{d.min.x, 1920 - d.max.y, d.max.x - d.min.x, d.max.y - d.min.y};
            SDL_RenderCopyF(renderer_, textures_[d.texture], nullptr, &dst);
        }
        // SDL may queue the copies; flushing makes them run inside the timed call rather than in a
        // later one.
        SDL_RenderFlush(renderer_);
    }

private:
    std::vector<pp::SdlRenderer::TexturedDraw> draws_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::map<pp::TextureId, SDL_Texture*> textures_;
};

// Records the textured draws of one Gallery frame, replays them through `BareCopies` as the floor,
// then times the real draw. Both sides of the ratio come from the same timing helper; the
// benchmark's own loop gives only its reported time.
void GalleryDrawSoftware1080(benchmark::State& state) {
    Gallery g;
    if (!g.ok()) return state.SkipWithError("the Gallery does not load");
    auto* sdl = dynamic_cast<pp::SdlRenderer*>(g.render->renderer());
    std::vector<pp::SdlRenderer::TexturedDraw> draws;
    // The recorder writes into this local vector for a single draw. It is detached straight after,
    // so the timed draws neither pay for recording nor add to the list.
    sdl->recordTexturedDraws(&draws);
    g.render->drawNow();
    sdl->recordTexturedDraws(nullptr);
    BareCopies bare(*sdl, draws);

    double floor = pp::bench::secondsPerCall([&] { bare.frame(); }, 20);
    for (auto _ : state)
        g.render->drawNow();
    double ours = pp::bench::secondsPerCall([&] { g.render->drawNow(); }, 20);
    state.counters["ratio"] = ours / floor;
    state.counters["draw_ms"] = ours * 1e3;
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["textured_draws"] = double(draws.size());
}
BENCHMARK(GalleryDrawSoftware1080)->Unit(benchmark::kMillisecond);

void GallerySteadyFrame(benchmark::State& state) {
    Gallery g;
    if (!g.ok()) return state.SkipWithError("the Gallery does not load");
    auto frame = [&] {
        g.engine->requestRender();
        g.engine->runFrame(1.f / 60.f);
    };
    // Read after the Gallery has settled, so what loading and the first frames rasterized or
    // uploaded is not counted.
    const auto before = g.render->renderer()->counters();
    const std::uint64_t layoutsBefore = g.layouts();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    // Read before the extra timing below, so the rasterization and upload differences cover just
    // the loop's frames.
    const auto after = g.render->renderer()->counters();
    // the floor: the same frame's drawing alone (the rest of a steady frame should cost
    // little beside it)
    double whole = pp::bench::secondsPerCall(frame, 20);
    double drawing = pp::bench::secondsPerCall([&] { g.render->drawNow(); }, 20);
    state.counters["text_layouts"] = double(g.layouts() - layoutsBefore);
    state.counters["rasterizations"] = double(after.rasterizations - before.rasterizations);
    state.counters["texture_uploads"] = double(after.textureUploads - before.textureUploads);
    state.counters["frames"] = double(frames);
    // Here the floor is part of the frame itself: a 12 ms frame with 10 ms of drawing gives 1.2,
    // meaning that everything beside drawing adds a fifth.
    state.counters["ratio"] = whole / drawing;
    state.counters["frame_ms"] = whole * 1e3;
}
BENCHMARK(GallerySteadyFrame)->Unit(benchmark::kMillisecond);

} // namespace
