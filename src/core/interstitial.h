// Interstitial: the ad host. The first one created lives for the whole process (its object
// survives scene loads); the copies that come with later loads of the scene destroy
// themselves. Each one created tells the ad service pause, start (with the build's
// application key), validate and resume, in that order.
//
// AdHostValues are the process-wide values the ad host keeps: ABinterstitial, the remote
// "Interstitials" integer read at the publisher's ready report (0 until then). Only 4 has an
// effect: the extra 0.5 s wait of the outcome sequences.
//
// The window front end forwards the application's own pause and resume to the ad service.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

struct AdHostValues {
    int ABinterstitial = 0;

    static void describe(Describe<AdHostValues>& d) {
        d.type("AdHostValues").runtime("ABinterstitial", &AdHostValues::ABinterstitial);
    }
};

/// Reads "Interstitials" (default 0) into ABinterstitial and logs it: the handler of the
/// publisher's ready report.
void readInterstitialsSetting(Engine& engine);

class Interstitial final : public Component {
public:
    void created() override;

    static void describe(Describe<Interstitial>& d) { d.type("Interstitial"); }
};

} // namespace pp
