/*
 * Collects what is wrong with a dialogue graph as lines of text, each opening with the file's
 * name, in a list the caller owns. checkSourceGraph takes the language-free structure,
 * checkStoredGraph the container of one language. Both gather the nodes in a map by id and the
 * links as (from, to) pairs, then walk the pairs from the start to find nodes no path reaches. A
 * wrong overall shape stops a check early, while a fault in the content is noted and the check
 * goes on.
 */
#include <algorithm>
#include <map>
#include <set>

#include "chat/dialogue_graph.h"
#include "chat/dialogue_tools.h"
#include "core/language.h"

namespace pp {

namespace fs = std::filesystem;
using dialogue_files::shownText;
using dialogue_files::stringField;
using nlohmann::json;

namespace {

// Plain ranges give the same answer under any locale. "plan_2" passes; "Plan", "a-b" and the empty
// string do not.
bool isWord(const std::string& id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

/// Nodes reachable from `start` along (from, to) pairs.
std::set<std::string> reachable(const std::string& start,
                                const std::vector<std::pair<std::string, std::string>>& edges) {
    // The start counts as reached even with no pairs. An id is queued only on its first insert, so
    // a cycle a -> b -> a ends after two turns.
    std::set<std::string> seen{start};
    std::vector<std::string> todo{start};
    while (!todo.empty()) {
        const std::string at = todo.back();
        todo.pop_back();
        for (const auto& [from, to] : edges)
            if (from == at && seen.insert(to).second) todo.push_back(to);
    }
    return seen;
}

// With 5 photos "4" passes and "5" is reported. A negative photoCount leaves the upper bound
// unchecked.
void checkPhoto(const std::string& value, const std::string& what, const std::string& file,
                int photoCount, std::vector<std::string>& errors) {
    int v = -1;
    try {
        // stoi throws when there is no number or it does not fit an int, but it accepts a number
        // with text behind it. For "12a" it gives 12 with used at 2 of 3 characters, so v goes
        // back to -1.
        std::size_t used = 0;
        v = std::stoi(value, &used);
        if (used != value.size()) v = -1;
    } catch (...) {
        v = -1;
    }
    if (v < 0)
        errors.push_back(file + ": property \"" + what + "\" = " + shownText(value) +
                         ": expected a decimal photo index");
    else if (photoCount >= 0 && v >= photoCount)
        errors.push_back(file + ": property \"" + what + "\" = " + value +
                         ": not in the chat panel's photo list (0 to " +
                         std::to_string(photoCount - 1) + ")");
}

/// The other languages whose win or lose marker the text holds.
std::string foreignMarker(std::string_view text, std::string_view code) {
    for (std::string_view other : kLanguageCodes) {
        if (other == code) continue;
        const ChatWords w = chatWordsFor(other);
        const ChatWords mine = chatWordsFor(code);
        // Each marker is compared with both of this language's own because some words are shared:
        // "(Derrota)" loses in Spanish and Portuguese alike, so a Spanish text holding it is not
        // foreign. The first language found is returned, or an empty string.
        if ((w.winMarker() != mine.winMarker() && w.winMarker() != mine.loseMarker() &&
             text.find(w.winMarker()) != std::string_view::npos) ||
            (w.loseMarker() != mine.loseMarker() && w.loseMarker() != mine.winMarker() &&
             text.find(w.loseMarker()) != std::string_view::npos))
            return std::string(other);
    }
    return {};
}

} // namespace

void checkSourceGraph(const json& graph, const std::string& file, int photoCount,
                      std::vector<std::string>& errors) {
    auto err = [&](const std::string& m) { errors.push_back(file + ": " + m); };
    if (!graph.is_object()) return err("expected an object");
    // operator[] on a const json needs the key to exist, hence contains first. Without one of the
    // lists the passes below have nothing to work on.
    for (const char* key : {"properties", "nodes", "links"})
        if (!graph.contains(key) || !graph[key].is_array())
            return err(std::string("expected a list \"") + key + "\"");
    std::set<std::string> propNames;
    for (const auto& p : graph["properties"]) {
        const std::string name = stringField(p, "name");
        if (name.empty()) err("a property without a \"name\"");
        if (!propNames.insert(name).second) err("property \"" + name + "\" is listed twice");
        if ((name == "yourPhoto" || name == "otherPhoto")) {
            // The type is tested before get<std::string>(), which throws on a number: the index is
            // written "3", not 3.
            if (!p.contains("value") || !p["value"].is_string())
                err("property \"" + name + "\" needs a fixed \"value\" (a photo index)");
            else
                checkPhoto(p["value"].get<std::string>(), name, file, photoCount, errors);
        }
    }
    for (const char* needed : {"Name", "Objective", "yourPhoto", "otherPhoto"})
        if (!propNames.count(needed)) err(std::string("no property \"") + needed + "\"");

    std::map<std::string, std::string> ends; // id -> "", "win", "lose"
    for (const auto& n : graph["nodes"]) {
        const std::string id = stringField(n, "id");
        if (!isWord(id)) err("node id " + shownText(id) + ": expected a short lower-case word");
        if (ends.count(id)) err("node \"" + id + "\" is listed twice");
        std::string end;
        if (n.contains("end") && !n["end"].is_null()) {
            end = stringField(n, "end");
            if (end != "win" && end != "lose")
                err("node \"" + id + "\": \"end\" must be null, \"win\" or \"lose\"");
        }
        // A bad "end" such as "draw" is stored all the same. Being non-empty, it spares the node a
        // second error about having no answers.
        ends[id] = end;
    }
    // The map holds distinct ids, so a node listed twice counts once here.
    if (ends.size() < 8 || ends.size() > 20)
        err("has " + std::to_string(ends.size()) + " nodes; a conversation has 8 to 20");
    const std::string start = stringField(graph, "start");
    if (!ends.count(start)) err("\"start\" " + shownText(start) + " names no node");

    std::vector<std::pair<std::string, std::string>> edges;
    std::map<std::string, int> outCount;
    int truths = 0, lies = 0;
    for (std::size_t i = 0; i < graph["links"].size(); ++i) {
        const json& l = graph["links"][i];
        const std::string from = stringField(l, "from"), to = stringField(l, "to");
        const std::string at = "link " + std::to_string(i) + " (" + from + " -> " + to + ")";
        if (!ends.count(from)) err(at + ": \"from\" names no node");
        if (!ends.count(to)) err(at + ": \"to\" names no node");
        if (l.contains("tag") && !l["tag"].is_null()) {
            const std::string tag = stringField(l, "tag");
            if (tag == "truth")
                ++truths;
            else if (tag == "lie")
                ++lies;
            else
                err(at + ": \"tag\" must be null, \"truth\" or \"lie\"");
        }
        // Recorded even when "to" is unknown: the link still counts as an answer of its node, so
        // one wrong target does not also raise an error about too few answers.
        edges.emplace_back(from, to);
        ++outCount[from];
    }
    int wins = 0, loses = 0;
    for (const auto& [id, end] : ends) {
        const int out = outCount.count(id) ? outCount[id] : 0;
        if (!end.empty() && out > 0)
            err("node \"" + id + "\" ends the conversation but has answers");
        if (end.empty() && (out < 1 || out > 3))
            err("node \"" + id + "\" has " + std::to_string(out) +
                " answers; a node that does not end has 1 to 3 (or give it an \"end\")");
        wins += end == "win";
        loses += end == "lose";
    }
    if (!wins) err("no \"win\" end");
    if (!loses) err("no \"lose\" end");
    if (!truths) err("no truth answer");
    if (!lies) err("no lie answer");
    // From an unknown start the walk would reach no node, and every one of them would be reported
    // for a single cause.
    if (ends.count(start)) {
        const auto seen = reachable(start, edges);
        for (const auto& [id, end] : ends)
            if (!seen.count(id)) err("node \"" + id + "\" cannot be reached from the start");
    }
}

// Follows the way the runner reads a container: link 0 is the entry, the other links are answers,
// and an ending is a marker in the node's text. The words come from chatWordsFor, as the runner's
// do.
void checkStoredGraph(const json& stored, std::string_view code, const std::string& file,
                      int photoCount, std::vector<std::string>& errors) {
    auto err = [&](const std::string& m) { errors.push_back(file + ": " + m); };
    if (!stored.is_object()) return err("expected an object of DialogueContainer fields");
    const json empty = json::array();
    // A missing or mistyped list reads as empty. The lambda returns a reference, not a copy, so
    // `empty` must live as long as links, nodes and props.
    auto list = [&](const char* key) -> const json& {
        return stored.contains(key) && stored[key].is_array() ? stored[key] : empty;
    };
    const json& links = list("NodeLinks");
    const json& nodes = list("DialogueNodeData");
    const json& props = list("ExposedProperties");

    std::map<std::string, std::string> firstProp;
    // try_emplace keeps the first value of a repeated name, the one DialogueContainer::property
    // would return.
    for (const auto& p : props)
        firstProp.try_emplace(stringField(p, "PropertyName"), stringField(p, "PropertyValue"));
    for (const char* needed : {"Name", "Objective", "yourPhoto", "otherPhoto"})
        if (!firstProp.count(needed)) err(std::string("no property \"") + needed + "\"");
    for (const char* photo : {"yourPhoto", "otherPhoto"})
        if (firstProp.count(photo)) checkPhoto(firstProp[photo], photo, file, photoCount, errors);

    std::map<std::string, std::string> texts;
    for (const auto& n : nodes) {
        const std::string id = stringField(n, "NodeGUID");
        if (!texts.try_emplace(id, stringField(n, "DialogueText")).second)
            err("node \"" + id + "\" is listed twice");
    }
    if (links.empty()) return err("no links: the first link leads to the first message");
    const std::string first = stringField(links[0], "TargetNodeGUID");
    if (!texts.count(first)) err("the entry link leads to \"" + first + "\", which is no node");

    const ChatWords w = chatWordsFor(code);
    std::map<std::string, int> outCount;
    std::vector<std::pair<std::string, std::string>> edges;
    // Starts at 1: the entry link is no answer and must not count toward a node's answers.
    for (std::size_t i = 1; i < links.size(); ++i) {
        const std::string from = stringField(links[i], "BaseNodeGUID");
        const std::string to = stringField(links[i], "TargetNodeGUID");
        const std::string label = stringField(links[i], "PortName");
        const std::string at = "answer " + shownText(label) + " at node \"" + from + "\"";
        if (!texts.count(to)) err(at + ": leads to \"" + to + "\", which is no node");
        if (!texts.count(from)) err(at + ": offered at \"" + from + "\", which is no node");
        ++outCount[from];
        edges.emplace_back(from, to);
        // a tag in front must be this language's truth or lie word
        if (label.rfind(w.lBracket, 0) == 0) {
            const auto close = label.find(w.rBracket);
            const std::string word =
                close == std::string::npos
                    ? std::string()
                    : label.substr(w.lBracket.size(), close - w.lBracket.size());
            if (word != w.truthWord && word != w.lieWord)
                err(at + ": the tag is not " + std::string(code) + "'s \"" + w.truthWord +
                    "\" or \"" + w.lieWord + "\"");
        } else if (label.rfind("(", 0) == 0 || label.rfind("（", 0) == 0) {
            err(at + ": the tag's brackets are not " + std::string(code) + "'s");
        }
    }
    for (const auto& [id, text] : texts) {
        const std::string at = "node \"" + id + "\" " + shownText(text);
        // Judged on the raw text, before placeholders are filled, as ProceedToNarrative does.
        const ChatEnding ending = endingOf(text, w);
        const int out = outCount.count(id) ? outCount[id] : 0;
        if (ending != ChatEnding::None && out > 0) err(at + ": carries a marker but has answers");
        if (ending == ChatEnding::None && out == 0)
            err(at + ": ends the conversation without the win or lose marker \"" + w.winMarker() +
                "\" / \"" + w.loseMarker() + "\"");
        // The runner cuts out only its own language's markers, so a foreign one would be shown to
        // the player and end nothing.
        if (const std::string other = foreignMarker(text, code); !other.empty())
            err(at + ": holds the marker of " + other + ", not of " + std::string(code));
    }
    if (texts.count(first)) {
        const auto seen = reachable(first, edges);
        for (const auto& [id, text] : texts)
            if (!seen.count(id))
                err("node \"" + id + "\" " + shownText(text) + ": no path reaches it");
    }
}

} // namespace pp
