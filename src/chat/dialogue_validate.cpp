/*
 * Checks the conversation sources and the stored graphs built from them, collecting messages in
 * one report instead of stopping at the first error. Each source graph must pass its structure
 * check before its texts are looked at. Each language's texts are then checked, built in memory
 * and compared with the file on disk. A second pass reads the stored graphs on their own account,
 * so those without a source are seen too, and compares their shape across languages. Last come the
 * names listed by the chat levels and one completeness note per language. Nothing is written to
 * disk.
 */
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "chat/dialogue_graph.h"
#include "chat/dialogue_tools.h"
#include "core/language.h"

namespace pp {

namespace fs = std::filesystem;
using dialogue_files::shownText;
using dialogue_files::stringField;
using nlohmann::json;

namespace {

// Counts the UTF-8 bytes that are not continuation bytes (binary 10xxxxxx), so a two-byte "é" (C3
// A9) counts as 1.
std::size_t codePoints(std::string_view s) {
    return std::size_t(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Looks for ASCII letters only; digits, emoji and non-Latin scripts count as having none.
bool hasLetters(std::string_view s) {
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

/// "[X]" placeholders of a text whose X is no property.
std::vector<std::string> unknownPlaceholders(const std::string& text,
                                             const std::set<std::string>& names) {
    std::vector<std::string> out;
    // The search resumes one past the opening bracket, not past the closing one, so nested
    // brackets are seen too: "[a[b]" yields first "a[b", then "b".
    for (auto open = text.find('['); open != std::string::npos; open = text.find('[', open + 1)) {
        const auto close = text.find(']', open);
        if (close == std::string::npos) break;
        const std::string name = text.substr(open + 1, close - open - 1);
        if (!names.count(name)) out.push_back(name);
    }
    return out;
}

/// The texts of one language against its graph; true when complete and clean.
bool checkTexts(const json& graph, const json& texts, std::string_view code, const json* english,
                const std::string& file, DialogueReport& r) {
    // The error list is shared by the whole run, so success means that it did not grow during this
    // call. Warnings do not count against a language.
    const std::size_t before = r.errors.size();
    auto err = [&](const std::string& m) { r.errors.push_back(file + ": " + m); };
    auto warn = [&](const std::string& m) { r.warnings.push_back(file + ": " + m); };
    if (!texts.is_object()) {
        err("expected {\"properties\": {...}, \"nodes\": {...}, \"links\": [...]}");
        return false;
    }
    const ChatWords w = chatWordsFor(code);
    std::set<std::string> names;
    const json props = texts.contains("properties") && texts["properties"].is_object()
                           ? texts["properties"]
                           : json::object();
    // The graph is const, and the const operator[] of nlohmann::json requires the key to exist, so
    // "properties", "nodes" and "links" must be present before this function is called.
    for (const auto& p : graph["properties"]) {
        const std::string name = stringField(p, "name");
        // Added before the test for "value": a property whose value stands in the graph needs no
        // text here, but is still a valid placeholder.
        names.insert(name);
        if (p.contains("value")) continue;
        if (!props.contains(name) || !props[name].is_string() ||
            props[name].get<std::string>().empty())
            err("property \"" + name + "\" has no text");
    }
    auto textRules = [&](const std::string& at, const std::string& text) {
        if (text.find(w.winMarker()) != std::string::npos ||
            text.find(w.loseMarker()) != std::string::npos)
            err(at + " " + shownText(text) + ": write it without the marker (the build adds it)");
        for (const auto& u : unknownPlaceholders(text, names))
            err(at + " " + shownText(text) + ": placeholder [" + u + "] is no property");
    };
    const json nodeTexts =
        texts.contains("nodes") && texts["nodes"].is_object() ? texts["nodes"] : json::object();
    std::set<std::string> ids;
    for (const auto& n : graph["nodes"]) {
        const std::string id = stringField(n, "id");
        // Added before the text is tested, so a node whose text is not a string gets one error
        // here and is not also reported below as unknown to the graph.
        ids.insert(id);
        const bool end = n.contains("end") && !n["end"].is_null();
        if (!nodeTexts.contains(id) || !nodeTexts[id].is_string()) {
            err("node \"" + id + "\" has no text");
            continue;
        }
        const std::string text = nodeTexts[id].get<std::string>();
        // An end node may have an empty text, because the build appends the outcome marker to it.
        if (text.empty() && !end) err("node \"" + id + "\": an empty text posts no message");
        textRules("node \"" + id + "\"", text);
        // Only a hint that a text was left untranslated. Texts of up to three characters, such as
        // "OK", and texts without ASCII letters, such as "12:30", may well be equal in both
        // languages.
        if (english && code != "EN" && english->contains("nodes") &&
            stringField((*english)["nodes"], id.c_str()) == text && codePoints(text) > 3 &&
            hasLetters(text))
            warn("node \"" + id + "\" " + shownText(text) + ": the same as in English");
    }
    for (auto it = nodeTexts.begin(); it != nodeTexts.end(); ++it)
        if (!ids.count(it.key())) err("node \"" + it.key() + "\" is not in graph.json");
    const json linkTexts =
        texts.contains("links") && texts["links"].is_array() ? texts["links"] : json::array();
    // Link texts have no ids and belong to links by position, so a differing count means that some
    // text has no link or some link no text. The texts present are still checked one by one.
    if (linkTexts.size() != graph["links"].size())
        err("has " + std::to_string(linkTexts.size()) + " link texts; graph.json has " +
            std::to_string(graph["links"].size()) + " links");
    for (std::size_t i = 0; i < linkTexts.size(); ++i) {
        const std::string at = "link " + std::to_string(i);
        if (!linkTexts[i].is_string() || linkTexts[i].get<std::string>().empty()) {
            err(at + ": expected a non-empty text");
            continue;
        }
        const std::string text = linkTexts[i].get<std::string>();
        textRules(at, text);
        // rfind with position 0 can only match at the very start, so this is a "starts with" test;
        // a tag further inside the text passes, unlike the markers, which textRules finds
        // anywhere.
        if (text.rfind(w.truthTag(), 0) == 0 || text.rfind(w.lieTag(), 0) == 0)
            err(at + " " + shownText(text) + ": write it without the tag (the build adds it)");
        if (code == "EN" && codePoints(text) > 40)
            warn(at + " " + shownText(text) + ": longer than an answer button's 40 characters");
    }
    return r.errors.size() == before;
}

std::string readFile(const fs::path& p) {
    // Binary mode keeps line endings as they are on disk, since the result is compared byte for
    // byte. A file that cannot be opened reads as "".
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// Names listed in DialogueParser.dialogues of the chat level files.
std::set<std::string> listedConversations(const fs::path& contentDir, DialogueReport& r) {
    std::set<std::string> out;
    std::error_code ec;
    const fs::path levels = contentDir / "levels" / "chat";
    if (!fs::is_directory(levels, ec)) return out;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const json&)> walk = [&](const json& o) {
        if (o.is_object()) {
            if (stringField(o, "type") == "DialogueParser" && o.contains("dialogues") &&
                o["dialogues"].is_array())
                for (const auto& d : o["dialogues"])
                    if (d.is_string()) out.insert(d.get<std::string>());
            // Descends into each value, also below a DialogueParser already matched, so the depth
            // at which a component sits does not matter.
            for (auto it = o.begin(); it != o.end(); ++it)
                walk(*it);
        } else if (o.is_array()) {
            for (const auto& x : o)
                walk(x);
        }
    };
    for (const auto& e : fs::directory_iterator(levels, ec)) {
        if (e.path().extension() != ".json") continue;
        std::vector<std::string> ignored; // the content validator reports bad level files
        if (auto j = dialogue_files::read(e.path(), e.path().filename().string(), ignored))
            walk(*j);
    }
    (void)r;
    return out;
}

} // namespace

DialogueReport validateDialogues(const fs::path& contentDir) {
    DialogueReport r;
    std::error_code ec;
    if (!fs::is_directory(contentDir / "dialogues", ec)) return r; // no conversations here
    const int photos = dialogue_files::photoCount(contentDir);
    if (photos < 0)
        r.errors.push_back(std::string(kChatPanelConfig) +
                           ": missing or without a \"photoSpriteList\"; photo indices unchecked");
    const auto sources = dialogue_files::sourceNames(contentDir);
    std::map<std::string, int> complete; // language -> conversations complete and in step

    // sources
    for (const auto& name : sources) {
        const fs::path folder = contentDir / "dialogues" / "src" / name;
        const std::string shown = "dialogues/src/" + name;
        auto graph = dialogue_files::read(folder / "graph.json", shown + "/graph.json", r.errors);
        if (!graph) continue;
        const std::size_t before = r.errors.size();
        checkSourceGraph(*graph, shown + "/graph.json", photos, r.errors);
        // A graph with structure errors is left out for all languages: the text checks and the
        // build rely on its structure.
        if (r.errors.size() != before) continue;
        // Errors of this read are dropped because the loop below reads EN.json again as a language
        // of its own and reports them there.
        std::vector<std::string> ignored;
        const auto english = dialogue_files::read(folder / "EN.json", "", ignored);
        for (std::string_view code : kLanguageCodes) {
            const std::string lang(code);
            const std::string file = shown + "/" + lang + ".json";
            auto texts = dialogue_files::read(folder / (lang + ".json"), file, r.errors);
            if (!texts) continue;
            if (!checkTexts(*graph, *texts, code, english ? &*english : nullptr, file, r)) continue;
            std::vector<std::string> buildErrors;
            auto built = buildStoredGraph(*graph, *texts, code, file, buildErrors);
            if (!built) {
                r.errors.insert(r.errors.end(), buildErrors.begin(), buildErrors.end());
                continue;
            }
            const fs::path storedFile = contentDir / "dialogues" / lang / (name + ".json");
            const std::string storedShown = "dialogues/" + lang + "/" + name + ".json";
            std::error_code ec;
            // Tested before the comparison, since readFile gives "" for a missing file and the
            // message would then wrongly say "out of step".
            if (!fs::exists(storedFile, ec)) {
                r.errors.push_back(
                    storedShown +
                    ": not built from its source (run `pocketphone dialogues build`)");
                continue;
            }
            // Compares the written text, not the parsed JSON, so even a change of whitespace alone
            // counts as out of step.
            if (readFile(storedFile) != storedGraphText(*built)) {
                r.errors.push_back(storedShown + ": out of step with " + shown +
                                   " (run `pocketphone dialogues build`)");
                continue;
            }
            ++complete[lang];
        }
    }

    // stored graphs
    std::map<std::string, std::map<std::string, json>> byName; // name -> lang -> graph
    const fs::path dialogues = contentDir / "dialogues";
    if (fs::is_directory(dialogues, ec))
        for (const auto& dir : fs::directory_iterator(dialogues, ec)) {
            if (!dir.is_directory()) continue;
            const std::string lang = dir.path().filename().string();
            if (lang == "src") continue;
            if (!languageIndexOfCode(lang)) {
                r.errors.push_back("dialogues/" + lang + ": not one of the sixteen language codes");
                continue;
            }
            for (const auto& f : fs::directory_iterator(dir.path(), ec)) {
                if (f.path().extension() != ".json") continue;
                const std::string name = f.path().stem().string();
                const std::string shown = "dialogues/" + lang + "/" + name + ".json";
                auto j = dialogue_files::read(f.path(), shown, r.errors);
                if (!j) continue;
                checkStoredGraph(*j, lang, shown, photos, r.errors);
                // Kept even when checkStoredGraph found errors, so the comparisons below still
                // cover it. The move empties the parsed value, so it must come after that check.
                byName[name][lang] = std::move(*j);
                // Binary search relies on sourceNames returning the names sorted.
                if (!std::binary_search(sources.begin(), sources.end(), name))
                    r.errors.push_back(shown + ": no source folder dialogues/src/" + name +
                                       " (translators edit the source; the build makes this)");
            }
        }
    // the same nodes and links in every language
    auto shape = [](const json& g) {
        // Lists node and link ids in file order and leaves the texts out, so translations compare
        // equal while a reordered answer counts as a difference.
        std::vector<std::string> s;
        if (g.contains("DialogueNodeData") && g["DialogueNodeData"].is_array())
            for (const auto& n : g["DialogueNodeData"])
                s.push_back("node " + stringField(n, "NodeGUID"));
        if (g.contains("NodeLinks") && g["NodeLinks"].is_array())
            for (const auto& l : g["NodeLinks"])
                s.push_back("link " + stringField(l, "BaseNodeGUID") + " -> " +
                            stringField(l, "TargetNodeGUID"));
        return s;
    };
    for (const auto& [name, langs] : byName) {
        // The reference is the first language in the map's sorted order, not English: with DE and
        // EN present, EN is measured against DE. The inner map has at least one entry, because a
        // name is only added together with a graph.
        const auto& [refLang, refGraph] = *langs.begin();
        const auto refShape = shape(refGraph);
        for (std::string_view code : kLanguageCodes) {
            const std::string lang(code);
            const std::string shown = "dialogues/" + lang + "/" + name + ".json";
            auto it = langs.find(lang);
            if (it == langs.end()) {
                r.errors.push_back(shown + ": missing (the conversation exists in " + refLang +
                                   ")");
                continue;
            }
            if (shape(it->second) != refShape)
                r.errors.push_back(shown + ": its nodes or links differ from " + refLang + "'s");
        }
    }
    // A graph in any one language satisfies this check; the loop above has already reported the
    // languages that lack it.
    for (const auto& name : listedConversations(contentDir, r))
        if (!byName.count(name))
            r.errors.push_back("levels/chat: DialogueParser lists \"" + name +
                               "\", which has no stored graph in dialogues/<LANG>/");

    // Indexing the map creates a 0 for a language that has no complete conversation, so each
    // language gets its note.
    for (std::string_view code : kLanguageCodes)
        r.notes.push_back("dialogues " + std::string(code) + ": " +
                          std::to_string(complete[std::string(code)]) + " of " +
                          std::to_string(sources.size()) + " conversations complete and built");
    return r;
}

} // namespace pp
