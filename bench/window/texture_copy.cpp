// The floor of a level on screen: copies a level's worth of textures to the game's window
// every frame (see floor.h), one of them moving, as a level with one running animation
// draws. The textures are made once, at the window's drawable size, in the layout of a
// level: the screen's gradient, the phone's frame and its wallpaper (screen-sized), the
// shell's buttons and text lines, and nine sprites of one texture (the lock's dots, the
// board's tiles). One dot circles: the running animation.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "floor.h"

namespace {

struct Rgba {
    float r, g, b, a;
};

// A rounded rectangle (or a circle, radius = half the side) of w x h pixels, its colour a
// vertical blend from `top` to `bottom`, edges smoothed over one pixel.
SDL_Texture* shape(SDL_Renderer* renderer, int w, int h, float radius, Rgba top, Rgba bottom,
                   bool blended) {
    w = std::max(1, w);
    h = std::max(1, h);
    std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const float t = h > 1 ? float(y) / float(h - 1) : 0.f;
        const Rgba c{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                     top.b + (bottom.b - top.b) * t, top.a + (bottom.a - top.a) * t};
        for (int x = 0; x < w; ++x) {
            // distance outside the rounded rectangle's inner rectangle, minus the radius
            const float dx = std::max(
                {radius - (float(x) + 0.5f), 0.f, (float(x) + 0.5f) - (float(w) - radius)});
            const float dy = std::max(
                {radius - (float(y) + 0.5f), 0.f, (float(y) + 0.5f) - (float(h) - radius)});
            const float edge = std::sqrt(dx * dx + dy * dy) - radius;
            const float cover = radius < 1 ? 1.f : std::clamp(0.5f - edge, 0.f, 1.f);
            const auto byte = [](float v) { return std::uint32_t(std::lround(v * 255.f)); };
            pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                byte(c.a * cover) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
        }
    }
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
    SDL_SetTextureBlendMode(t, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

struct Sprite {
    SDL_Texture* texture;
    SDL_Rect at;
};

} // namespace

int main(int argc, char** argv) {
    floorbench::Options o;
    if (!floorbench::parse(argc, argv, o)) return 2;
    floorbench::Window w;
    if (!w.open(o)) return 1;

    // the phone screen (9:16) fitted into the drawable with bars, as the game fits it
    const float fit = std::min(float(w.drawableW) / 1080.f, float(w.drawableH) / 1920.f);
    const float ox = (float(w.drawableW) - 1080.f * fit) / 2,
                oy = (float(w.drawableH) - 1920.f * fit) / 2;
    // a rectangle given in phone-screen pixels (origin top-left) on the drawable
    const auto place = [&](float x, float y, float rw, float rh) {
        return SDL_Rect{int(ox + x * fit), int(oy + y * fit), int(rw * fit), int(rh * fit)};
    };
    std::vector<SDL_Texture*> owned;
    std::vector<Sprite> sprites;
    const auto add = [&](SDL_Texture* t, std::vector<SDL_Rect> rects) {
        if (!t) return;
        owned.push_back(t);
        for (const SDL_Rect& r : rects)
            sprites.push_back({t, r});
    };
    const auto made = [&](SDL_Rect r, float radius, Rgba top, Rgba bottom, bool blended) {
        return shape(w.renderer, r.w, r.h, radius * fit, top, bottom, blended);
    };

    const SDL_Rect screen = place(0, 0, 1080, 1920), frame = place(160, 270, 760, 1400),
                   wallpaper = place(188, 298, 704, 1344);
    add(made(screen, 0, {0.42f, 0.36f, 0.91f, 1}, {0.64f, 0.61f, 1, 1}, false), {screen});
    add(made(frame, 90, {0.13f, 0.14f, 0.17f, 1}, {0.13f, 0.14f, 0.17f, 1}, true), {frame});
    add(made(wallpaper, 64, {0.05f, 0.52f, 0.89f, 1}, {0.42f, 0.36f, 0.91f, 1}, true), {wallpaper});
    // the shell: follower pill, level text, gear, gift, skip button
    const SDL_Rect pill = place(40, 90, 400, 130), level = place(480, 120, 240, 70),
                   gear = place(915, 95, 120, 120), gift = place(45, 1745, 130, 130),
                   skip = place(330, 1740, 420, 140);
    add(made(pill, 65, {1, 1, 1, 0.25f}, {1, 1, 1, 0.25f}, true), {pill});
    add(made(level, 8, {1, 1, 1, 0.9f}, {1, 1, 1, 0.9f}, true), {level});
    add(made(gear, 60, {1, 1, 1, 0.3f}, {1, 1, 1, 0.3f}, true), {gear});
    add(made(gift, 24, {0.99f, 0.6f, 0.35f, 1}, {0.9f, 0.4f, 0.3f, 1}, true), {gift});
    add(made(skip, 70, {0, 0.72f, 0.58f, 1}, {0, 0.72f, 0.58f, 1}, true), {skip});
    // the level's text lines (clock, date, title)
    const SDL_Rect clock = place(350, 450, 380, 130), date = place(380, 590, 320, 40),
                   title = place(360, 690, 360, 50);
    add(made(clock, 10, {1, 1, 1, 0.95f}, {1, 1, 1, 0.95f}, true), {clock});
    add(made(date, 6, {1, 1, 1, 0.8f}, {1, 1, 1, 0.8f}, true), {date});
    add(made(title, 6, {1, 1, 1, 0.95f}, {1, 1, 1, 0.95f}, true), {title});
    // nine dots of one texture
    std::vector<SDL_Rect> dots;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            dots.push_back(place(290 + col * 190, 870 + row * 190, 120, 120));
    SDL_Texture* dot = made(dots[0], 60, {1, 1, 1, 0.85f}, {1, 1, 1, 0.85f}, true);
    add(dot, dots);
    const std::size_t still = sprites.size();
    if (owned.size() != 12) {
        std::fprintf(stderr, "cannot make the textures: %s\n", SDL_GetError());
        return 1;
    }

    const int code = floorbench::run(o, w, [&](double seconds) {
        SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 0xFF);
        SDL_RenderClear(w.renderer); // the bars
        for (std::size_t i = 0; i < still; ++i)
            SDL_RenderCopy(w.renderer, sprites[i].texture, nullptr, &sprites[i].at);
        // the running animation: one more dot circling the middle one, once a second
        const double turn = seconds * 2 * std::numbers::pi;
        SDL_Rect moving = dots[4];
        moving.x += int(std::cos(turn) * 190 * fit);
        moving.y += int(std::sin(turn) * 190 * fit);
        SDL_RenderCopy(w.renderer, dot, nullptr, &moving);
    });
    for (SDL_Texture* t : owned)
        SDL_DestroyTexture(t);
    return code;
}
