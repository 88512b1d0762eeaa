/*
 * Translates between the device's language name, the dropdown index and the stored two-letter
 * code, with the index into kLanguageCodes as the common link. ChooseLanguage writes the code at a
 * first start or a dropdown change; applyStoredLanguage then reads it back from the settings and
 * passes it to Strings and the UI. The code must therefore be stored before it is applied.
 */
#include "core/language.h"

#include <string>

#include "core/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "platform/strings/strings.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/ui_system.h"

namespace pp {

namespace {
struct DeviceName {
    std::string_view name;
    int index;
};
// in table order: the first match wins
constexpr DeviceName kDeviceNames[] = {{"es", 0},  {"ca", 0},  {"de", 1},  {"pt", 2},  {"ja", 3},
                                       {"ko", 4},  {"ru", 5},  {"uk", 5},  {"be", 5},  {"fr", 6},
                                       {"zh", 8},  {"id", 9},  {"hi", 10}, {"ms", 11}, {"fil", 12},
                                       {"th", 13}, {"tr", 14}, {"vi", 15}};
} // namespace

// The match is exact, so "es-ES" falls through to English. No row holds index 7, so "en" reaches
// English by the fallback too.
int languageIndexForDevice(std::string_view deviceLanguage) {
    for (const auto& d : kDeviceNames)
        if (d.name == deviceLanguage) return d.index;
    return kEnglishIndex;
}

// Where several names share an index the first row answers: 5 gives "ru", not "uk" or "be".
std::string_view deviceLanguageOfIndex(int index) {
    for (const auto& d : kDeviceNames)
        if (d.index == index) return d.name;
    return "en";
}

std::optional<int> languageIndexOfCode(std::string_view code) {
    for (std::size_t i = 0; i < kLanguageCodes.size(); ++i)
        if (kLanguageCodes[i] == code) return int(i);
    return std::nullopt;
}

// The view returned points into kLanguageCodes, not into the settings string, so it stays valid
// after the call.
std::string_view storedLanguageCode(Engine& engine) {
    auto index = languageIndexOfCode(engine.settings().getString(keys::language));
    return kLanguageCodes[std::size_t(index.value_or(kEnglishIndex))];
}

void applyStoredLanguage(Engine& engine) {
    Strings& strings = *engine.services().strings;
    strings.setLanguage(storedLanguageCode(engine));
    // the shaper reads the game's codes; English is its default
    if (auto* ui = engine.system<UiSystem>())
        ui->setTextLanguage(strings.language() == "EN" ? "" : strings.language());
}

void ChooseLanguage::created() {
    const std::string device = engine().services().device->language();
    engine().log().debug(device);
    Settings& store = engine().settings();
    if (store.getInt(keys::languageSettings) == 0) {
        store.setInt(keys::languageSettings, 1);
        const int index = languageIndexForDevice(device);
        store.setString(keys::language, kLanguageCodes[std::size_t(index)]);
        if (dropdownMenu) dropdownMenu->setValue(index);
    }
    applyStoredLanguage(engine());
}

void ChooseLanguage::changeLanguage() {
    if (!dropdownMenu) return;
    const int value = dropdownMenu->value();
    // An index outside 0 to 15 stores nothing; the language already stored is then applied again
    // below.
    if (value >= 0 && value < int(kLanguageCodes.size()))
        engine().settings().setString(keys::language, kLanguageCodes[std::size_t(value)]);
    engine().log().debug(std::to_string(value));
    applyStoredLanguage(engine());
}

void chooseLanguage2::started() {
    if (!dropdownMenu) return;
    // An unknown stored code leaves the dropdown at the value it has.
    if (auto index = languageIndexOfCode(engine().settings().getString(keys::language)))
        dropdownMenu->setValue(*index);
}

} // namespace pp
