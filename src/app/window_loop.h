// The desktop window: a portrait SDL2 window (resizable, high-DPI aware) showing the
// logical phone screen scaled to fit with bars, running frames at the display's pace
// (vsync, else about 60 a second) until the window closes or the player quits (the back
// key, Escape or a phone's back button, asks first: core/back_key.h).
//
// Only what changes is drawn: a frame whose drawing is unchanged presents nothing, and
// when nothing moves the loop waits for input or for the next thing scheduled (a sequence's
// wait, at most a quarter second), so an idle window costs next to nothing.
// A minimised or unfocused window waits for events instead of spinning a core, runs frames
// only for the input that arrives, and tells the ad service that the application paused
// and resumed. F3 shows the frame-time overlay. Input rules: see window_input.h.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/math/vec.h"

namespace pp {

class Engine;

struct WindowOptions {
    Vec2i size{540, 960};   // window points
    bool mouseTouch = true; // the mouse also drives touch 0
    bool vsync = true;
    int frames = 0;                   // > 0: close after this many frames
    std::filesystem::path screenshot; // saved from the last frame when the window closes
    std::filesystem::path readyFile;  // written once the first frame is shown (tests)
    std::filesystem::path frameStats; // every frame's times, written when the window closes
    /// Loads the first scene instead of the start scene; answers "" or what went wrong.
    std::function<std::string(Engine&)> openScene;
};

/// Opens the window, loads the start scene and plays; returns the process exit code.
int runWindow(Engine& engine, const WindowOptions& options);

} // namespace pp
