// The clean level's scripted player: it picks each layer's tool on the tray and rubs every
// spot away with pointer commands only. CleanGame also knows the rating prompt's path, read
// from the GameManager through the console.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "players/kind_player.h"
#include "support/game_session.h"

namespace pp::test {

class CleanGame {
public:
    using Json = nlohmann::json;

    /// Plays the clean level at `level` (a path) on a started `game`, as the players do.
    CleanGame(GameSession& game, std::string level) : game(&game), level(std::move(level)) {
        const Json id = game.fields(LevelList::kManager, "GameManager")["rating"];
        if (!id.is_null()) rating = game.run("get " + id.dump())["object"]["path"];
    }
    /// For the level's own tests, set up before the game starts: a session of its own, and
    /// the paths where the game's own scene puts the clean level (list position 1) and the
    /// rating prompt.
    CleanGame()
        : owned_(std::make_unique<GameSession>()), game(owned_.get()),
          level(LevelList::authoredPath(1)) {
        rating = "/" + authoredGameManager()["rating"].get<std::string>();
    }

private:
    std::unique_ptr<GameSession> owned_;

public:
    GameSession* game;
    std::string level;  // console path of the clean level, "/Levels/..."
    std::string rating; // console path of the rating prompt ("" when the scene has none)

    /// The variant the level shows now, or "".
    std::string shownVariant() {
        for (const auto& name : variantNames())
            if (active(variant(name))) return name;
        return "";
    }

    /// The variant's path under the level.
    std::string variant(const std::string& name) const { return level + "/Phones/" + name; }
    bool active(const std::string& path) {
        return game->run("get " + path)["object"]["activeInHierarchy"].get<bool>();
    }
    bool exists(const std::string& path) { return game->tryRun("get " + path).value("ok", false); }
    /// The names of the authored variants, in order.
    std::vector<std::string> variantNames() {
        std::vector<std::string> names;
        const Json phones = game->fields(level, "CleanMobile")["phones"];
        for (auto& p : phones)
            names.push_back(game->run("get " + idOf(p))["object"]["name"].get<std::string>());
        return names;
    }

    /// Holds the finger on the point and rubs sideways until `done` holds (or 120 frames).
    template <class F> void rub(float x, float y, F&& done, float reach = 50) {
        GameSession& g = *game;
        g.run("pointer down " + std::to_string(x) + " " + std::to_string(y));
        g.step();
        for (int i = 0; i < 120 && !done(); ++i) {
            const float dx = (i % 2 == 0) ? reach : -reach;
            g.run("pointer move " + std::to_string(x + dx) + " " + std::to_string(y));
            g.step();
        }
        g.run("pointer up " + std::to_string(x) + " " + std::to_string(y));
        g.step();
    }

    /// Cleans the variant shown: for each layer, taps its tool and rubs each spot away.
    void playClean(const std::string& variantName) {
        GameSession& g = *game;
        const std::string phone = variant(variantName);
        Json tree = g.run("tree " + phone)["tree"];
        for (auto& layer : tree["children"]) {
            const std::string layerPath = phone + "/" + layer["name"].get<std::string>();
            if (!layerHasDirt(layer)) continue;
            const std::string tool = g.fields(layerPath, "DirtLayer")["tool"];
            g.run("tap " + toolButton(tool));
            for (auto& spot : layer["children"]) {
                const std::string spotPath = layerPath + "/" + spot["name"].get<std::string>();
                if (!active(spotPath)) continue;
                auto [x, y] = g.screenPoint(spotPath);
                rub(x, y, [&] { return !active(spotPath); });
            }
        }
    }

    /// The tray button of a tool.
    std::string toolButton(const std::string& tool) {
        const Json tools = game->fields(level + "/UI/Tray", "CleaningTools")["tools"];
        for (auto& t : tools)
            if (t["name"] == tool) return idOf(t["button"]);
        ADD_FAILURE() << "no tool " << tool;
        return "";
    }

    /// The journal's entries of one kind and name.
    std::vector<Json> journal(const std::string& kind, const std::string& name) {
        std::vector<Json> out;
        const Json all = game->run("journal")["journal"];
        for (const auto& e : all)
            if (e.value("kind", "") == kind && e.value("name", "") == name) out.push_back(e);
        return out;
    }
    /// Store pages opened so far.
    std::vector<std::string> openedAddresses() {
        std::vector<std::string> out;
        for (const auto& e : journal("url", "open"))
            out.push_back(e["data"].value("address", e["data"].dump()));
        return out;
    }

    /// A reference field as the console names objects (their numeric id).
    static std::string idOf(const Json& ref) { return std::to_string(ref.get<long long>()); }

private:
    static bool layerHasDirt(const Json& node) {
        for (auto& c : node["components"])
            if (c == "DirtLayer") return true;
        return false;
    }
};

/// The clean level's entry in the players' list.
inline KindPlayer cleanPlayer() {
    KindPlayer p;
    p.component = "CleanMobile";
    p.levelKey = "cleanLevel";
    p.variants = [](GameSession& game, const std::string& level) {
        return CleanGame(game, level).variantNames();
    };
    p.win = [](GameSession& game, const std::string& level) {
        CleanGame clean(game, level);
        const std::string shown = clean.shownVariant();
        clean.playClean(shown);
        EXPECT_EQ(game.fields(level + "/UI/Progress", "TextLabel")["text"], "Clean 100%");
        return game.fields(clean.variant(shown), "DirtyPhone")["clean"].get<bool>();
    };
    return p;
}

} // namespace pp::test
