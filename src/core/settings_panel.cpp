/*
 * Connects the settings panel's widgets to the stored choices and the services. A flipped switch
 * calls its setter, which writes 1 or 0 to the store and then applies the choice to the audio
 * channel or haptics. Start-up takes the same apply helpers through applyStoredSwitches, and both
 * paths read the store with storedOn, so widgets and services agree on what a missing value means.
 */
#include "core/settings_panel.h"

#include <string_view>

#include "core/stored_keys.h"

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"

namespace pp {

void SettingsPanel::frame() {
    if (!dataSettingsButton) return;
    const bool undecided =
        engine().services().publisher->trackingStatus() == kTrackingNotDetermined;
    // Calls setActive only on a change, not every frame.
    if (dataSettingsButton->activeSelf() != undecided) dataSettingsButton->setActive(undecided);
}

void SettingsPanel::DateSettingsClickHandler() {
    engine().services().publisher->requestTracking();
}

namespace {

// The type is tested first, so only a stored Int 0 means off: Int 5, a string or a missing key all
// read as on.
bool storedOn(const Settings& store, std::string_view key) {
    return store.typeOf(key) != SettingType::Int || store.getInt(key) != 0;
}

// Without an audio service the choice is still stored by the setter; only its application is
// skipped.
void applySound(Engine& e, bool on) {
    if (Audio* a = e.services().audio.get()) a->setChannelOn(SoundChannel::Effects, on);
}
void applyMusic(Engine& e, bool on) {
    if (Audio* a = e.services().audio.get()) a->setChannelOn(SoundChannel::Music, on);
}
void applyVibration(Engine& e, bool on) {
    if (Haptics* h = e.services().haptics.get()) h->setEnabled(on);
}

} // namespace

void applyStoredSwitches(Engine& engine) {
    const Settings& store = engine.settings();
    applySound(engine, storedOn(store, keys::soundOn));
    applyMusic(engine, storedOn(store, keys::musicOn));
    applyVibration(engine, storedOn(store, keys::vibrationOn));
}

void SettingsSwitches::created() {
    const Settings& store = engine().settings();
    struct Row {
        Ref<Switch>& widget;
        std::string_view key;
        void (SettingsSwitches::*set)(bool);
    } rows[] = {{sound, keys::soundOn, &SettingsSwitches::setSoundOn},
                {music, keys::musicOn, &SettingsSwitches::setMusicOn},
                {vibration, keys::vibrationOn, &SettingsSwitches::setVibrationOn}};
    // An unassigned switch is skipped and the others still work.
    for (Row& row : rows) {
        if (!row.widget) continue;
        Switch& widget = *row.widget;
        // Notifying here would run the setter and write a default into the store before the player
        // chose anything.
        widget.setOnWithoutNotify(storedOn(store, row.key));
        // Captures the Switch itself and a copy of the setter, because `rows` is gone once
        // created() returns.
        widget.onChange.add(lifeToken(),
                            [this, &widget, set = row.set] { (this->*set)(widget.isOn()); });
    }
}

void SettingsSwitches::setSoundOn(bool on) {
    engine().settings().setInt(keys::soundOn, on ? 1 : 0);
    applySound(engine(), on);
}

void SettingsSwitches::setMusicOn(bool on) {
    engine().settings().setInt(keys::musicOn, on ? 1 : 0);
    applyMusic(engine(), on);
}

void SettingsSwitches::setVibrationOn(bool on) {
    engine().settings().setInt(keys::vibrationOn, on ? 1 : 0);
    applyVibration(engine(), on);
}

} // namespace pp
