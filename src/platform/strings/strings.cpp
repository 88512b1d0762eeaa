/*
 * Turns a Message into the text to show. text() gets the catalogues through load(), asks lookup()
 * for the chosen language and then for English, and passes what it found, or the id, through
 * fill(). loaded_ and missingNoted_ grow during these calls, so even fetching a text can change
 * the object and write to the log.
 */
#include "platform/strings/strings.h"

#include "platform/services/journal.h"

namespace pp {

namespace {
constexpr std::string_view kEnglish = "EN";
} // namespace

Strings::Strings(Log& log, std::filesystem::path dir) : log_(log), dir_(std::move(dir)) {}

void Strings::setLanguage(std::string_view code) {
    // The same code again leaves generation() alone, so labels need not look their texts up anew.
    // A new code reads nothing yet; the next request for its catalogue does.
    if (code == language_) return;
    language_ = std::string(code);
    ++generation_;
}

std::string Strings::isoLanguage() {
    const Catalogue* c = catalogue(language_);
    return c ? c->language() : std::string();
}

Strings::Loaded& Strings::load(std::string_view code) {
    if (auto it = loaded_.find(code); it != loaded_.end()) return it->second;
    // Stored before reading, so a failed read is remembered and neither repeated nor logged again.
    // Map elements stay in place as others are added, which keeps the references and pointers
    // handed out valid.
    Loaded& l = loaded_[std::string(code)];
    // a code is a name of ours, never a path: anything else reads as no catalogue
    bool plain = !code.empty();
    for (char c : code)
        plain = plain && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    if (!plain) {
        l.problems.push_back("\"" + std::string(code) + "\" is not a language code");
    } else {
        l.catalogue = Catalogue::read(dir_ / (std::string(code) + ".po"), l.problems);
    }
    for (const auto& p : l.problems)
        log_.line("Strings: " + p);
    if (!l.catalogue)
        log_.line("Strings: no catalogue for " + std::string(code) +
                  (code == kEnglish ? ": texts stay as authored" : ": texts show in English"));
    return l;
}

const Catalogue* Strings::catalogue(std::string_view code) {
    Loaded& l = load(code);
    return l.catalogue ? &*l.catalogue : nullptr;
}

const std::vector<std::string>& Strings::problemsOf(std::string_view code) {
    return load(code).problems;
}

const std::string* Strings::lookup(const Catalogue* c, const Message& m) {
    if (!c) return nullptr;
    const CatalogueEntry* e = c->find(m.context, m.id);
    if (!e || !e->translated()) return nullptr;
    if (m.idPlural.empty() || e->idPlural.empty()) return &e->forms.front();
    // No number counts as 1, and a negative one by its size: -1 takes the form of 1.
    const long long n = m.number.value_or(1);
    const int form = c->plural().formFor(std::uint64_t(n < 0 ? -n : n));
    // An entry with fewer forms than the rule asks for falls back to its first.
    return &e->forms[std::size_t(form) < e->forms.size() ? std::size_t(form) : 0];
}

void Strings::noteMissing(std::string_view code, const Message& m) {
    // The number is not part of the key, so a message shown with many counts is still logged once.
    std::string key = std::string(code) + '\x04' + m.context + '\x04' + m.id;
    if (!missingNoted_.insert(std::move(key)).second) return;
    log_.line("Strings: " + std::string(code) + ".po has no translation of \"" + m.id + "\"" +
              (m.context.empty() ? "" : " (context \"" + m.context + "\")"));
}

std::string Strings::text(const Message& m) {
    const Catalogue* chosen = catalogue(language_);
    const std::string* found = lookup(chosen, m);
    // Without a catalogue nothing is noted here, as load() has already logged that.
    if (!found && chosen) noteMissing(language_, m);
    if (!found && language_ != kEnglish) {
        const Catalogue* english = catalogue(kEnglish);
        found = lookup(english, m);
        if (!found && english) noteMissing(kEnglish, m);
    }
    if (found) return fill(*found, m.number);
    const bool one = m.number.value_or(1) == 1 || m.number.value_or(1) == -1;
    return fill(m.idPlural.empty() || one ? m.id : m.idPlural, m.number);
}

std::string Strings::text(std::string_view id, std::string_view context) {
    return text(Message{std::string(id), std::string(context), {}, std::nullopt});
}

// Works in a single pass, so nothing inserted is read again: "%d%% of %s" with 50 gives "50% of
// %s". Without a number "%d" stays as it is.
std::string Strings::fill(std::string_view pattern, std::optional<long long> number) {
    std::string out;
    out.reserve(pattern.size() + 8);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (pattern[i + 1] == 'd' && number) {
                out += std::to_string(*number);
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

} // namespace pp
