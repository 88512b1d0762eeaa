// The game's clocks. Game time is scaled by timeScale; real time is not. Advanced once per
// frame by the engine; headless runs advance by the fixed frame time the console asks for,
// so a run is deterministic for a seed. Times in seconds. The calendar day (for once-a-day
// rewards) comes from the system's clock and time zone unless one was set (tests).
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace pp {

class Clock {
public:
    /// Frames begun since start (the first frame is 1).
    std::int64_t frame() const { return frame_; }
    /// Seconds of game time since start (scaled).
    double gameTime() const { return gameTime_; }
    /// Seconds of real time since start (unaffected by the time scale).
    double realTime() const { return realTime_; }
    /// This frame's game-time step (scaled) and real-time step, in seconds.
    float deltaTime() const { return delta_; }
    float realDeltaTime() const { return realDelta_; }

    float timeScale() const { return timeScale_; }
    /// Never negative; 0 pauses game time (real-time waits still run).
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

    /// The physics step in game seconds (from project settings).
    float fixedStep() const { return fixedStep_; }
    void setFixedStep(float s) {
        if (s > 0) fixedStep_ = s;
    }

    /// Today's local calendar day, counted from 1970-01-01 (day 0).
    std::int64_t calendarDay() const {
        if (day_) return *day_;
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        if (!localtime_r(&now, &local)) return std::int64_t(now / 86400);
        return (std::int64_t(now) + local.tm_gmtoff) / 86400;
    }
    /// Fixes the calendar day (tests drive once-a-day rewards with it); nullopt follows the
    /// system's clock again.
    void setCalendarDay(std::optional<std::int64_t> day) { day_ = day; }

    /// Begins a frame that lasted `realSeconds`.
    void beginFrame(float realSeconds) {
        if (realSeconds < 0) realSeconds = 0;
        ++frame_;
        realDelta_ = realSeconds;
        delta_ = realSeconds * timeScale_;
        realTime_ += realSeconds;
        gameTime_ += delta_;
    }

private:
    std::int64_t frame_ = 0;
    double gameTime_ = 0, realTime_ = 0;
    float delta_ = 0, realDelta_ = 0;
    float timeScale_ = 1;
    float fixedStep_ = 0.02f;
    std::optional<std::int64_t> day_;
};

} // namespace pp
