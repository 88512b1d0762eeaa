#include "app/window_loop.h"

#include <cstdio>

#include <SDL.h>

#include "platform/engine/engine.h"

namespace pp {

int runWindow(Engine& engine, Vec2i windowSize) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "pocketphone: no display (%s); play headless with: pocketphone --headless --console\n",
                     SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("pocketphone", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowSize.x,
                                          windowSize.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "pocketphone: cannot open a window (%s)\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true, focused = true;
    while (running) {
        SDL_Event e;
        // an unfocused or minimised window waits for events instead of spinning a core
        if (!focused && SDL_WaitEvent(&e)) SDL_PushEvent(&e);
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) running = false;
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) running = false;
            if (e.type == SDL_WINDOWEVENT) {
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    focused = false;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
                    focused = true;
            }
        }
        Uint64 now = SDL_GetPerformanceCounter();
        float dt = float(double(now - last) / double(SDL_GetPerformanceFrequency()));
        last = now;
        engine.runFrame(dt > 0.25f ? 0.25f : dt);
        if (renderer) {
            // background gradient's top colour until the renderer draws the scene
            SDL_SetRenderDrawColor(renderer, 0x6C, 0x5C, 0xE7, 255);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
        } else {
            SDL_Delay(16);
        }
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

} // namespace pp
