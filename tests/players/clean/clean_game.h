// Test support for the clean level: the real game whose playing scene has a clean level at
// list position 1, the rating prompt wired to GameManager.rating and the tracking button on
// the settings panel. When the game's own MainScene already has all three it is used as it
// is; otherwise a copy of it with them added is played from a throwaway content folder
// (links to every other file of the game's content), so the tests run before the level is
// listed and keep running after.
//
// playClean() is the scripted player: it picks each layer's tool on the tray and rubs every
// spot away with pointer commands only.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/register_shell.h"
#include "support/game_session.h"
#include "support/temp_dir.h"

namespace pp::test {

class CleanGame {
public:
    using Json = nlohmann::json;

    CleanGame() {
        const std::filesystem::path real =
            std::filesystem::path(POCKETPHONE_SOURCE_DIR) / "content";
        Json scene = readJson(real / "scenes/MainScene.json");
        const bool patched = patch(scene);
        EngineOptions options;
        if (patched) {
            for (const auto& entry : std::filesystem::directory_iterator(real))
                if (entry.path().filename() != "scenes")
                    std::filesystem::create_directory_symlink(
                        entry.path(), content_.path() / entry.path().filename());
            std::filesystem::create_directories(content_.path() / "scenes");
            for (const auto& f : std::filesystem::directory_iterator(real / "scenes"))
                if (f.path().filename() != "MainScene.json")
                    std::filesystem::create_symlink(f.path(), content_.path() / "scenes" /
                                                                  f.path().filename());
            content_.write("scenes/MainScene.json", scene.dump(1));
            options.contentDir = content_.path();
        }
        game = std::make_unique<GameSession>(options);
        // the shell types, should the core list not carry them yet
        registerShellTypes(game->engine().registry());
    }

    std::unique_ptr<GameSession> game;
    std::string level;  // console path of the clean level, "/Levels/..."
    std::string rating; // console path of the rating prompt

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
    static Json readJson(const std::filesystem::path& p) {
        std::ifstream in(p);
        return Json::parse(in);
    }
    static bool layerHasDirt(const Json& node) {
        for (auto& c : node["components"])
            if (c == "DirtLayer") return true;
        return false;
    }
    static Json* find(Json& objects, const std::string& name) {
        for (auto& o : objects)
            if (o.value("name", "") == name) return &o;
        return nullptr;
    }
    static Json* component(Json& object, const std::string& type) {
        for (auto& c : object["components"])
            if (c.value("type", "") == type) return &c;
        return nullptr;
    }
    /// Adds what is missing; answers whether anything was.
    bool patch(Json& scene) {
        bool changed = false;
        Json& objects = scene["objects"];
        Json* managers = find(objects, "Managers");
        Json* gm = managers ? component(*managers, "GameManager") : nullptr;
        Json* levels = find(objects, "Levels");
        Json* overlay = find(objects, "Overlay");
        if (!gm || !levels || !overlay) {
            ADD_FAILURE() << "MainScene has no Managers/GameManager, Levels or Overlay";
            return false;
        }
        Json& list = (*gm)["Levels"];
        auto includeOf = [&](const std::string& path) -> std::string {
            const std::string name = path.substr(path.rfind('/') + 1);
            for (auto& c : (*levels)["children"])
                if (c.value("name", "") == name) return c.value("include", "");
            return "";
        };
        if (list.size() < 2 || includeOf(list[1].get<std::string>()) != "levels/clean/clean.json") {
            (*levels)["children"].push_back(
                {{"include", "levels/clean/clean.json"}, {"name", "CleanTest"}, {"active", false}});
            list.insert(list.begin() + std::min<std::size_t>(1, list.size()), "Levels/CleanTest");
            changed = true;
        }
        level = "/" + list[1].get<std::string>();
        if (!gm->contains("rating") || !exists(*overlay, (*gm)["rating"].get<std::string>())) {
            Json& kids = (*overlay)["children"];
            for (auto it = kids.begin(); it != kids.end();)
                it = it->value("name", "") == "Rating" ? kids.erase(it) : it + 1;
            kids.push_back({{"include", "panels/Rating.json"}, {"active", false}});
            (*gm)["rating"] = "Overlay/Rating";
            changed = true;
        }
        rating = "/" + (*gm)["rating"].get<std::string>();
        Json* settings = find((*overlay)["children"], "Settings");
        Json* card = settings ? find((*settings)["children"], "Card") : nullptr;
        if (card && !find((*card)["children"], "Tracking")) {
            (*card)["children"].push_back({{"include", "panels/TrackingButton.json"}});
            changed = true;
        }
        return changed;
    }
    static bool exists(const Json& overlay, const std::string& path) {
        // "Overlay/Rating": an included prompt counts, an empty placeholder does not
        const std::string name = path.substr(path.rfind('/') + 1);
        for (auto& c : overlay["children"])
            if (c.value("include", "") == "panels/Rating.json" &&
                (c.value("name", "Rating") == name))
                return true;
        return false;
    }
    TempDir content_;
};

} // namespace pp::test
