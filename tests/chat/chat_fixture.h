// A small chat level on throwaway content: the runner, the panel with its list, the answer
// buttons' container, the result panels and a follower display, with every game type and
// system (the real text shaper). Graphs are written as stored assets by the test.
#pragma once

#include "support/game_engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "chat/chat_content.h"
#include "chat/chat_panel.h"
#include "chat/dialogue_parser.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "support/temp_dir.h"

namespace pp::test {

using Link = std::tuple<std::string, std::string, std::string>; // from, to, label

/// A stored graph: nodes {id, text} in order (the first is the first message), answers.
inline nlohmann::json
storedGraph(const std::vector<std::pair<std::string, std::string>>& nodes,
            const std::vector<Link>& links,
            const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    // `nodes` must hold at least one entry, because the entry link below takes `nodes.front()`.
    nlohmann::json g;
    g["ExposedProperties"] = {{{"PropertyName", "Name"}, {"PropertyValue", "Mia"}},
                              {{"PropertyName", "Objective"}, {"PropertyValue", "Get a date"}},
                              {{"PropertyName", "yourPhoto"}, {"PropertyValue", "0"}},
                              {{"PropertyName", "otherPhoto"}, {"PropertyValue", "1"}}};
    // Extras are appended, not merged: passing "yourPhoto" again leaves two entries of that name,
    // the default "0" first.
    for (auto& [k, v] : extra)
        g["ExposedProperties"].push_back({{"PropertyName", k}, {"PropertyValue", v}});
    g["DialogueNodeData"] = nlohmann::json::array();
    for (auto& [id, text] : nodes)
        g["DialogueNodeData"].push_back({{"NodeGUID", id}, {"DialogueText", text}});
    // The link from "entry" is what makes the first node the opening message. It carries no
    // PortName, unlike the answer links, and is assigned before the loop so that those are added
    // after it.
    g["NodeLinks"] = {{{"BaseNodeGUID", "entry"}, {"TargetNodeGUID", nodes.front().first}}};
    for (auto& [from, to, label] : links)
        g["NodeLinks"].push_back(
            {{"BaseNodeGUID", from}, {"PortName", label}, {"TargetNodeGUID", to}});
    return g;
}

// The dialogue names become a JSON array, so {"A", "B"} is put into the parser's component as
// ["A","B"] with quotes and escapes handled by the library. The components refer to objects by
// full path, such as "Chat/UI/Panel", so renaming or moving an object here means changing those
// strings and the lookups in ChatLevel too.
inline std::string chatScene(const std::vector<std::string>& dialogues) {
    nlohmann::json names = dialogues;
    return R"({"objects": [
      {"name": "Top", "components": [{"type": "Followers", "addedFollowers": "Top/Added",
         "currentFollowersText": "Top/Counter"}],
       "children": [{"name": "Added", "components": [{"type": "TextLabel"}]},
                    {"name": "Counter", "components": [{"type": "TextLabel"}]}]},
      {"name": "Chat", "components": [{"type": "DialogueParser", "dialogues": )" +
           names.dump() + R"(,
         "WCP": "Chat/UI/Panel", "choicePrefab": "template:ChatAnswer",
         "buttonContainer": "Chat/UI/Buttons", "typing": "Chat/UI/Typing",
         "characterName": "Chat/UI/Name", "winLoosePanel": "Chat/UI/Win",
         "winLooseText": "Chat/UI/Win/Title", "winB": "Chat/UI/Win/B", "loosePanel": "Chat/UI/Lost",
         "chatMasterPanel": "Chat/UI/Master", "classicWinPanel": "Chat/UI/Classic"}],
       "children": [{"name": "UI", "components": [{"type": "UiCanvas"}], "children": [
         {"name": "Name", "components": [{"type": "UiRect"}, {"type": "TextLabel"}]},
         {"name": "Panel", "components": [{"type": "UiRect", "size": [660, 800]},
            {"type": "WChatPanel", "configFile": "chat/panel.json", "chatElementName": "ChatCell"}],
          "children": [{"name": "List", "components": [{"type": "UiRect"}, {"type": "UiImage"},
            {"type": "LoopingList", "cellTemplate": "ChatCell"}]}]},
         {"name": "Buttons", "components": [{"type": "UiRect", "size": [640, 400]},
            {"type": "ColumnLayout"}]},
         {"name": "Typing", "components": [{"type": "UiRect"}]},
         {"name": "Win", "active": false, "children": [
            {"name": "Title", "components": [{"type": "UiRect"}, {"type": "TextLabel"}]},
            {"name": "B", "active": false}]},
         {"name": "Lost", "active": false},
         {"name": "Master", "active": false},
         {"name": "Classic", "active": false}]}]}]})";
}

// SetUp writes the content that stays the same, a test adds its conversations with `graph`, and
// `boot` then writes the scene and creates the engine. Until `boot` has run `engine` is null, so
// the helpers that go through it can't be used.
class ChatLevel : public ::testing::Test {
protected:
    // Declared before `engine` so that they outlive it: members are destroyed in reverse order,
    // and the engine is given both folders' paths.
    TempDir content, data;
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        content.write("project.json", R"({"startScene": "Chat"})");
        // The count of four matches the loop below, which writes sprites/p0.svg to sprites/p3.svg,
        // the names panelConfig lists.
        content.write("chat/panel.json", panelConfig(4));
        const auto real = std::filesystem::path(POCKETPHONE_SOURCE_DIR) / "content";
        for (int i = 0; i < 4; ++i)
            content.write("sprites/p" + std::to_string(i) + ".svg",
                          R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)");
        // The cell and answer templates and their icons are copied from the project's real
        // content, so a change to those templates also reaches the tests built on this fixture.
        for (const char* t :
             {"templates/ChatCell.json", "templates/ChatAnswer.json", "sprites/chat/answer.svg",
              "sprites/chat/tick.svg", "sprites/chat/cross.svg"}) {
            std::ifstream in(real / t);
            content.write(t, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    // For example, language "EN" and name "A" give dialogues/EN/A.json.
    void graph(const std::string& lang, const std::string& name, const nlohmann::json& g) {
        content.write("dialogues/" + lang + "/" + name + ".json", g.dump());
    }
    /// Boots with the scene; `before` sets stored values first.
    void boot(const std::vector<std::string>& dialogues,
              const std::function<void(Settings&)>& before = {}, std::uint64_t seed = 3) {
        content.write("scenes/Chat.json", chatScene(dialogues));
        engine = makeGameEngine(content.path(), data.path(), seed);
        // The settings belong to the engine, so this can't run earlier, and it has to come before
        // the load for the scene to start with the stored values.
        if (before) before(engine->settings());
        // The lambda runs only if the load fails. It gathers the journal's log entries, one to a
        // line, so the failure message shows what the engine reported.
        ASSERT_TRUE(engine->loadSceneNow("Chat")) << [this] {
            std::string out;
            for (auto& e : engine->journal().toJson())
                if (e["kind"] == "log") out += e["data"].value("text", "") + "\n";
            return out;
        }();
        frames(1);
    }
    // `dt` is the time of one frame in seconds: frames(60) advances about one second in sixty
    // steps, while frames(1, 1.f) does it in a single step.
    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i)
            engine->runFrame(dt);
    }
    // Looked up afresh on every call, so no reference from an earlier scene is kept.
    DialogueParser& parser() {
        return *engine->scene().findByPath("Chat")->getComponent<DialogueParser>();
    }
    WChatPanel& panel() { return *parser().WCP; }
    GameObject& obj(const std::string& path) { return *engine->scene().findByPath(path); }
    // Returns the buttons in child order. Children already marked for destruction can still be in
    // the container, so they are skipped; otherwise answers to an earlier message could be counted
    // with the current ones.
    std::vector<Button*> answers() {
        std::vector<Button*> out;
        GameObject& c = obj("Chat/UI/Buttons");
        for (std::size_t i = 0; i < c.childCount(); ++i)
            if (!c.child(i)->destroyRequested())
                if (auto* b = c.child(i)->getComponent<Button>()) out.push_back(b);
        return out;
    }
    int stored(const char* key) { return engine->settings().getInt(key); }
};

} // namespace pp::test
