// The app-placement player: for each kind it picks the folder that already holds most of
// that kind's icons (the first such folder on a tie) and drags every other icon of the
// kind there, onto a free slot of that folder when one is left (else onto icons that stay),
// with the console's pointer (press, a few moves, release), until the win screen shows. The kind
// has no level key: its variants are the list's entries (the layouts).
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "players/kind_player.h"
#include "support/game_session.h"

namespace pp::test {

struct PlacementPlayer {
    using Json = nlohmann::json;

    struct Slot {
        Json id;
        std::string folder;
    };
    struct Icon {
        Json id;
        std::string kind, folder;
        Json place; // the slot it rests on
    };

    static std::vector<Slot> slots(GameSession& game) {
        std::vector<Slot> out;
        const Json ids = game.run("find type ItemSlot2")["ids"];
        for (const auto& id : ids) {
            const Json o = game.run("get " + id.dump() + " ItemSlot2");
            if (o["object"]["activeInHierarchy"].get<bool>())
                out.push_back({id, o["fields"]["folder"].get<std::string>()});
        }
        return out;
    }
    static std::vector<Icon> icons(GameSession& game) {
        std::vector<Icon> out;
        const Json ids = game.run("find type App2")["ids"];
        for (const auto& id : ids) {
            const Json o = game.run("get " + id.dump() + " App2");
            if (o["object"]["activeInHierarchy"].get<bool>())
                out.push_back({id, o["object"]["tag"].get<std::string>(),
                               o["fields"]["folder"].get<std::string>(),
                               o["fields"]["currentPlace"]});
        }
        return out;
    }

    static void drag(GameSession& game, const Json& from, const Json& to) {
        const auto [x0, y0] = game.screenPoint(from.dump());
        const auto [x1, y1] = game.screenPoint(to.dump());
        auto pointer = [&](const char* action, float x, float y) {
            game.run(std::string("pointer ") + action + " " + std::to_string(x) + " " +
                     std::to_string(y));
            game.step();
        };
        pointer("down", x0, y0);
        for (int s = 1; s <= 5; ++s)
            pointer("move", x0 + (x1 - x0) * float(s) / 5, y0 + (y1 - y0) * float(s) / 5);
        pointer("up", x1, y1);
    }

    static bool winShown(GameSession& game, const std::string& level) {
        const Json screen = game.fields(level, "AppPlacer")["winScreen"];
        return !screen.is_null() &&
               game.run("get " + screen.dump())["object"]["activeInHierarchy"].get<bool>();
    }

    static bool play(GameSession& game, const std::string& level) {
        const std::vector<Slot> all = slots(game);
        std::vector<Icon> placed = icons(game);
        std::vector<std::string> folders; // in slot order
        for (const auto& s : all)
            if (std::find(folders.begin(), folders.end(), s.folder) == folders.end())
                folders.push_back(s.folder);
        std::map<std::string, std::string> target; // kind -> its folder
        for (const std::string kind : {"App1", "App2", "App3"}) {
            std::map<std::string, int> count;
            for (const auto& i : placed)
                if (i.kind == kind) count[i.folder] += 1;
            for (const auto& f : folders)
                if (target[kind].empty() || count[f] > count[target[kind]]) target[kind] = f;
        }
        // A free slot of the folder, else one whose icons all stay: an icon to be moved later
        // is never covered by another (a press takes the icon drawn on top).
        auto slotIn = [&](const std::string& folder) -> const Slot* {
            const Slot* staying = nullptr;
            for (const auto& s : all) {
                if (s.folder != folder) continue;
                bool taken = false, allStay = true;
                for (const auto& other : placed)
                    if (other.place == s.id) {
                        taken = true;
                        allStay = allStay && other.folder == target[other.kind];
                    }
                if (!taken) return &s;
                if (allStay && !staying) staying = &s;
            }
            return staying;
        };
        for (const std::string kind : {"App1", "App2", "App3"})
            for (auto& icon : placed) {
                if (icon.kind != kind || icon.folder == target[kind]) continue;
                const Slot* to = slotIn(target[kind]);
                if (!to) return false;
                drag(game, icon.id, to->id);
                icon.folder = target[kind];
                icon.place = to->id;
            }
        game.step(30);
        return winShown(game, level);
    }
};

inline KindPlayer placementPlayer() {
    KindPlayer p;
    p.component = "AppPlacer";
    p.variants = [](GameSession& game, const std::string&) {
        std::vector<std::string> out;
        LevelList list(game);
        for (int at : list.allHolding("AppPlacer")) {
            const std::string path = list.path(at);
            out.push_back(path.substr(path.rfind('/') + 1));
        }
        return out;
    };
    p.win = &PlacementPlayer::play;
    return p;
}

} // namespace pp::test
