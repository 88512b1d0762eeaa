// The game's sixteen languages. At the very first start the language comes from the
// device's ("ca" plays in Spanish, "uk" in Russian, anything unlisted in English); later
// the player picks it with the settings panel's dropdown. The choice is stored as a
// two-letter code under "Language". The interface texts (Strings, content/strings/) follow
// the choice at once, every label on screen relabelled; the chat reads it when it next
// starts.
//
// Stored: "Language" (string), "LanguageSettings" (1 once the first-start rule has run).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/ui/dropdown.h"

namespace pp {

/// The language codes in dropdown order.
inline constexpr std::array<std::string_view, 16> kLanguageCodes = {
    "ES", "DE", "PT", "JP", "KR", "RU", "FR", "EN", "CN", "ID", "IN", "MY", "PH", "TH", "TR", "VN"};
inline constexpr int kEnglishIndex = 7;

/// Dropdown index of a device language name ("es", "fil"...); unlisted names give English.
int languageIndexForDevice(std::string_view deviceLanguage);
/// The device language name of a dropdown index ("ko" for KR, "en" for English).
std::string_view deviceLanguageOfIndex(int index);
/// Dropdown index of a stored code, or nothing when it is none of the sixteen.
std::optional<int> languageIndexOfCode(std::string_view code);
/// The stored language when it is one of the sixteen codes, else "EN". Anything built from
/// the stored value (a file path) goes through this.
std::string_view storedLanguageCode(Engine& engine);
/// Shows the interface in the stored language: the catalogue of Strings and the language
/// the labels are shaped in.
void applyStoredLanguage(Engine& engine);

class ChooseLanguage final : public Component {
public:
    Ref<Dropdown> dropdownMenu; // the settings panel's language dropdown

    void created() override; // the first-start rule
    void changeLanguage();   // entry: the dropdown's change action

    static void describe(Describe<ChooseLanguage>& d) {
        d.type("ChooseLanguage")
            .authored("dropdownMenu", &ChooseLanguage::dropdownMenu)
            .entry("changeLanguage", &ChooseLanguage::changeLanguage);
    }
};

/// Shows the stored language in its dropdown when it starts.
class chooseLanguage2 final : public Component {
public:
    Ref<Dropdown> dropdownMenu;

    void started() override;

    static void describe(Describe<chooseLanguage2>& d) {
        d.type("chooseLanguage2").authored("dropdownMenu", &chooseLanguage2::dropdownMenu);
    }
};

} // namespace pp
