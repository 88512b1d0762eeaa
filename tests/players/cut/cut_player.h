// The cut level's scripted player: it holds a finger on the screen so the blade cuts, and
// lifts it ahead of each red wall, as a person watching the phone slide under the knife
// does. Where the knife and the walls are it reads through the console (`get`), the walls'
// widths from their colliders, once; the knife's place every frame.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "players/kind_player.h"
#include "support/game_session.h"

namespace pp::test {

class CutGame {
public:
    using Json = nlohmann::json;
    static constexpr float kFingerX = 540, kFingerY = 900; // mid-screen, clear of the interface
    static constexpr int kMostFrames = 1800;               // 30 s: longer than any course

    CutGame(GameSession& game, std::string level) : game(&game), level(std::move(level)) {}

    GameSession* game;
    std::string level; // console path of the cut level, "/Levels/..."

    std::vector<std::string> variantNames() {
        return game->names(game->fields(level, "CutMobile")["Levels"]);
    }
    std::string variant(const std::string& name) const { return level + "/Layouts/" + name; }
    std::string knife(const std::string& name) const { return variant(name) + "/Knife"; }
    bool active(const std::string& path) { return game->active(path); }
    std::string shownVariant() {
        for (const auto& name : variantNames())
            if (active(variant(name))) return name;
        return "";
    }
    Json knifeFields(const std::string& name) { return game->fields(knife(name), "Knife"); }
    float x(const std::string& path) { return game->run("get " + path)["object"]["position"][0]; }

    struct Span {
        float left, right; // world x
    };
    /// The walls of a layout, as world spans along x.
    std::vector<Span> walls(const std::string& name) {
        std::vector<Span> out;
        const std::string prefix = variant(name) + "/";
        const Json ids = game->run("find tag Wall")["ids"];
        for (const auto& id : ids) {
            const Json o = game->run("get " + id.dump())["object"];
            if (o["path"].get<std::string>().rfind(prefix, 0) != 0) continue;
            const float half = game->fields(id.dump(), "BoxShape3D")["size"][0].get<float>() / 2;
            const float at = o["position"][0];
            out.push_back({at - half, at + half});
        }
        return out;
    }

    void press() { game->run("pointer down " + finger()); }
    void lift() { game->run("pointer up " + finger()); }

    /// Cuts the layout shown to the finish; answers whether the knife reached it without
    /// a stun (`stunsAllowed` for tests that want one).
    bool play(int stunsAllowed = 0) {
        const std::string shown = shownVariant();
        if (shown.empty()) return false;
        const std::vector<Span> course = walls(shown);
        const Json k = knifeFields(shown);
        const float speed = k["speed"];
        const float half = game->fields(knife(shown), "BoxShape3D")["size"][0].get<float>() / 2;
        // the blade needs lift / bladeSpeed to clear a wall: lift that much earlier, and more
        const float ahead = speed * (k["lift"].get<float>() / k["bladeSpeed"].get<float>() + 0.12f);
        bool held = false;
        for (int f = 0; f < kMostFrames && !knifeFields(shown)["win"].get<bool>(); ++f) {
            const float at = x(knife(shown));
            bool danger = false;
            for (const Span& w : course)
                danger = danger || (w.left - ahead < at + half && w.right + 0.1f > at - half);
            if (danger && held) lift();
            if (!danger && !held) press();
            held = !danger;
            game->step();
        }
        if (held) lift();
        game->step();
        const Json end = knifeFields(shown);
        return end["win"].get<bool>() && end["stuns"].get<int>() <= stunsAllowed;
    }

private:
    static std::string finger() {
        return std::to_string(kFingerX) + " " + std::to_string(kFingerY);
    }
};

/// The cut level's entry in the players' list.
inline KindPlayer cutPlayer() {
    KindPlayer p;
    p.component = "CutMobile";
    p.levelKey = "CutLevel";
    p.lastWraps = true;
    p.variants = [](GameSession& game, const std::string& level) {
        return CutGame(game, level).variantNames();
    };
    p.win = [](GameSession& game, const std::string& level) {
        CutGame c(game, level);
        return c.play() && game.fields(level, "CutMobile")["won"].get<bool>();
    };
    return p;
}

} // namespace pp::test
