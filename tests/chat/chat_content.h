// Test support for the chat tests: a small source conversation and its texts, and the
// pieces of a content folder the chat needs (panel configuration, cell and answer templates).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "support/temp_dir.h"

namespace pp::test {

/// A valid source graph: 8 nodes, a win and a lose end, truth and lie answers.
inline nlohmann::json sourceGraph() {
    return nlohmann::json::parse(R"({
      "properties": [{"name": "Name"}, {"name": "Objective"},
                     {"name": "yourPhoto", "value": "0"}, {"name": "otherPhoto", "value": "2"}],
      "start": "a",
      "nodes": [{"id": "a", "end": null}, {"id": "b", "end": null}, {"id": "c", "end": null},
                {"id": "d", "end": null}, {"id": "e", "end": null}, {"id": "f", "end": null},
                {"id": "won", "end": "win"}, {"id": "lost", "end": "lose"}],
      "links": [{"from": "a", "to": "b", "tag": "truth"}, {"from": "a", "to": "c", "tag": "lie"},
                {"from": "b", "to": "d", "tag": null}, {"from": "c", "to": "e", "tag": null},
                {"from": "d", "to": "f", "tag": null}, {"from": "e", "to": "lost", "tag": null},
                {"from": "f", "to": "won", "tag": null}, {"from": "f", "to": "lost", "tag": null}]
    })");
}

inline nlohmann::json sourceTexts(const std::string& tag) {
    nlohmann::json t;
    t["properties"] = {{"Name", "Mia " + tag}, {"Objective", "Goal " + tag}};
    t["nodes"] = {{"a", "Hi " + tag}, {"b", "B " + tag}, {"c", "C " + tag},     {"d", "D " + tag},
                  {"e", "E " + tag},  {"f", "F " + tag}, {"won", "Yay " + tag}, {"lost", ""}};
    t["links"] = nlohmann::json::array();
    for (int i = 0; i < 8; ++i)
        t["links"].push_back("answer " + std::to_string(i) + " " + tag);
    return t;
}

/// The chat panel configuration with `photos` photos.
inline std::string panelConfig(int photos, int width = 660) {
    nlohmann::json j = {{"photoSize", 120},
                        {"width", width},
                        {"height", 800},
                        {"scrollBarWidth", 10},
                        {"photoSpriteList", nlohmann::json::array()}};
    for (int i = 0; i < photos; ++i)
        j["photoSpriteList"].push_back("sprites/p" + std::to_string(i) + ".svg");
    return j.dump();
}

} // namespace pp::test
