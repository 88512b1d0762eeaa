/*
 * Gathers the messages named by the content's JSON files and by kCodeMessages into one list, then
 * checks it against the template and the language catalogues. The file walk feeds collect, which
 * descends a JSON tree and records label texts with their context and place. Content without a
 * strings/ folder ends the check early, before Strings is consulted. Otherwise messages are merged
 * by context and id before translations are counted per language.
 */
#include "core/interface_texts.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "core/language.h"
#include "platform/content/json_read.h"
#include "platform/strings/strings.h"

namespace pp {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Named {
    std::string context, id, idPlural;
    std::string where; // "FILE: /json/path" or the code that shows it
};

// Escapes a key as one step of a JSON Pointer, so a slash inside it is not taken for a separator:
// "a/b~c" becomes "a~1b~0c". Going character by character keeps the tilde of a fresh "~1" from
// being escaped again.
std::string pointerStep(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// A missing key and a value that is not a string both give "", so callers need no type check.
std::string textOf(const json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

/// Translated labels in one JSON tree: components {"type": "TextLabel", "translate": true}
/// and override entries {"TextLabel": {"text": ...}} (an override's text is a message
/// unless it says "translate": false).
void collect(const json& node, const std::string& path, const std::string& file,
             std::vector<Named>& out) {
    if (node.is_object()) {
        const bool component = textOf(node, "type") == "TextLabel";
        if (component && node.value("translate", false) && node.contains("text"))
            out.push_back(
                {textOf(node, "context"), textOf(node, "text"), "", file + ": " + path + "/text"});
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string at = path + "/" + pointerStep(it.key());
            // is_object must be tested before value(), which throws on other JSON types. A
            // "TextLabel" key in the object at /overrides/0 is reported at
            // /overrides/0/TextLabel/text.
            if (!component && it.key() == "TextLabel" && it->is_object() && it->contains("text") &&
                it->value("translate", true))
                out.push_back(
                    {textOf(*it, "context"), textOf(*it, "text"), "", file + ": " + at + "/text"});
            collect(*it, at, file, out);
        }
    } else if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i)
            collect(node[i], path + "/" + std::to_string(i), file, out);
    }
}

} // namespace

InterfaceTextReport validateInterfaceTexts(const fs::path& contentDir, Strings& strings) {
    InterfaceTextReport r;
    std::vector<Named> named;
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(contentDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string top = fs::relative(it->path(), contentDir, ec).begin()->string();
        // Recursion must be switched off before the loop's increment would enter the folder. Only
        // the first path step counts, so levels/strings/a.json is still read.
        if (top == "dialogues" || top == "sprites" || top == "strings") {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    }
    // Directory order is unspecified; sorting keeps the report the same from run to run and
    // settles which place counts as a message's first.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::string shown = fs::relative(f, contentDir, ec).generic_string();
        // a file that does not read is the content checks' error, not ours
        if (auto j = readJsonText(text)) collect(*j, "", shown, named);
    }
    // content without catalogues (a test's) shows every text as authored: only the texts
    // it marks for translation want catalogues then
    if (!fs::is_directory(contentDir / "strings", ec)) {
        // The list holds content texts only at this point: adding kCodeMessages before this return
        // would report each of them as an error.
        for (const auto& n : named)
            r.errors.push_back(n.where + ": message \"" + n.id +
                               "\" is in no catalogue (there is no strings/ folder)");
        r.notes.push_back("strings: no catalogues; interface texts show as authored");
        return r;
    }
    for (const auto& c : kCodeMessages)
        named.push_back({std::string(c.context), std::string(c.id), std::string(c.idPlural),
                         std::string(c.shownBy)});

    // untranslatable marks from the template
    std::set<std::pair<std::string, std::string>> untranslatable, inTemplate;
    std::vector<std::string> templateProblems;
    const auto pot = Catalogue::read(contentDir / "strings" / "messages.pot", templateProblems);
    if (pot) {
        for (const auto& e : pot->entries()) {
            inTemplate.insert({e.context, e.id});
            if (e.untranslatable) untranslatable.insert({e.context, e.id});
        }
    } else {
        // Only a warning, and without a template the per-message template check below is skipped,
        // so one lost file does not yield a warning for each message.
        r.warnings.push_back("strings/messages.pot: missing or unreadable: translators start "
                             "from it");
    }

    std::map<std::string, const Catalogue*> catalogues;
    for (std::string_view code : kLanguageCodes) {
        const Catalogue* c = strings.catalogue(code);
        // problems name the file from the catalogues' folder on, as the other checks do
        const std::string dir = strings.dir().string() + "/";
        // Problems of a catalogue that Strings can give are warnings; when it gives none they are
        // errors. With "content/strings/" as the folder, "content/strings/DE.po" is shown as
        // "strings/DE.po".
        for (const auto& p : strings.problemsOf(code)) {
            const bool under = p.compare(0, dir.size(), dir) == 0;
            const std::string line = under ? "strings/" + p.substr(dir.size()) : p;
            (c ? r.warnings : r.errors).push_back(line);
        }
        catalogues[std::string(code)] = c;
    }

    // each message once, at the first place that names it
    std::map<std::pair<std::string, std::string>, const Named*> unique;
    for (const auto& n : named) {
        const auto key = std::make_pair(n.context, n.id);
        // emplace leaves an existing key alone, so the size grows only at a message's first place:
        // for one text used in two files it goes from 0 to 1, then stays 1. The template warning
        // thus appears once, the no-catalogue error at each place.
        const std::size_t before = unique.size();
        // The map keeps pointers into named, so named must not grow once this loop has begun.
        unique.emplace(key, &n);
        bool anywhere = false;
        for (const auto& [code, c] : catalogues)
            anywhere = anywhere || (c && c->find(n.context, n.id));
        if (pot && !inTemplate.count(key) && unique.size() == before + 1)
            r.warnings.push_back(n.where + ": message \"" + n.id +
                                 "\" is not in strings/messages.pot (translators work from it)");
        if (!anywhere)
            r.errors.push_back(n.where + ": message \"" + n.id + "\"" +
                               (n.context.empty() ? "" : " (context \"" + n.context + "\")") +
                               " is in no catalogue (add it to strings/messages.pot and EN.po)");
    }
    const CatalogueEntry* none = nullptr;
    for (std::string_view shownCode : kLanguageCodes) { // the dropdown's order
        const std::string code(shownCode);
        const Catalogue* c = catalogues[code];
        int translated = 0;
        for (const auto& [key, n] : unique) {
            const CatalogueEntry* e = c ? c->find(key.first, key.second) : none;
            if (!e || !e->translated()) continue;
            ++translated;
            // The text is already counted above, so a translation equal to its English still
            // counts as translated; the mark only silences the warning, whether it stands in the
            // language's own entry or in the template.
            if (code == "EN" || e->untranslatable || untranslatable.count(key)) continue;
            if (e->forms.front() == e->id)
                r.warnings.push_back("strings/" + code + ".po: \"" + e->id +
                                     "\" is its English text (mark it \"#. untranslatable\" "
                                     "if it stays so)");
        }
        r.notes.push_back("strings " + code + ": " + std::to_string(translated) + " of " +
                          std::to_string(unique.size()) + " interface texts translated");
    }
    return r;
}

} // namespace pp
