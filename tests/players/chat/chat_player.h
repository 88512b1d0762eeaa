// The scripted player of the messenger level: it reads the conversation through the
// console (the runner's graph view, the current node, each answer button's target), plans
// the shortest path of answers to a win and to a loss, and plays it with taps on the
// answer buttons, as a person would.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "players/kind_player.h"
#include "support/game_session.h"

namespace pp::test {

enum class Goal { Win, Lose };

struct ChatView {
    std::string parser;       // the runner's object id, as text
    GameSession::Json fields; // its registered fields
};

/// The active runner of the loaded scene.
inline std::optional<ChatView> findChat(GameSession& game) {
    const auto found = game.run("find type DialogueParser");
    for (auto& id : found["ids"]) {
        const std::string s = std::to_string(id.get<long long>());
        auto a = game.run("get " + s + " DialogueParser");
        if (a["object"]["activeInHierarchy"].get<bool>()) return ChatView{s, a["fields"]};
    }
    return std::nullopt;
}

/// Node ids from the first message to an end node of the goal, or empty when none.
inline std::vector<std::string> planPath(const GameSession::Json& fields, Goal goal) {
    const auto& g = fields["graph"];
    const std::string l = fields["lBracket"], r = fields["rBracket"];
    const std::string win = l + fields["winWord"].get<std::string>() + r;
    const std::string lose = l + fields["loseWord"].get<std::string>() + r;
    std::map<std::string, std::string> text;
    for (auto& n : g["nodes"])
        text[n["id"]] = n["text"];
    auto reached = [&](const std::string& id) {
        const std::string& t = text[id];
        const bool w = t.find(win) != std::string::npos;
        return goal == Goal::Win ? w : !w && t.find(lose) != std::string::npos;
    };
    const std::string start = g["links"][0]["to"];
    std::map<std::string, std::string> cameFrom{{start, ""}};
    std::vector<std::string> queue{start};
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const std::string at = queue[i];
        if (reached(at)) {
            std::vector<std::string> path;
            for (std::string p = at; !p.empty(); p = cameFrom[p])
                path.insert(path.begin(), p);
            return path;
        }
        for (std::size_t k = 1; k < g["links"].size(); ++k)
            if (g["links"][k]["from"] == at && !cameFrom.count(g["links"][k]["to"])) {
                cameFrom[g["links"][k]["to"]] = at;
                queue.push_back(g["links"][k]["to"]);
            }
    }
    return {};
}

/// Plays `path` (as planned) by tapping the answer leading to each next node; answers
/// whether every step went where the tap said.
inline bool playPath(GameSession& game, const ChatView& chat,
                     const std::vector<std::string>& path) {
    auto node = [&] { return game.fields(chat.parser, "DialogueParser")["currentNode"]; };
    if (node() != path.front()) return false;
    for (std::size_t i = 1; i < path.size(); ++i) {
        std::string tapped;
        const auto answers = game.run("find type ChatAnswer");
        for (auto& id : answers["ids"]) {
            const std::string s = std::to_string(id.get<long long>());
            if (game.fields(s, "ChatAnswer")["target"] == path[i]) tapped = s;
        }
        EXPECT_FALSE(tapped.empty()) << "no answer leads to " << path[i];
        if (tapped.empty()) return false;
        game.run("tap " + tapped);
        // the contact types for 1 to 1.6 s: wait in large steps
        for (int k = 0; k < 12 && node() != path[i]; ++k)
            game.run("step 1 0.25");
        if (node() != path[i]) {
            ADD_FAILURE() << "the tap for " << path[i] << " led to " << node();
            return false;
        }
    }
    return true;
}

/// The messenger level's entry in the players' list: its variants are the conversations of
/// the series, in order.
inline KindPlayer chatPlayer() {
    KindPlayer p;
    p.component = "DialogueParser";
    p.levelKey = "messengerLevel";
    p.variants = [](GameSession& game, const std::string& level) {
        std::vector<std::string> out;
        const auto ids = game.run("find type DialogueParser")["ids"];
        for (const auto& id : ids) {
            const auto a = game.run("get " + id.dump() + " DialogueParser");
            const std::string at = a["object"]["path"];
            if (at != level && at.rfind(level + "/", 0) != 0) continue;
            for (const auto& name : a["fields"]["dialogues"])
                out.push_back(name);
            break;
        }
        return out;
    };
    p.win = [](GameSession& game, const std::string&) {
        auto chat = findChat(game);
        if (!chat) {
            ADD_FAILURE() << "no active conversation";
            return false;
        }
        const auto path = planPath(chat->fields, Goal::Win);
        if (path.empty() || !playPath(game, *chat, path)) {
            ADD_FAILURE() << "no winning path played";
            return false;
        }
        // the ending is told after the last message's wait
        for (int k = 0; k < 16; ++k) {
            if (game.fields(chat->parser, "DialogueParser")["ending"] == "win") return true;
            game.run("step 1 0.25");
        }
        return false;
    };
    return p;
}

} // namespace pp::test
