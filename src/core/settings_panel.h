// The settings panel's tracking-authorisation button. Its content type name is "Settings";
// the C++ class is SettingsPanel so that it does not clash with the stored-settings store
// (pp::Settings).
//
// Every frame the button is shown exactly while the publisher reports the status "not
// determined" (0): once the player has answered, or where the platform has no such
// request (-1, the desktop), it stays hidden. The component sits on an object that holds
// the button, not on the button itself, so it keeps running while the button is hidden.
//
// SettingsSwitches: the panel's sound, music and vibration switches. Each is stored at once
// ("SoundOn", "MusicOn", "VibrationOn", see stored_keys.h) and applied at once to the audio
// channels and the haptics; applyStoredSwitches() applies the stored ones at start-up, before
// anything can play. When made, the switches show the stored states without running anything.
#pragma once

#include "platform/ui/switch.h"

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class SettingsPanel final : public Component {
public:
    Ref<GameObject> dataSettingsButton; // authored: asks for tracking authorisation

    void frame() override;

    /// Entry: the button's action; asks the publisher to request authorisation.
    void DateSettingsClickHandler();

    static void describe(Describe<SettingsPanel>& d) {
        d.type("Settings")
            .authored("dataSettingsButton", &SettingsPanel::dataSettingsButton)
            .entry("DateSettingsClickHandler", &SettingsPanel::DateSettingsClickHandler)
            .check([](const SettingsPanel& s, std::vector<std::string>& problems) {
                if (!s.dataSettingsButton)
                    problems.push_back("\"dataSettingsButton\" names no object");
            });
    }
};

class Engine;

/// The stored sound, music and vibration choices applied to the services (missing: on).
void applyStoredSwitches(Engine& engine);

class SettingsSwitches final : public Component {
public:
    Ref<Switch> sound, music, vibration; // authored

    void created() override;

    /// Entries: store and apply one choice (what each switch does when flipped).
    void setSoundOn(bool on);
    void setMusicOn(bool on);
    void setVibrationOn(bool on);

    static void describe(Describe<SettingsSwitches>& d) {
        d.type("SettingsSwitches")
            .authored("sound", &SettingsSwitches::sound)
            .authored("music", &SettingsSwitches::music)
            .authored("vibration", &SettingsSwitches::vibration)
            .entry("setSoundOn", &SettingsSwitches::setSoundOn)
            .entry("setMusicOn", &SettingsSwitches::setMusicOn)
            .entry("setVibrationOn", &SettingsSwitches::setVibrationOn)
            .check([](const SettingsSwitches& s, std::vector<std::string>& problems) {
                if (!s.sound) problems.push_back("\"sound\" names no switch");
                if (!s.music) problems.push_back("\"music\" names no switch");
                if (!s.vibration) problems.push_back("\"vibration\" names no switch");
            });
    }
};

} // namespace pp
