/*
 * Converts between the game's language codes and device names through a shared index into the
 * language tables. An unknown name is refused by one direction and passed through unchanged by the
 * other.
 */
#include "app/languages.h"

#include "core/language.h"

namespace pp {

std::optional<std::string> gameLanguageCode(std::string_view given) {
    if (languageIndexOfCode(given)) return std::string(given);
    // every device name the first-start rule knows; anything else reads as English there
    const int index = languageIndexForDevice(given);
    // The fallback and a real match share the English index, so only the exact device name counts
    // as English.
    if (index == kEnglishIndex && given != deviceLanguageOfIndex(kEnglishIndex))
        return std::nullopt;
    return std::string(kLanguageCodes[std::size_t(index)]);
}

std::string deviceLanguageName(std::string_view given) {
    if (auto index = languageIndexOfCode(given)) return std::string(deviceLanguageOfIndex(*index));
    return std::string(given);
}

std::string languageSpellings() {
    std::string out;
    for (std::size_t i = 0; i < kLanguageCodes.size(); ++i)
        out += (i ? " " : "") + std::string(kLanguageCodes[i]) + "/" +
               std::string(deviceLanguageOfIndex(int(i)));
    return out;
}

} // namespace pp
