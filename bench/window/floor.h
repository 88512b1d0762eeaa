// What the two bare window programs share: the floors scripts/bench-window measures the
// game's window against. Each opens the window as the game does (same size, flags and
// renderer request: accelerated with vsync, else software), runs a loop paced as the
// game's loop is (vsync, else about 60 frames a second) until SIGTERM or the window
// closes, and writes the same files the game does (--ready-file, --frame-stats), so the
// script reads every run alike.
//
// SDL2 and the standard library only: a floor must not pay for anything of the game.
//
// Options: --window WxH (points, default 540x960), --ready-file FILE, --frame-stats FILE,
// --frames N (close after N frames).
#pragma once

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace floorbench {

struct Options {
    int width = 540, height = 960;
    std::string readyFile, frameStats;
    long frames = 0;
};

/// Parses the options; false (after a message) on anything it does not know.
inline bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) {
            std::fprintf(stderr, "%s: %s wants a value\n", argv[0], a.c_str());
            return false;
        }
        ++i;
        if (a == "--window") {
            if (std::sscanf(value, "%dx%d", &o.width, &o.height) != 2 || o.width < 16 ||
                o.height < 16) {
                std::fprintf(stderr, "%s: --window wants WxH\n", argv[0]);
                return false;
            }
        } else if (a == "--ready-file") {
            o.readyFile = value;
        } else if (a == "--frame-stats") {
            o.frameStats = value;
        } else if (a == "--frames") {
            o.frames = std::strtol(value, nullptr, 10);
        } else {
            std::fprintf(stderr, "%s: unknown option %s\n", argv[0], a.c_str());
            return false;
        }
    }
    return true;
}

/// The window and its renderer, made as the game's window makes them.
struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool vsync = false;
    int drawableW = 0, drawableH = 0; // the renderer's output size in pixels

    bool open(const Options& o) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "no display: %s\n", SDL_GetError());
            return false;
        }
        window = SDL_CreateWindow(
            "pocketphone-floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
        if (!window) {
            std::fprintf(stderr, "cannot open a window: %s\n", SDL_GetError());
            return false;
        }
        const Uint32 flags = SDL_RENDERER_TARGETTEXTURE | SDL_RENDERER_PRESENTVSYNC;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | flags);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | flags);
        if (!renderer) {
            std::fprintf(stderr, "cannot make a renderer: %s\n", SDL_GetError());
            return false;
        }
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer, &info) == 0)
            vsync = info.flags & SDL_RENDERER_PRESENTVSYNC;
        SDL_GetRendererOutputSize(renderer, &drawableW, &drawableH);
        return true;
    }
    ~Window() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

/// Runs `drawFrame` once a frame, paced as the game paces its window, until a quit; writes
/// the frame times in the game's --frame-stats form (every frame draws here).
inline int run(const Options& o, Window& w, const std::function<void(double seconds)>& drawFrame) {
    using Clock = std::chrono::steady_clock;
    constexpr double kPacedFrame = 1.0 / 60;
    struct Frame {
        double at, interval, work;
    };
    std::vector<Frame> frames;
    frames.reserve(1 << 16);
    const auto begin = Clock::now();
    auto last = begin;
    bool running = true;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        const auto start = Clock::now();
        const double at = std::chrono::duration<double>(start - begin).count();
        drawFrame(at);
        SDL_RenderPresent(w.renderer);
        const double work = std::chrono::duration<double>(Clock::now() - start).count();
        frames.push_back({at, std::chrono::duration<double>(start - last).count(), work});
        last = start;
        if (frames.size() == 1 && !o.readyFile.empty())
            if (FILE* f = std::fopen(o.readyFile.c_str(), "w")) {
                std::fputs("shown\n", f);
                std::fclose(f);
            }
        if (o.frames > 0 && long(frames.size()) >= o.frames) running = false;
        if (!w.vsync && work < kPacedFrame) SDL_Delay(Uint32((kPacedFrame - work) * 1000));
    }
    if (o.frameStats.empty()) return 0;
    FILE* f = std::fopen(o.frameStats.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", o.frameStats.c_str());
        return 1;
    }
    std::fprintf(f, "# frames %zu (drawn %zu), vsync %s\n", frames.size(), frames.size(),
                 w.vsync ? "on" : "off");
    std::fprintf(f, "# at_s interval_ms work_ms draw_ms drawn\n");
    for (const Frame& fr : frames)
        std::fprintf(f, "%.4f %.3f %.3f %.3f 1\n", fr.at, fr.interval * 1000, fr.work * 1000,
                     fr.work * 1000);
    std::fclose(f);
    return 0;
}

} // namespace floorbench
