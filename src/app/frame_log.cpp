/*
 * Turns per-frame timings into a text report. While logging is on, note() appends one record per
 * frame and write() later reduces the drawn ones to mean, p95 and max before listing every kept
 * record. Times stay in seconds in memory and become milliseconds only on output.
 */
#include "app/frame_log.h"

#include <algorithm>
#include <fstream>

#include <fmt/format.h>

#include "platform/render/render_system.h"

namespace pp {

namespace {

struct Spread {
    double mean = 0, p95 = 0, max = 0; // milliseconds
};

// Takes its own copy because the selection below reorders the values. An empty list gives zeros,
// which also keeps the rank from going below the first element.
Spread spread(std::vector<float> seconds) {
    Spread s;
    if (seconds.empty()) return s;
    double sum = 0;
    for (float v : seconds)
        sum += v;
    s.mean = sum / double(seconds.size()) * 1000;
    s.max = *std::max_element(seconds.begin(), seconds.end()) * 1000.0;
    // nearest rank: the smallest value that at least 95 % of the frames do not exceed
    auto at = seconds.begin() + std::ptrdiff_t((seconds.size() * 95 + 99) / 100 - 1);
    // Only this position needs its sorted value, so a full sort is avoided. With 20 values the
    // index is (1900 + 99) / 100 - 1 = 18, the 19th smallest.
    std::nth_element(seconds.begin(), at, seconds.end());
    s.p95 = *at * 1000.0;
    return s;
}

} // namespace

void FrameLog::note(const RenderSystem& render, float frameSeconds, float runFrameSeconds) {
    if (!on_) return;
    // A changed count means this frame drew; otherwise the last render time belongs to an earlier
    // frame and is recorded as 0.
    const bool drawn = render.drawings() != drawings_;
    drawings_ = render.drawings();
    // Advances before the limit check, so the reported total also covers frames not kept.
    at_ += frameSeconds;
    if (frames_.size() >= kMaxFrames) {
        ++dropped_;
        return;
    }
    frames_.push_back({float(at_), frameSeconds, runFrameSeconds,
                       drawn ? render.lastRenderSeconds() : 0.f, drawn});
}

bool FrameLog::write(const std::filesystem::path& file, std::string& error) const {
    std::vector<float> work, draw;
    for (const Frame& f : frames_)
        if (f.drawn) {
            work.push_back(f.work);
            draw.push_back(f.draw);
        }
    const Spread w = spread(work), d = spread(draw);
    std::ofstream out(file);
    out << fmt::format("# frames {} (drawn {}) over {:.2f} s; {} more not kept\n", frames_.size(),
                       work.size(), at_, dropped_)
        << fmt::format("# drawn frames, work ms: mean {:.2f} p95 {:.2f} max {:.2f}\n", w.mean,
                       w.p95, w.max)
        << fmt::format("# drawn frames, draw ms: mean {:.2f} p95 {:.2f} max {:.2f}\n", d.mean,
                       d.p95, d.max)
        << "# at_s interval_ms work_ms draw_ms drawn\n";
    for (const Frame& f : frames_)
        out << fmt::format("{:.4f} {:.3f} {:.3f} {:.3f} {}\n", f.at, f.interval * 1000,
                           f.work * 1000, f.draw * 1000, f.drawn ? 1 : 0);
    if (!out) {
        error = "cannot write the frame times to " + file.string();
        return false;
    }
    return true;
}

} // namespace pp
