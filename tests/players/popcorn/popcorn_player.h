// The popcorn player: holds a finger down until the bowl's counter shows the goal, as a
// person would. Where the finger rests is the scripted aim: above the bowl, where a popper
// that turns to the finger shoots over it and the pieces drop in (a popper that does not
// turn ignores it). Each aim is held a while; one that brings no like gives way to the next.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "players/kind_player.h"
#include "support/game_session.h"

namespace pp::test {

class PopcornPlayer {
public:
    static constexpr float kDt = 0.02f; // one physics step per frame

    /// The counter as shown ("3/10"): likes and goal; {-1, -1} when it shows no count.
    static std::pair<int, int> count(GameSession& game, const std::string& level) {
        const std::string text = game.fields(level + "/UI/Likes/Count", "TextLabel")["text"];
        const auto slash = text.find('/');
        if (slash == std::string::npos) return {-1, -1};
        try {
            return {std::stoi(text.substr(0, slash)), std::stoi(text.substr(slash + 1))};
        } catch (...) {
            return {-1, -1};
        }
    }

    /// The path of the shown variant of the popcorn level at `level` ("" for none).
    static std::string shownVariant(GameSession& game, const std::string& level) {
        const auto ids = game.fields(level + "/Game", "Popcorn")["Levels"];
        for (const auto& id : ids) {
            const auto o = game.run("get " + id.dump())["object"];
            if (o["activeInHierarchy"].get<bool>()) return o["path"];
        }
        return "";
    }

    /// Plays the shown variant: holds at each aim in turn, keeping one while it brings
    /// likes, until the counter reaches its goal; lifts the finger and answers whether it did.
    static bool playShown(GameSession& game, const std::string& level) {
        const std::string variant = shownVariant(game, level);
        if (variant.empty()) {
            ADD_FAILURE() << "no popcorn variant is shown";
            return false;
        }
        const auto bowl = game.run("get " + variant + "/Bowl")["object"]["position"];
        const float bx = bowl[0].get<float>(), by = bowl[1].get<float>();
        bool won = false;
        for (float above : {4.f, 5.f, 3.f}) {
            const auto s = game.run("worldtoscreen " + std::to_string(bx) + " " +
                                    std::to_string(by + above))["screen"];
            const std::string at =
                std::to_string(s[0].get<float>()) + " " + std::to_string(s[1].get<float>());
            game.run("finger down " + at);
            int before = count(game, level).first, idle = 0;
            for (int held = 0; held < 60 * 50 && idle < 10 * 50; held += 25, idle += 25) {
                game.run("finger move " + at);
                game.step(25, kDt);
                const auto [likes, goal] = count(game, level);
                if (likes > before) before = likes, idle = 0;
                if (goal > 0 && likes >= goal) {
                    won = true;
                    break;
                }
            }
            game.run("finger up " + at);
            game.step(1, kDt);
            if (won) break;
        }
        return won;
    }
};

/// The popcorn's entry in the players' list: its variants are the played entries of the
/// Popcorn's `Levels` (the last one is never played).
inline KindPlayer popcornPlayer() {
    KindPlayer p;
    p.component = "Popcorn";
    p.levelKey = "PopcornLevel";
    p.variants = [](GameSession& game, const std::string& level) {
        std::vector<std::string> out;
        const auto ids = game.fields(level + "/Game", "Popcorn")["Levels"];
        for (std::size_t i = 0; i + 1 < ids.size(); ++i)
            out.push_back(game.run("get " + ids[i].dump())["object"]["name"]);
        return out;
    };
    p.win = &PopcornPlayer::playShown;
    return p;
}

} // namespace pp::test
