// The haptic boundary: the four pulses the game plays (light, heavy, success, failure).
//
// The desktop stand-in journals each pulse (kind "haptic") and, when the window front end
// has started SDL's game-controller subsystem and a controller is attached, rumbles it.
// Headless, or without that subsystem, it only journals. It opens the controller itself
// and closes it when destroyed (if SDL is still running then).
//
// The player's vibration switch is setEnabled(): while off, every pulse is dropped before
// any backend sees it (nothing rumbles, nothing is journaled). On until told otherwise.
#pragma once

#include <memory>

#include "platform/services/journal.h"
#include "platform/services/service.h"

namespace pp {

enum class HapticPulse { Light, Heavy, Success, Failure };

class Haptics : public Service {
public:
    void light() { pulseIfEnabled(HapticPulse::Light); }
    void heavy() { pulseIfEnabled(HapticPulse::Heavy); }
    void success() { pulseIfEnabled(HapticPulse::Success); }
    void failure() { pulseIfEnabled(HapticPulse::Failure); }

    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

protected:
    /// A backend's one pulse; called only while enabled.
    virtual void pulse(HapticPulse kind) = 0;

private:
    void pulseIfEnabled(HapticPulse kind) {
        if (enabled_) pulse(kind);
    }
    bool enabled_ = true;
};

class DesktopHaptics final : public Haptics {
public:
    explicit DesktopHaptics(Journal& journal);
    ~DesktopHaptics() override;

protected:
    void pulse(HapticPulse kind) override;

private:
    struct Rumble; // the open controller, SDL types kept out of this header
    Journal& journal_;
    std::unique_ptr<Rumble> rumble_;
};

} // namespace pp
