/*
 * Keeps the remote "Interstitials" integer as a process-wide value and runs the ad service's
 * start-up calls whenever an ad host component is created, surviving copy or not.
 */
#include "core/interstitial.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"

namespace pp {

void readInterstitialsSetting(Engine& engine) {
    int value = engine.services().publisher->remoteInt("Interstitials", 0);
    // Held by the engine, not by the component, so interstitialsAB can read it without finding an
    // ad host.
    engine.processValue<AdHostValues>().ABinterstitial = value;
    engine.log().debug("AB testing config value is: " + std::to_string(value));
}

void Interstitial::created() {
    if (engine().claimSingleton(*this))
        object().keepAcrossLoads();
    else
        object().destroy(); // the copy that came with a reload; the service calls still run
    RewardedAds& ads = *engine().services().ads;
    ads.applicationPaused();
    ads.start(engine().project().build.adAppKey);
    ads.validateIntegration();
    ads.applicationResumed();
}

} // namespace pp
