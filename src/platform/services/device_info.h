// What the game asks of the device: its language and the application's identifier.
//
// Language codes are ISO 639-1 ("pt"), or ISO 639-2 ("fil") for languages without a
// two-letter code, always lower case. The desktop stand-in answers, in this order: the
// override (--device-lang), the first usable entry of SDL's preferred locales, the POSIX
// locale variables (LC_ALL, then LC_MESSAGES, then LANG: the first one set decides), and
// "en" when none names a language ("C", "POSIX", unset). Not journaled: it is a query.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/journal.h"
#include "platform/services/service.h"

namespace pp {

class DeviceInfo : public Service {
public:
    virtual std::string language() = 0;
    /// The store identifier of the build.
    virtual std::string applicationId() = 0;
};

/// The language code of a locale name such as "pt_BR.UTF-8", "de-AT", "sr_RS@latin" or
/// "EN"; nothing for "C", "POSIX", "" or a name without a 2- or 3-letter language.
std::optional<std::string> languageOfLocale(std::string_view locale);

/// Reads an environment variable; nullptr when unset (std::getenv's contract).
using EnvironmentLookup = std::function<const char*(const char*)>;

/// The language the POSIX locale variables name, or "en".
std::string languageFromEnvironment(const EnvironmentLookup& lookup);

class DesktopDeviceInfo final : public DeviceInfo {
public:
    /// `languageOverride` "" means the system's; a bad one is logged and not used.
    DesktopDeviceInfo(Log& log, std::string_view languageOverride, std::string applicationId);

    std::string language() override;
    std::string applicationId() override { return applicationId_; }

private:
    std::optional<std::string> override_;
    std::string applicationId_;
};

} // namespace pp
