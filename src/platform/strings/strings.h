// Strings: the interface texts in the player's language. One catalogue per language,
// content/strings/<CODE>.po (CODE as the game stores it: "DE", "JP"), English ids.
//
// A text is looked up in the chosen language's catalogue, then in English's ("EN"), and
// last the id itself is shown (for a plural, the id or the plural id by English's rule).
// What is missing is logged once per catalogue and once per message and language, never
// per frame. A catalogue with an error is logged with its file and line and not used.
//
// Numbers: "%d" in a message is replaced by the message's number, "%%" by "%" (the
// catalogues mark such messages c-format so that msgfmt --check compares them).
//
// Relabelling: generation() changes whenever the language does; labels showing a message
// compare it each layout pass and look their text up again.
//
// Owned by Services; catalogues are read on first use and kept for the run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/strings/catalogue.h"

namespace pp {

class Log;

/// A message of the catalogues, as code names it.
struct Message {
    std::string id;                  // msgid: the English text
    std::string context;             // msgctxt; "" = none
    std::string idPlural;            // msgid_plural; "" = no plural forms
    std::optional<long long> number; // fills "%d"; chooses the plural form

    bool operator==(const Message&) const = default;
};

class Strings {
public:
    /// `dir` holds the catalogues; the log must outlive the Strings.
    Strings(Log& log, std::filesystem::path dir);

    /// The language code ("EN", "DE"...): its catalogue is read on first use.
    void setLanguage(std::string_view code);
    const std::string& language() const { return language_; }
    /// Changes with every change of language.
    std::uint64_t generation() const { return generation_; }
    /// The header Language of the chosen catalogue ("ja", "zh_CN"); "" without one.
    std::string isoLanguage();

    /// The message in the chosen language, its number filled in.
    std::string text(const Message& m);
    /// A text without number or plural forms.
    std::string text(std::string_view id, std::string_view context = {});

    /// A language's catalogue, read on first ask; nullptr when missing or broken (logged
    /// once). validate reads them through this too.
    const Catalogue* catalogue(std::string_view code);
    /// Problems found reading a catalogue ("FILE:LINE: what"), for validate.
    const std::vector<std::string>& problemsOf(std::string_view code);
    const std::filesystem::path& dir() const { return dir_; }

    /// Fills "%d" with `number` and "%%" with "%".
    static std::string fill(std::string_view pattern, std::optional<long long> number);

private:
    struct Loaded {
        std::optional<Catalogue> catalogue;
        std::vector<std::string> problems;
    };
    Loaded& load(std::string_view code);
    const std::string* lookup(const Catalogue* c, const Message& m);
    void noteMissing(std::string_view code, const Message& m);

    Log& log_;
    std::filesystem::path dir_;
    std::string language_ = "EN";
    std::uint64_t generation_ = 0;
    std::map<std::string, Loaded, std::less<>> loaded_;
    std::set<std::string, std::less<>> missingNoted_; // "CODE\x04context\x04id"
};

} // namespace pp
