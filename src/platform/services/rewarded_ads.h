// The ad-mediation boundary for rewarded videos: start-up with the application key,
// integration check, application pause and resume, availability, showing a video for a
// placement name, and the reward report carrying that placement.
//
// The application key is a secret of the build: no implementation writes it to the log or
// the journal, and the desktop stand-in does not even keep it.
//
// Every call is journaled as kind "ad". `rewarded` handlers run on the main thread inside
// deliverReward(); they may show another video or request a scene load, but must not
// destroy the Services that owns these ads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/signal.h"
#include "platform/services/journal.h"
#include "platform/services/service.h"

namespace pp {

class RewardedAds : public Service {
public:
    /// The reward report: the player watched the video of this placement to its end.
    Signal<std::string> rewarded;

    virtual void start(std::string_view appKey) = 0;
    virtual void validateIntegration() = 0;
    virtual void applicationPaused() = 0;
    virtual void applicationResumed() = 0;
    virtual bool rewardedAvailable() = 0;
    virtual void showRewarded(std::string_view placement) = 0;
};

/// The desktop stand-in. A shown video is a state ("video showing") that the presentation
/// layer draws as an overlay; the overlay, when played through, or the console ends it with
/// deliverReward() or closeVideo().
///
/// - show while unavailable: journaled, logged, nothing shown, no reward ever comes.
/// - show while a video is showing: journaled, logged, ignored (the first video stays).
/// - deliverReward(p) with no video showing: the console may force a reward, so it is
///   journaled and emitted anyway (logged as forced). With a different video showing, the
///   reward carries `p` as asked and still ends that video.
/// - closeVideo() with no video showing: logged, nothing journaled.
class DesktopRewardedAds final : public RewardedAds {
public:
    DesktopRewardedAds(Journal& journal, Log& log, bool available = true);

    void start(std::string_view appKey) override;
    void validateIntegration() override;
    void applicationPaused() override;
    void applicationResumed() override;
    bool rewardedAvailable() override { return available_; }
    void showRewarded(std::string_view placement) override;

    /// Console "ad available on|off"; the engine's options may start it off.
    void setAvailable(bool available) { available_ = available; }
    /// The placement of the video now showing, if one is.
    const std::optional<std::string>& showingPlacement() const { return showing_; }
    /// True between applicationPaused() and applicationResumed(); the overlay holds still.
    bool paused() const { return paused_; }
    bool started() const { return started_; }

    /// Grants the reward for `placement`: journals "reward", ends the video, emits `rewarded`.
    void deliverReward(std::string_view placement);
    /// The player closed the video before its end: journals "closed", emits nothing.
    void closeVideo();

private:
    Journal& journal_;
    Log& log_;
    std::optional<std::string> showing_;
    bool available_;
    bool paused_ = false;
    bool started_ = false;
};

} // namespace pp
