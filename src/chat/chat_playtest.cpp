/*
 * Brings the messenger level up without playing to it. openChatPlaytest checks the request, stores
 * it in the process-wide ChatPlaytest with the language settings, and hands over to showChatLevel.
 * That loads the start scene and either selects the chat level from the manager's list and loads
 * again, or puts a copy of the level file in the chosen level's place. Errors come back as text,
 * and an empty string means success.
 */
#include "chat/chat_playtest.h"

#include "core/game_manager.h"
#include "core/language.h"
#include "core/stored_keys.h"
#include "platform/content/content.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/settings/settings.h"

namespace pp {

namespace {

constexpr const char* kChatLevelFile = "levels/chat/chat.json";

// Gives the lowest index whose level holds a DialogueParser, or -1. Empty entries of the list are
// skipped.
int listedChatLevel(const GameManager& gm) {
    for (std::size_t i = 0; i < gm.Levels.size(); ++i)
        if (GameObject* level = gm.Levels[i].get())
            if (level->getComponentInChildren<DialogueParser>(true)) return int(i);
    return -1;
}

} // namespace

std::string showChatLevel(Engine& engine) {
    if (!engine.loadStartScene()) return "the start scene could not be loaded";
    GameManager* gm = GameManager::live(engine);
    if (!gm) return "the start scene has no GameManager";
    if (const int listed = listedChatLevel(*gm); listed >= 0) {
        if (gm->currentLevel == listed) return {};
        // The list is only known once the scene is loaded, so the stored level is set afterwards
        // and a second load makes it take effect.
        engine.settings().setInt(keys::currentLevel, listed);
        if (!engine.loadStartScene()) return "the start scene could not be loaded again";
        return {};
    }
    // not in the list yet: a copy of the level file stands in for the level chosen
    std::vector<ContentError> errors;
    auto proto = engine.content().parseObjectFile(kChatLevelFile, errors);
    if (!proto) {
        std::string text = std::string(kChatLevelFile) + " could not be read";
        for (const auto& e : errors)
            text += "\n" + e.text();
        return text;
    }
    GameObject* shown = nullptr;
    // currentLevel may lie outside the list; then nothing is hidden and the copy gets no parent.
    if (gm->currentLevel >= 0 && gm->currentLevel < int(gm->Levels.size()))
        shown = gm->Levels[std::size_t(gm->currentLevel)].get();
    GameObject* parent = shown ? shown->parent() : nullptr;
    if (shown) shown->setActive(false);
    proto->setActive(true);
    engine.scene().instantiate(*proto, parent).setActive(true);
    return {};
}

std::string openChatPlaytest(Engine& engine, const ChatPlaytest& request) {
    if (!languageIndexOfCode(request.lang))
        return "--lang \"" + request.lang + "\" is not one of the sixteen codes";
    // Neither a slash nor a dot passes, so the name stays a single part of the path built below.
    for (char c : request.name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return "--chat \"" + request.name + "\": expected a conversation's folder name";
    const std::string path = "dialogues/" + request.lang + "/" + request.name;
    const DialogueContainer* graph = engine.content().asset<DialogueContainer>(path);
    if (!graph) return "no stored graph " + path + ".json (run `pocketphone dialogues build`)";
    if (!request.node.empty() && !graph->node(request.node))
        return "no node \"" + request.node + "\" in " + path + ".json";
    // Nothing is stored until the checks above have passed, so a refused request leaves the
    // settings as they were. The values must be in place before showChatLevel loads the scene.
    ChatPlaytest& value = engine.processValue<ChatPlaytest>();
    value = request;
    value.on = true;
    engine.settings().setString(keys::language, request.lang);
    // the language is chosen: the first-start rule must not replace it by the device's
    engine.settings().setInt(keys::languageSettings, 1);
    return showChatLevel(engine);
}

} // namespace pp
