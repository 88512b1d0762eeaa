#include "platform/render/overlays.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/services/rewarded_ads.h"

namespace pp {

namespace {

constexpr Colour kShade{0.02f, 0.02f, 0.05f, 0.92f};
constexpr Colour kWhite{1, 1, 1, 1};
constexpr float kRefreshSeconds = 0.25f;

void rect(Renderer& r, Vec2 min, Vec2 max, Colour c) {
    r.fillPolygon({min, {max.x, min.y}, max, {min.x, max.y}}, c);
}

/// Draws a text texture with its top-left at `topLeft`, or centred on `centre`.
void blit(Renderer& r, const TextTexture& t, Vec2 topLeft) {
    if (!t.texture()) return;
    Vec2 s{float(t.size().x), float(t.size().y)};
    Quad q;
    // Screen y points up, so the quad extends down from `topLeft`. Corners run bottom-left,
    // bottom-right, top-right, top-left.
    q.corners = {Vec2{topLeft.x, topLeft.y - s.y}, Vec2{topLeft.x + s.x, topLeft.y - s.y},
                 topLeft + Vec2{s.x, 0}, topLeft};
    r.drawQuad(t.texture(), q, kWhite);
}
void blitCentred(Renderer& r, const TextTexture& t, Vec2 centre) {
    blit(r, t, {centre.x - t.size().x / 2.f, centre.y + t.size().y / 2.f});
}

TextStyle style(float size, bool bold, Colour colour = kWhite) {
    TextStyle s;
    s.size = size;
    s.bold = bold;
    s.colour = colour;
    return s;
}

} // namespace

void AdVideoOverlay::follow(const DesktopRewardedAds& ads) {
    const auto& showing = ads.showingPlacement();
    if (!showing) {
        tracking_ = false;
        return;
    }
    // The clock restarts only for a newly showing or different placement; calling this again
    // during the same video leaves elapsed_ alone.
    if (!tracking_ || *showing != placement_) {
        tracking_ = true;
        placement_ = *showing;
        elapsed_ = 0;
    }
}

void AdVideoOverlay::advance(DesktopRewardedAds& ads, float realSeconds) {
    follow(ads);
    if (!tracking_ || !plays_ || ads.paused()) return;
    // A negative time step counts as zero, so the clock cannot run backwards.
    elapsed_ += std::max(0.f, realSeconds);
    if (elapsed_ >= kSeconds) {
        // Tracking stops before the reward is delivered, so a video showing after this call starts
        // again from 0, even for the same placement.
        tracking_ = false;
        ads.deliverReward(placement_);
    }
}

ScreenRect AdVideoOverlay::closeButton(Vec2i screen) {
    // a 120 px target in the top-right corner, inside the phone's safe area
    float side = std::max(120.f, screen.y * 0.0625f);
    // On a 1080 x 1920 screen the side is 120 and the button spans (920, 1700) to (1040, 1820).
    Vec2 max{screen.x - 40.f, screen.y - 100.f};
    return {max - Vec2{side, side}, max};
}

bool AdVideoOverlay::press(DesktopRewardedAds& ads, Vec2 screen, Vec2i screenSize) {
    follow(ads);
    if (!tracking_) return false;
    if (closeButton(screenSize).contains(screen)) {
        tracking_ = false;
        ads.closeVideo();
    }
    // While a video shows, presses outside the button also return true, though they change
    // nothing.
    return true;
}

void AdVideoOverlay::draw(Renderer& r, TextShaper& shaper, const DesktopRewardedAds& ads) {
    follow(ads);
    if (!tracking_) return;
    const Vec2i s = r.screenSize();
    const float w = float(s.x), h = float(s.y);
    rect(r, {0, 0}, {w, h}, kShade);
    // the "video": slow colour bands moving across a 16:9 frame
    const float vw = w * 0.9f, vh = vw * 9 / 16;
    const Vec2 vmin{(w - vw) / 2, (h - vh) / 2}, vmax = vmin + Vec2{vw, vh};
    constexpr int kBands = 6;
    for (int i = 0; i < kBands; ++i) {
        // Each band starts a sixth of a colour cycle after its neighbour and advances 0.15 cycles
        // a second; fmod wraps u at 1.
        float u = std::fmod(float(i) / kBands + elapsed_ * 0.15f, 1.f);
        Colour c{0.42f + 0.3f * std::sin(6.28f * u), 0.36f + 0.3f * std::sin(6.28f * (u + 0.33f)),
                 0.9f - 0.2f * std::sin(6.28f * (u + 0.66f)), 1};
        float x0 = vmin.x + vw * i / kBands, x1 = vmin.x + vw * (i + 1) / kBands;
        rect(r, {x0, vmin.y}, {x1, vmax.y}, c);
    }
    title_.update(r, shaper, "Rewarded video", style(52, true));
    placementText_.update(r, shaper, placement_, style(34, false));
    // Rounding up keeps the countdown at 1 until the time is used up: 0.3 seconds left still shows
    // 1.
    int left = std::max(0, int(std::ceil(kSeconds - elapsed_)));
    countdown_.update(r, shaper, ads.paused() ? "paused" : std::to_string(left), style(72, true));
    closeMark_.update(r, shaper, "\u2715", style(64, true));
    blitCentred(r, title_, {w / 2, vmax.y + 90});
    blitCentred(r, placementText_, {w / 2, vmax.y + 30});
    blitCentred(r, countdown_, {w / 2, (vmin.y + vmax.y) / 2});
    // progress bar under the video
    const float barY = vmin.y - 60, barH = 24;
    rect(r, {vmin.x, barY}, {vmax.x, barY + barH}, {1, 1, 1, 0.25f});
    float done = std::clamp(elapsed_ / kSeconds, 0.f, 1.f);
    rect(r, {vmin.x, barY}, {vmin.x + vw * done, barY + barH}, Colour::rgba8(0xFD, 0xCB, 0x6E));
    // the close button
    ScreenRect c = closeButton(s);
    rect(r, c.min, c.max, {1, 1, 1, 0.2f});
    blitCentred(r, closeMark_, c.centre());
}

void AdVideoOverlay::forget() {
    title_.forget();
    placementText_.forget();
    countdown_.forget();
    closeMark_.forget();
}

// Averages over at least kRefreshSeconds of frame time, so the figures stay readable. At 16 ms a
// frame, the 16th frame passes 0.25 s and refreshes them.
void FrameStatsOverlay::note(const FrameTimes& t) {
    sum_.frame += t.frame;
    sum_.update += t.update;
    sum_.render += t.render;
    ++frames_;
    sinceRefresh_ += t.frame;
    if (sinceRefresh_ >= kRefreshSeconds) {
        // frames_ was just incremented, so the division is never by zero.
        shown_ = {sum_.frame / frames_, sum_.update / frames_, sum_.render / frames_};
        sum_ = {};
        frames_ = 0;
        sinceRefresh_ = 0;
    }
}

void FrameStatsOverlay::draw(Renderer& r, TextShaper& shaper, std::size_t objectCount) {
    if (!visible) return;
    line_ =
        fmt::format("frame {:.1f} ms\nupdate {:.1f} ms\nrender {:.1f} ms\nobjects {}",
                    shown_.frame * 1000, shown_.update * 1000, shown_.render * 1000, objectCount);
    // The text must be updated before its size is used for the background box.
    text_.update(r, shaper, line_, style(34, false));
    const float top = r.screenSize().y - 20.f;
    // The box leaves 15 pixels beside the text and 10 above and below it.
    rect(r, {10, top - text_.size().y - 20}, {40.f + text_.size().x, top}, {0, 0, 0, 0.6f});
    blit(r, text_, {25, top - 10});
}

} // namespace pp
