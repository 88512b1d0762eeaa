#include "app/window_loop.h"

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>

#include "app/frame_log.h"
#include "app/window_input.h"
#include "core/back_key.h"
#include "platform/engine/engine.h"
#include "platform/render/render_system.h"
#include "platform/render/sdl_renderer.h"
#include "platform/services/services.h"

namespace pp {

namespace {

constexpr double kPacedFrame = 1.0 / 60; // without vsync
constexpr float kLongestFrame = 0.25f;   // a stall never becomes one huge step
// Nothing scheduled still runs a frame this often (drawing nothing): timers that game code
// counts down in its frame hooks fall due within it.
constexpr double kIdleWait = 0.25;

// What the video and GL drivers allocate for themselves while starting up (a D-Bus
// connection, the GL context) is theirs, and some of it they never free; sanitizer builds
// do not count it as the game's leak.
struct DriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler disabler;
#endif
};

// SDL for the window's life.
struct SdlSession {
    bool ok = false;
    SdlSession() { ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0; }
    ~SdlSession() { SDL_Quit(); }
};
struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

std::optional<Key> gameKey(SDL_Keycode k) {
    switch (k) {
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_a:
        return Key::A;
    case SDLK_b:
        return Key::B;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: // a phone's back button
        return Key::Escape;
    default:
        return std::nullopt;
    }
}

class Loop {
public:
    Loop(Engine& engine, RenderSystem& render, SDL_Window* window, SdlRenderer& renderer,
         const WindowOptions& o)
        : engine_(engine), render_(render), window_(window), renderer_(renderer), options_(o),
          input_(engine.input(), o.mouseTouch), frameLog_(!o.frameStats.empty()) {
        input_.overlayPress = [this](Vec2 s) {
            return render_.adVideoShowing() && render_.adPress(s);
        };
        refit();
    }

    void run() {
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        int frames = 0;
        double wait = 0; // seconds to wait for input before the next frame
        while (running_) {
            inputArrived_ = false;
            SDL_Event e;
            // a window that opens unfocused (no window manager gives it focus) still shows its
            // first frame before it waits
            const bool waiting = paused() && frames > 0;
            if (waiting) {
                if (SDL_WaitEvent(&e)) handle(e);
            } else if (wait > 0) {
                // woken by input, or at the next thing scheduled
                if (SDL_WaitEventTimeout(&e, int(std::ceil(wait * 1000)))) handle(e);
            }
            while (SDL_PollEvent(&e))
                handle(e);
            // a quit still lets this frame take the input that came before it
            if (paused() && frames > 0 && !inputArrived_) {
                last = Clock::now();
                continue;
            }
            auto start = Clock::now();
            float dt = std::chrono::duration<float>(start - last).count();
            if (paused()) dt = float(kPacedFrame); // a frame for input while waiting
            last = start;
            // a wait is not a stall: game time covers it, so waits fall due on time
            engine_.runFrame(std::min(dt, kLongestFrame + float(wait)));
            if (engine_.processValue<QuitRequest>().requested) running_ = false;
            const bool presented = render_.drawings() != drawings_;
            drawings_ = render_.drawings();
            float update = std::chrono::duration<float>(Clock::now() - start).count();
            render_.noteLoopTimes(dt, update);
            frameLog_.note(render_, dt, update);
            ++frames;
            if (frames == 1 && !options_.readyFile.empty())
                std::ofstream(options_.readyFile) << "shown\n";
            if (options_.frames > 0 && frames >= options_.frames) running_ = false;
            // a frame that presented with vsync has waited for the display already
            double spent = std::chrono::duration<double>(Clock::now() - start).count();
            double pace = presented && renderer_.vsync() ? 0 : std::max(0.0, kPacedFrame - spent);
            const NextFrame next = engine_.nextFrame();
            if (next.soon || options_.frames > 0) {
                if (pace > 0) SDL_Delay(Uint32(pace * 1000));
                wait = 0;
            } else {
                wait = std::max(pace, std::min(next.inSeconds, kIdleWait));
            }
        }
    }

    const FrameLog& frameLog() const { return frameLog_; }

private:
    bool paused() const { return minimised_ || !focused_; }

    void setPaused(bool minimised, bool focused) {
        bool was = paused();
        minimised_ = minimised;
        focused_ = focused;
        if (was == paused()) return;
        RewardedAds* ads = engine_.services().ads.get();
        if (Audio* audio = engine_.services().audio.get()) audio->setPaused(paused());
        if (paused()) {
            input_.releaseAll();
            if (ads) ads->applicationPaused();
        } else if (ads) {
            ads->applicationResumed();
        }
    }

    void refit() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        input_.setFit(ScreenFit::compute(engine_.options().screen, {float(w), float(h)}));
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            running_ = false;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            inputArrived_ = true;
            bool down = e.type == SDL_KEYDOWN;
            if (down && !e.key.repeat && e.key.keysym.sym == SDLK_F3) render_.toggleFrameStats();
            if (auto k = gameKey(e.key.keysym.sym); k && !e.key.repeat)
                engine_.input().queueKey(*k, down);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            inputArrived_ = true;
            input_.mouseButton(e.type == SDL_MOUSEBUTTONDOWN,
                               {float(e.button.x), float(e.button.y)},
                               e.button.which == SDL_TOUCH_MOUSEID);
            break;
        case SDL_MOUSEMOTION:
            inputArrived_ = true;
            input_.mouseMotion({float(e.motion.x), float(e.motion.y)},
                               e.motion.which == SDL_TOUCH_MOUSEID);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            inputArrived_ = true;
            FingerAction a = e.type == SDL_FINGERDOWN ? FingerAction::Down
                             : e.type == SDL_FINGERUP ? FingerAction::Up
                                                      : FingerAction::Move;
            input_.finger(a, std::int64_t(e.tfinger.fingerId), {e.tfinger.x, e.tfinger.y},
                          e.tfinger.touchId == SDL_MOUSE_TOUCHID);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                refit();
                inputArrived_ = true;
                render_.invalidate();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                inputArrived_ = true;
                render_.invalidate(); // what was shown may be lost: show it again
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                setPaused(minimised_, false);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                setPaused(minimised_, true);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                setPaused(true, focused_);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                setPaused(false, focused_);
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }

    Engine& engine_;
    RenderSystem& render_;
    SDL_Window* window_;
    SdlRenderer& renderer_;
    const WindowOptions& options_;
    WindowInput input_;
    FrameLog frameLog_;
    bool running_ = true;
    bool inputArrived_ = false;
    std::uint64_t drawings_ = 0;
    // a window starts focused: without a window manager (Xvfb) no focus event may ever come
    bool minimised_ = false, focused_ = true;
};

} // namespace

int runWindow(Engine& engine, const WindowOptions& options) {
    // one stream per physical contact: SDL need not copy touches to the mouse or back
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    std::optional<DriverAllocations> drivers(std::in_place);
    SdlSession sdl;
    if (!sdl.ok) {
        std::fprintf(
            stderr,
            "pocketphone: no display (%s); play headless with: pocketphone --headless --console\n",
            SDL_GetError());
        return 1;
    }
    std::unique_ptr<SDL_Window, WindowDeleter> window(SDL_CreateWindow(
        "pocketphone", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.size.x,
        options.size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN));
    if (!window) {
        std::fprintf(stderr, "pocketphone: cannot open a window (%s)\n", SDL_GetError());
        return 1;
    }
    SdlRendererOptions ro;
    ro.contentDir = engine.options().contentDir;
    ro.screen = engine.options().screen;
    ro.log = [&engine](const std::string& line) { engine.log().line(line); };
    ro.keepLastFrame = !options.screenshot.empty();
    std::string error;
    auto renderer = SdlRenderer::createForWindow(window.get(), std::move(ro), options.vsync, error);
    if (!renderer) {
        std::fprintf(stderr, "pocketphone: %s\n", error.c_str());
        return 1;
    }
    SdlRenderer& sdlRenderer = *renderer;
    drivers.reset();
    RenderSystem& render = addRenderSystem(engine);
    render.setRenderer(std::move(renderer));

    if (options.openScene) {
        if (const std::string error = options.openScene(engine); !error.empty())
            std::fprintf(stderr, "pocketphone: %s\n", error.c_str());
    } else if (!engine.loadStartScene()) {
        std::fprintf(stderr, "pocketphone: the start scene could not be loaded\n");
    }
    Loop loop(engine, render, window.get(), sdlRenderer, options);
    loop.run();

    int code = 0;
    if (!options.frameStats.empty() && !loop.frameLog().write(options.frameStats, error)) {
        std::fprintf(stderr, "pocketphone: %s\n", error.c_str());
        code = 1;
    }
    if (!options.screenshot.empty()) {
        if (!render.saveScreenshot(options.screenshot, error, false)) {
            std::fprintf(stderr, "pocketphone: %s\n", error.c_str());
            code = 1;
        }
    }
    // the renderer goes with the window: the system must not draw with it afterwards
    drivers.emplace();
    render.setRenderer(nullptr);
    return code;
}

} // namespace pp
