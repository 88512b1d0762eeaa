// The haptic boundary: the four pulses the game plays (light, heavy, success, failure).
//
// The desktop stand-in journals each pulse (kind "haptic") and, when the window front end
// has started SDL's game-controller subsystem and a controller is attached, rumbles it.
// Headless, or without that subsystem, it only journals. It opens the controller itself
// and closes it when destroyed (if SDL is still running then).
#pragma once

#include <memory>

#include "platform/services/journal.h"
#include "platform/services/service.h"

namespace pp {

enum class HapticPulse { Light, Heavy, Success, Failure };

class Haptics : public Service {
public:
    virtual void light() = 0;
    virtual void heavy() = 0;
    virtual void success() = 0;
    virtual void failure() = 0;
};

class DesktopHaptics final : public Haptics {
public:
    explicit DesktopHaptics(Journal& journal);
    ~DesktopHaptics() override;

    void light() override { pulse(HapticPulse::Light); }
    void heavy() override { pulse(HapticPulse::Heavy); }
    void success() override { pulse(HapticPulse::Success); }
    void failure() override { pulse(HapticPulse::Failure); }

private:
    void pulse(HapticPulse kind);

    struct Rumble; // the open controller, SDL types kept out of this header
    Journal& journal_;
    std::unique_ptr<Rumble> rumble_;
};

} // namespace pp
