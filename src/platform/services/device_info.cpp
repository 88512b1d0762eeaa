/*
 * Finds the device's language by trying sources in turn until one gives a usable code, with
 * languageOfLocale() as the common parser for the override, SDL's list and the environment. The
 * override is parsed once, in the constructor; the other sources are read again at each language()
 * call.
 */
#include "platform/services/device_info.h"

#include <cctype>
#include <cstdlib>

#include <SDL.h>
#include <fmt/format.h>

namespace pp {

std::optional<std::string> languageOfLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier], or a BCP 47 tag with '-'
    const auto end = locale.find_first_of("_-.@");
    // For "pt_BR.UTF-8" end is 2, giving "pt"; with no separator end is npos and the whole name is
    // taken.
    const std::string_view lang = locale.substr(0, end);
    if (lang.size() < 2 || lang.size() > 3) return std::nullopt; // also "C", "POSIX", ""
    std::string code;
    for (char c : lang) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
        code += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

std::string languageFromEnvironment(const EnvironmentLookup& lookup) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // An empty variable counts as unset, and an empty lookup function is not called, since
        // that would throw.
        const char* value = lookup ? lookup(name) : nullptr;
        // the first variable set decides, as in setlocale(): LC_ALL=C means C, not LANG
        if (value && *value) return languageOfLocale(value).value_or("en");
    }
    return "en";
}

DesktopDeviceInfo::DesktopDeviceInfo(Log& log, std::string_view languageOverride,
                                     std::string applicationId)
    : applicationId_(std::move(applicationId)) {
    if (languageOverride.empty()) return;
    override_ = languageOfLocale(languageOverride);
    if (!override_)
        log.line(fmt::format("device language \"{}\": expected a language code such as \"en\" "
                             "or \"pt\"; using the system's",
                             languageOverride));
}

std::string DesktopDeviceInfo::language() {
    if (override_) return *override_;
    // SDL reads the platform's list (on Unix also LANGUAGE); it needs no SDL_Init
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::optional<std::string> found;
        // SDL ends the list with an entry whose language is null. The code is copied into found,
        // so the list can be freed before returning.
        for (const SDL_Locale* l = locales; !found && l->language; ++l)
            found = languageOfLocale(l->language);
        SDL_free(locales);
        if (found) return *found;
    }
    return languageFromEnvironment([](const char* name) { return std::getenv(name); });
}

} // namespace pp
