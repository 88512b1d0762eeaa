#include "platform/services/rewarded_ads.h"

#include <fmt/format.h>

namespace pp {

DesktopRewardedAds::DesktopRewardedAds(Journal& journal, Log& log, bool available)
    : journal_(journal), log_(log), available_(available) {}

void DesktopRewardedAds::start(std::string_view appKey) {
    // the key is a secret of the build: only whether there was one may be told
    journal_.add("ad", "start");
    if (appKey.empty()) log_.line("ads: started without an application key");
    started_ = true;
}

void DesktopRewardedAds::validateIntegration() {
    journal_.add("ad", "validate");
}

void DesktopRewardedAds::applicationPaused() {
    journal_.add("ad", "pause");
    paused_ = true;
}

void DesktopRewardedAds::applicationResumed() {
    journal_.add("ad", "resume");
    paused_ = false;
}

void DesktopRewardedAds::showRewarded(std::string_view placement) {
    journal_.add("ad", "show", {{"placement", std::string(placement)}});
    if (!available_) {
        log_.line(
            fmt::format("ads: no rewarded video available for \"{}\"; nothing shown", placement));
        return;
    }
    if (showing_) {
        log_.line(fmt::format("ads: a video for \"{}\" is already showing; \"{}\" ignored",
                              *showing_, placement));
        return;
    }
    showing_ = std::string(placement);
}

void DesktopRewardedAds::deliverReward(std::string_view placementView) {
    // a copy: the overlay passes *showingPlacement(), which is reset below
    std::string placement(placementView);
    if (!showing_)
        log_.line(fmt::format("ads: reward for \"{}\" forced with no video showing", placement));
    else if (*showing_ != placement)
        log_.line(fmt::format("ads: reward for \"{}\" while the video for \"{}\" was showing",
                              placement, *showing_));
    journal_.add("ad", "reward", {{"placement", placement}});
    // the video is over before handlers run: they may show the next one
    showing_.reset();
    rewarded.emit(std::move(placement));
}

void DesktopRewardedAds::closeVideo() {
    if (!showing_) {
        log_.line("ads: close with no video showing; ignored");
        return;
    }
    journal_.add("ad", "closed", {{"placement", *showing_}});
    showing_.reset();
}

} // namespace pp
