// FrameLog: the window loop's frame times, kept for the window benchmark
// (scripts/bench-window) and written when the window closes (--frame-stats FILE).
//
// One record per frame the loop runs: when it began (seconds since the loop started), its
// interval since the previous frame, the time runFrame took (update, drawing and present:
// the cost of making the frame, waits excluded), the drawing's share of it, and whether it
// drew at all. The file is text: a summary in `#` comment lines, then one line per frame,
//   at_s interval_ms work_ms draw_ms drawn
// so a script can take the figures of just the seconds it measured.
//
// Off (the default), note() does nothing and nothing is kept. On, the records grow with
// the run (20 bytes a frame); past kMaxFrames the later frames are counted, not kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pp {

class RenderSystem;

class FrameLog {
public:
    static constexpr std::size_t kMaxFrames = std::size_t(1) << 22; // about 19 hours at 60 Hz

    explicit FrameLog(bool on = false) : on_(on) {}
    bool on() const { return on_; }

    /// One frame just run: its interval and the time runFrame took, in seconds; the render
    /// system tells whether it drew and how long the drawing took.
    void note(const RenderSystem& render, float frameSeconds, float runFrameSeconds);

    /// Writes the summary and every kept frame; false with `error` set when the file fails.
    bool write(const std::filesystem::path& file, std::string& error) const;

private:
    struct Frame {
        float at, interval, work, draw; // seconds
        bool drawn;
    };
    bool on_;
    std::vector<Frame> frames_;
    std::uint64_t dropped_ = 0;  // frames past kMaxFrames
    std::uint64_t drawings_ = 0; // the render system's count at the last frame
    double at_ = 0;              // seconds since the loop began
};

} // namespace pp
