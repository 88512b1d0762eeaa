// Overlays the render system draws over the interface:
//   - AdVideoOverlay: the desktop stand-in's rewarded video. While the ad service shows a
//     video, it covers the screen with a simulated video, a progress bar and a close
//     button. Played through (kSeconds of real time, held while the application is
//     paused) it raises the reward report; the close button ends it with none.
//   - FrameStatsOverlay: frame, update and render times and the object count (F3).
//
// Overlays draw in screen pixels through the Renderer; their text textures belong to that
// renderer (forget() them before drawing with another one).
#pragma once

#include <string>

#include "platform/render/renderer.h"
#include "platform/render/world_draw.h"
#include "platform/text/text_texture.h"

namespace pp {

class DesktopRewardedAds;

class AdVideoOverlay {
public:
    static constexpr float kSeconds = 3;

    /// Whether the video plays by itself (the window) or waits for the console (headless).
    void setPlays(bool plays) { plays_ = plays; }
    bool plays() const { return plays_; }

    /// Frame phase 8: follows the ad service; advances by `realSeconds` and delivers the
    /// reward at the end. A new video starts from 0.
    void advance(DesktopRewardedAds& ads, float realSeconds);
    /// A press at a screen point while a video shows: the close button ends the video. True
    /// when the overlay took the press (any press while a video shows).
    bool press(DesktopRewardedAds& ads, Vec2 screen, Vec2i screenSize);
    void draw(Renderer& renderer, TextShaper& shaper, const DesktopRewardedAds& ads);

    float elapsed() const { return elapsed_; }
    /// The close button, screen pixels.
    static ScreenRect closeButton(Vec2i screen);
    void forget();

private:
    void follow(const DesktopRewardedAds& ads);
    bool plays_ = true;
    bool tracking_ = false;
    std::string placement_;
    float elapsed_ = 0;
    TextTexture title_, placementText_, countdown_, closeMark_;
};

struct FrameTimes {
    float frame = 0, update = 0, render = 0; // seconds
};

class FrameStatsOverlay {
public:
    bool visible = false;
    /// One frame's times; the shown text is refreshed a few times a second, so the overlay
    /// itself lays out text only then.
    void note(const FrameTimes& times);
    void draw(Renderer& renderer, TextShaper& shaper, std::size_t objectCount);
    void forget() { text_.forget(); }

private:
    FrameTimes sum_, shown_;
    int frames_ = 0;
    float sinceRefresh_ = 1e9f;
    std::string line_;
    TextTexture text_;
};

} // namespace pp
