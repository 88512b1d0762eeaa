#include "platform/services/haptics.h"

#include <cstdint>

#include <SDL.h>

namespace pp {

namespace {

struct PulseShape {
    const char* name;
    std::uint16_t lowMotor, highMotor; // 0..0xFFFF
    std::uint32_t milliseconds;
};

// A phone's light tick is barely felt; a controller needs a little more to be noticed.
constexpr PulseShape kShapes[] = {
    {"light", 0x1800, 0x4000, 40},
    {"heavy", 0xC000, 0xFFFF, 120},
    {"success", 0x4000, 0x9000, 160},
    {"failure", 0xFFFF, 0x6000, 260},
};

} // namespace

struct DesktopHaptics::Rumble {
    SDL_GameController* controller = nullptr;

    Rumble() = default;
    Rumble(const Rumble&) = delete;
    Rumble& operator=(const Rumble&) = delete;
    ~Rumble() {
        // after SDL_Quit the controller was already freed by SDL
        if (controller && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(controller);
    }

    /// The attached controller, opening the first one found; nullptr when there is none.
    SDL_GameController* attached() {
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
            controller = nullptr; // not started, or shut down with its controllers
            return nullptr;
        }
        if (controller && !SDL_GameControllerGetAttached(controller)) {
            SDL_GameControllerClose(controller);
            controller = nullptr;
        }
        for (int i = 0; !controller && i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i)) controller = SDL_GameControllerOpen(i);
        return controller;
    }
};

DesktopHaptics::DesktopHaptics(Journal& journal)
    : journal_(journal), rumble_(std::make_unique<Rumble>()) {}

DesktopHaptics::~DesktopHaptics() = default;

void DesktopHaptics::pulse(HapticPulse kind) {
    const PulseShape& shape = kShapes[static_cast<int>(kind)];
    journal_.add("haptic", shape.name);
    // a pad without motors reports an error here; a missing rumble is not worth a log line
    if (SDL_GameController* c = rumble_->attached())
        SDL_GameControllerRumble(c, shape.lowMotor, shape.highMotor, shape.milliseconds);
}

} // namespace pp
