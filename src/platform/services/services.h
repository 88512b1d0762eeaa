// All the services of one run of the game, in one place. The engine owns the Services; the
// Services owns each service through its interface, so that a phone build can put its own
// backend in a slot at start-up. Swap a service only before the first frame: handlers
// connected to the old one's reports are lost with it.
//
// The desktop stand-ins keep references to the journal, log, settings and clock given to
// the constructor; those must outlive the Services.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/asset_refs.h"
#include "platform/services/address_opener.h"
#include "platform/services/analytics.h"
#include "platform/services/audio.h"
#include "platform/services/device_info.h"
#include "platform/services/haptics.h"
#include "platform/services/journal.h"
#include "platform/services/publisher.h"
#include "platform/services/rewarded_ads.h"
#include "platform/strings/strings.h"

namespace pp {

class Settings;

/// How the desktop stand-ins start. Every field has its default.
struct ServicesOptions {
    std::string remoteConfigJson; // text of content/remote-config.json; "" = none
    std::string remoteConfigSource = "content/remote-config.json"; // named in messages
    std::vector<std::string> remoteOverrides;           // "KEY=VALUE" from --remote; default none
    bool adsAvailable = true;                           // rewarded videos available on the desktop
    std::string deviceLanguage;                         // --device-lang; "" = the system's
    std::string applicationId = "com.pocketphone.game"; // from the build settings
    bool windowRunning = false;       // true: addresses open in the desktop's browser
    std::filesystem::path stringsDir; // the catalogues (content/strings); "" = none
    AudioOptions audio;               // the content folder and driver of the sound service
};

struct Services {
    Services(Journal& journal, Log& log, Settings& settings, const Clock& clock,
             const ServicesOptions& options = {});

    std::unique_ptr<Publisher> publisher;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<RewardedAds> ads;
    std::unique_ptr<Haptics> haptics;
    std::unique_ptr<AddressOpener> addresses;
    std::unique_ptr<DeviceInfo> device;
    std::unique_ptr<Strings> strings; // the interface texts in the chosen language
    std::unique_ptr<Audio> audio;

    /// Plays an authored effect (nothing for an empty name or an empty audio slot).
    void playSound(const SoundRef& sound) const {
        if (audio && !sound.empty()) audio->play(sound.name);
    }

    /// Frame phase 1: ticks every service once (delayed reports arrive here).
    void frame();
    /// Whether a service has work for the coming frames (Service::wantsFrames).
    bool wantFrames() const;

    /// The desktop stand-ins for the console's commands; nullptr when a slot holds
    /// another backend.
    DesktopPublisher* desktopPublisher() const;
    DesktopRewardedAds* desktopAds() const;
    DesktopAddressOpener* desktopAddresses() const;

private:
    std::array<Service*, 7> all() const; // the slots that are services
};

} // namespace pp
