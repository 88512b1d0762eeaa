/*
 * Builds the stored dialogue graphs from their sources: one graph.json per conversation, holding
 * the structure, and one text file per language. buildDialogues walks the source folders, checks
 * each graph once, and for each language code joins graph and texts through buildStoredGraph, then
 * writes the result if it differs from the file on disk. Problems are gathered as text in error
 * lists rather than ending the run, so one faulty conversation or language does not hold up the
 * others. The helpers in dialogue_files do the reading and listing.
 */
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "chat/dialogue_graph.h"
#include "chat/dialogue_tools.h"
#include "core/language.h"
#include "platform/content/json_read.h"

namespace pp {

namespace fs = std::filesystem;
using nlohmann::json;

namespace dialogue_files {

std::vector<std::string> sourceNames(const fs::path& contentDir) {
    std::vector<std::string> out;
    std::error_code ec;
    const fs::path src = contentDir / "dialogues" / "src";
    if (!fs::is_directory(src, ec)) return out;
    for (const auto& e : fs::directory_iterator(src, ec))
        if (e.is_directory() && fs::exists(e.path() / "graph.json", ec))
            out.push_back(e.path().filename().string());
    // A directory iterator gives its entries in no fixed order; sorting keeps the report the same
    // from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// The file is opened by its full path, while messages carry the shorter name in shown. Both a
// missing file and bad JSON add one error and return nothing.
std::optional<json> read(const fs::path& file, const std::string& shown,
                         std::vector<std::string>& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back(shown + ": missing");
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    JsonReadError error;
    if (auto j = readJsonText(ss.str(), &error)) return j;
    errors.push_back(shown + ": at " + error.jsonPath + ": " + error.message);
    return std::nullopt;
}

int photoCount(const fs::path& contentDir) {
    std::vector<std::string> ignored;
    auto j = read(contentDir / kChatPanelConfig, std::string(kChatPanelConfig), ignored);
    // -1 means the count is unknown, which differs from 0, an empty photo list. Read errors are
    // dropped here, so a missing configuration adds none to the report.
    if (!j || !j->is_object() || !j->contains("photoSpriteList") ||
        !(*j)["photoSpriteList"].is_array())
        return -1;
    return int((*j)["photoSpriteList"].size());
}

std::string shownText(std::string_view text) {
    // cut at a code point boundary
    std::size_t cut = 0, points = 0;
    while (cut < text.size() && points < 40) {
        ++cut;
        // UTF-8 continuation bytes have the form 10xxxxxx, so they are taken along with their lead
        // byte: a two-byte letter moves cut by 2 but counts as one point. A text of 41 plain
        // letters is shown as its first 40 and "...", one of 40 in full.
        while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            ++cut;
        ++points;
    }
    return "\"" + std::string(text.substr(0, cut)) + (cut < text.size() ? "...\"" : "\"");
}

std::string stringField(const nlohmann::json& j, const char* key) {
    if (!j.is_object() || !j.contains(key) || !j[key].is_string()) return {};
    return j[key].get<std::string>();
}

} // namespace dialogue_files

namespace {

// A missing key and a value of another type both read as empty, so an optional field such as "end"
// or "tag" needs no check by the caller.
std::string str(const json& j, const char* key) {
    if (!j.is_object() || !j.contains(key) || !j[key].is_string()) return {};
    return j[key].get<std::string>();
}

/// Positions on the editor's canvas: a column per step from the start, a row per node.
std::map<std::string, std::pair<int, int>> editorPositions(const json& graph) {
    std::map<std::string, int> depth;
    std::vector<std::string> queue{str(graph, "start")};
    depth[queue.front()] = 0;
    // Breadth first, so a node's depth is the fewest links from the start. The queue grows while
    // it is walked, hence the index instead of an iterator, and the depth.count test keeps loops
    // in the conversation from running forever.
    for (std::size_t i = 0; i < queue.size(); ++i)
        for (const auto& l : graph["links"])
            if (str(l, "from") == queue[i] && !depth.count(str(l, "to"))) {
                depth[str(l, "to")] = depth[queue[i]] + 1;
                queue.push_back(str(l, "to"));
            }
    std::map<std::string, std::pair<int, int>> out;
    std::map<int, int> rows;
    for (const auto& n : graph["nodes"]) {
        const std::string id = str(n, "id");
        const int d = depth.count(id) ? depth[id] : 0;
        // Rows follow the order of the node list within each column. Two nodes one step from the
        // start get (320, 0) and (320, -180). A node that cannot be reached falls into column 0
        // with the start.
        out[id] = {d * 320, -(rows[d]++) * 180};
    }
    return out;
}

} // namespace

std::optional<json> buildStoredGraph(const json& graph, const json& texts, std::string_view code,
                                     const std::string& where, std::vector<std::string>& errors) {
    // The caller's list may already hold errors, so success is judged by whether it grew. Wrong
    // overall shapes return at once, because the code below indexes these lists; later faults are
    // collected so that one run names them together.
    const std::size_t before = errors.size();
    auto fail = [&](const std::string& m) { errors.push_back(where + ": " + m); };
    if (!graph.is_object() || !graph.contains("nodes") || !graph["nodes"].is_array() ||
        !graph.contains("links") || !graph["links"].is_array() || !graph.contains("properties") ||
        !graph["properties"].is_array()) {
        fail("graph.json needs \"properties\", \"nodes\" and \"links\" lists");
        return std::nullopt;
    }
    if (!texts.is_object() || !texts.contains("nodes") || !texts["nodes"].is_object() ||
        !texts.contains("links") || !texts["links"].is_array()) {
        fail("expected {\"properties\": {...}, \"nodes\": {...}, \"links\": [...]}");
        return std::nullopt;
    }
    const ChatWords w = chatWordsFor(code);
    // A named object, because props is a reference and needs something that outlives the
    // expression to refer to.
    const json noProps = json::object();
    const json& props = texts.contains("properties") && texts["properties"].is_object()
                            ? texts["properties"]
                            : noProps;

    json out = json::object();
    json properties = json::array();
    for (const auto& p : graph["properties"]) {
        const std::string name = str(p, "name");
        std::string value;
        // A value in graph.json comes first and is shared by the languages; without one, the
        // language's own file must supply it.
        if (p.contains("value") && p["value"].is_string())
            value = p["value"].get<std::string>();
        else if (props.contains(name) && props[name].is_string())
            value = props[name].get<std::string>();
        else
            fail("property \"" + name + "\" has no value");
        properties.push_back({{"PropertyName", name}, {"PropertyValue", value}});
    }

    const auto positions = editorPositions(graph);
    json nodes = json::array();
    for (const auto& n : graph["nodes"]) {
        const std::string id = str(n, "id");
        const std::string end = str(n, "end");
        if (!texts["nodes"].contains(id) || !texts["nodes"][id].is_string()) {
            fail("node \"" + id + "\" has no text");
            continue;
        }
        std::string text = texts["nodes"][id].get<std::string>();
        // The outcome is also written into the text as the language's marker. An ending without
        // text becomes the marker alone, with no space before it.
        if (end == "win" || end == "lose") {
            const std::string marker = end == "win" ? w.winMarker() : w.loseMarker();
            text = text.empty() ? marker : text + " " + marker;
        }
        const auto pos = positions.count(id) ? positions.at(id) : std::pair<int, int>{0, 0};
        nodes.push_back({{"NodeGUID", id},
                         {"DialogueText", text},
                         {"winLoose", end},
                         {"Position", {pos.first, pos.second}}});
    }

    json links = json::array();
    // the entry point's link to the first message comes first
    links.push_back(
        {{"BaseNodeGUID", "entry"}, {"PortName", "Next"}, {"TargetNodeGUID", str(graph, "start")}});
    const json& linkTexts = texts["links"];
    // Link texts have no ids: text i belongs to link i of graph.json, so a differing count is an
    // error even if the texts present are fine.
    if (linkTexts.size() != graph["links"].size())
        fail("has " + std::to_string(linkTexts.size()) + " link texts; graph.json has " +
             std::to_string(graph["links"].size()) + " links");
    for (std::size_t i = 0; i < graph["links"].size(); ++i) {
        const json& l = graph["links"][i];
        if (i >= linkTexts.size() || !linkTexts[i].is_string()) {
            // A text missing at the end is already covered by the count error above, so only an
            // entry of the wrong type is named. With 3 texts for 4 links, link 3 is passed over
            // here.
            if (i < linkTexts.size()) fail("link " + std::to_string(i) + " is not a text");
            continue;
        }
        std::string label = linkTexts[i].get<std::string>();
        const std::string tag = str(l, "tag");
        // The tag goes in front of the choice's label, in the language's own words; a link with
        // another tag or none keeps its label as written.
        if (tag == "truth") label = w.truthTag() + " " + label;
        if (tag == "lie") label = w.lieTag() + " " + label;
        links.push_back({{"BaseNodeGUID", str(l, "from")},
                         {"PortName", label},
                         {"TargetNodeGUID", str(l, "to")}});
    }
    if (errors.size() != before) return std::nullopt;
    out["NodeLinks"] = std::move(links);
    out["DialogueNodeData"] = std::move(nodes);
    out["ExposedProperties"] = std::move(properties);
    out["CommentBlockData"] = json::array();
    return out;
}

// nlohmann::json keeps object keys sorted, so equal graphs give equal text, and buildDialogues can
// compare it with the file byte for byte.
std::string storedGraphText(const json& stored) {
    return stored.dump(2) + "\n";
}

DialogueReport buildDialogues(const fs::path& contentDir) {
    DialogueReport report;
    const int photos = dialogue_files::photoCount(contentDir);
    for (const auto& name : dialogue_files::sourceNames(contentDir)) {
        const fs::path folder = contentDir / "dialogues" / "src" / name;
        const std::string shown = "dialogues/src/" + name;
        std::vector<std::string> errors;
        auto graph = dialogue_files::read(folder / "graph.json", shown + "/graph.json", errors);
        if (graph) checkSourceGraph(*graph, shown + "/graph.json", photos, errors);
        // The graph is shared by the languages, so a fault in it skips the whole conversation and
        // leaves its stored files as they are.
        if (!errors.empty()) {
            report.errors.insert(report.errors.end(), errors.begin(), errors.end());
            report.notes.push_back(shown + ": not built (see the errors)");
            continue;
        }
        int written = 0, same = 0;
        for (std::string_view code : kLanguageCodes) {
            const std::string lang(code);
            const std::string where = shown + "/" + lang + ".json";
            std::vector<std::string> langErrors;
            auto texts = dialogue_files::read(folder / (lang + ".json"), where, langErrors);
            std::optional<json> stored;
            if (texts) stored = buildStoredGraph(*graph, *texts, code, where, langErrors);
            // A language that fails counts as neither written nor unchanged, and its earlier
            // stored file stays in place.
            if (!stored) {
                report.errors.insert(report.errors.end(), langErrors.begin(), langErrors.end());
                continue;
            }
            const fs::path outFile = contentDir / "dialogues" / lang / (name + ".json");
            const std::string text = storedGraphText(*stored);
            std::string old;
            if (std::ifstream in(outFile, std::ios::binary); in) {
                std::stringstream ss;
                ss << in.rdbuf();
                old = ss.str();
            }
            // A file that does not exist reads as empty, which never equals the new text, since
            // that ends in a line break. Unchanged files are not touched, so their modification
            // times stay.
            if (old == text) {
                ++same;
                continue;
            }
            std::error_code ec;
            // The result in ec is not looked at: if the folder could not be made, opening the file
            // fails and is reported below.
            fs::create_directories(outFile.parent_path(), ec);
            std::ofstream out(outFile, std::ios::binary | std::ios::trunc);
            out << text;
            if (!out) {
                report.errors.push_back("dialogues/" + lang + "/" + name +
                                        ".json: cannot be written");
                continue;
            }
            ++written;
        }
        report.notes.push_back(shown + ": " + std::to_string(written) + " written, " +
                               std::to_string(same) + " unchanged");
    }
    if (report.notes.empty()) report.notes.push_back("no source folders in dialogues/src");
    return report;
}

} // namespace pp
