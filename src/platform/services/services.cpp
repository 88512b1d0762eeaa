/*
 * Builds the desktop services and passes the engine's frame calls on to them. frame() and
 * wantFrames() both walk the array from all(), which is rebuilt from the slots on every call, so a
 * swapped backend is picked up without being registered. The desktop getters go by the type a slot
 * really holds.
 */
#include "platform/services/services.h"

namespace pp {

Services::Services(Journal& journal, Log& log, Settings& settings, const Clock& clock,
                   const ServicesOptions& options)
    : publisher(std::make_unique<DesktopPublisher>(journal, log, options.remoteConfigJson,
                                                   options.remoteConfigSource,
                                                   options.remoteOverrides)),
      analytics(std::make_unique<DesktopAnalytics>(journal, log, settings, clock)),
      ads(std::make_unique<DesktopRewardedAds>(journal, log, options.adsAvailable)),
      haptics(std::make_unique<DesktopHaptics>(journal)),
      addresses(std::make_unique<DesktopAddressOpener>(journal, log, options.windowRunning)),
      device(
          std::make_unique<DesktopDeviceInfo>(log, options.deviceLanguage, options.applicationId)),
      strings(std::make_unique<Strings>(log, options.stringsDir)),
      audio(std::make_unique<DesktopAudio>(journal, log, clock, options.audio)) {}

std::array<Service*, 7> Services::all() const {
    // Borrowed pointers, nullptr for an empty slot. Their order is the tick order, so handlers of
    // reports raised in the publisher's tick run before audio is ticked.
    return {publisher.get(), analytics.get(), ads.get(),  haptics.get(),
            addresses.get(), device.get(),    audio.get()};
}

void Services::frame() {
    for (Service* s : all())
        if (s) s->frame();
}

bool Services::wantFrames() const {
    for (Service* s : all())
        if (s && s->wantsFrames()) return true;
    return false;
}

DesktopPublisher* Services::desktopPublisher() const {
    // dynamic_cast gives nullptr for an empty slot too.
    return dynamic_cast<DesktopPublisher*>(publisher.get());
}

DesktopRewardedAds* Services::desktopAds() const {
    return dynamic_cast<DesktopRewardedAds*>(ads.get());
}

DesktopAddressOpener* Services::desktopAddresses() const {
    return dynamic_cast<DesktopAddressOpener*>(addresses.get());
}

} // namespace pp
