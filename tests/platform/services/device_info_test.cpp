/*
 * Checks how the device language is found: from one locale name, from the environment variables,
 * and from an override given to DesktopDeviceInfo. The three build on each other, since the same
 * two- or three-letter code is expected at each level and "en" stands in when the environment
 * gives none.
 */
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/services/device_info.h"
#include "services_fixture.h"

namespace pp {
namespace {

TEST(DeviceLanguage, FromLocaleNames) {
    // The part before the first separator counts, in lower case, and must be two or three letters.
    // So "EN" gives "en", while "english", "e1_US" and "_US" give nothing.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"pt_BR.UTF-8", "pt"}, {"de-AT", "de"},   {"sr_RS@latin", "sr"},
        {"EN", "en"},          {"fil_PH", "fil"}, {"fr", "fr"},
        {"ja.eucJP", "ja"},    {"C", {}},         {"C.UTF-8", {}},
        {"POSIX", {}},         {"", {}},          {"english", {}},
        {"e1_US", {}},         {"_US", {}},
    };
    for (const auto& [locale, code] : cases)
        EXPECT_EQ(languageOfLocale(locale), code) << locale;
}

TEST(DeviceLanguage, FromTheEnvironmentTheFirstVariableSetDecides) {
    using Env = std::map<std::string, std::string>;
    // LC_ALL goes before LC_MESSAGES, and that before LANG. An empty variable is passed over, but
    // "C" decides and ends in "en" even though LANG names Portuguese.
    const std::pair<Env, std::string> cases[] = {
        {{}, "en"},
        {{{"LANG", "pt_BR.UTF-8"}}, "pt"},
        {{{"LANG", "pt_BR.UTF-8"}, {"LC_MESSAGES", "de_DE"}}, "de"},
        {{{"LANG", "pt_BR"}, {"LC_MESSAGES", "de_DE"}, {"LC_ALL", "es_ES"}}, "es"},
        {{{"LANG", "pt_BR"}, {"LC_ALL", "C"}}, "en"},
        {{{"LANG", "pt_BR"}, {"LC_ALL", ""}}, "pt"},
        {{{"LANG", "POSIX"}}, "en"},
    };
    for (const auto& [env, code] : cases) {
        // Answers null for an unset name, as getenv does. The pointer leads into `env`, which
        // outlives the call.
        auto lookup = [&env](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(languageFromEnvironment(lookup), code) << nlohmann::json(env).dump();
    }
}

TEST(DeviceLanguage, TheOverrideWinsAndABadOneFallsBackToTheSystem) {
    test::JournalRig rig;
    EXPECT_EQ(DesktopDeviceInfo(rig.log, "pt_BR", "id").language(), "pt");
    EXPECT_EQ(DesktopDeviceInfo(rig.log, "FIL", "id").language(), "fil");
    EXPECT_TRUE(rig.logLines().empty());

    DesktopDeviceInfo bad(rig.log, "12", "com.pocketphone.game");
    const std::string system = bad.language();
    // The system language differs between machines, so the test only asks for a well-formed code,
    // one that languageOfLocale gives back unchanged.
    EXPECT_TRUE(languageOfLocale(system) == system) << system;
    ASSERT_EQ(rig.logLines().size(), 1u);
    EXPECT_NE(rig.logLines()[0].find("\"12\""), std::string::npos);
    EXPECT_EQ(bad.applicationId(), "com.pocketphone.game");
}

} // namespace
} // namespace pp
