// The sorter player: notes where each icon sits while the countdown runs, waits for the
// icons to land in the tray, then drags each one back to the place it noted.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "players/kind_player.h"
#include "support/game_session.h"

namespace pp::test {

/// The icons of the home screen shown in `level`: object id -> screen position.
inline std::map<std::string, std::pair<float, float>> sorterIcons(GameSession& game,
                                                                  const std::string& level) {
    std::map<std::string, std::pair<float, float>> out;
    const auto ids = game.run("find type App")["ids"];
    for (const auto& id : ids) {
        const auto o = game.run("get " + id.dump())["object"];
        const std::string path = o["path"];
        if (path.rfind(level + "/", 0) != 0 || !o["activeInHierarchy"].get<bool>()) continue;
        out[id.dump()] = {o["position"][0].get<float>(), o["position"][1].get<float>()};
    }
    return out;
}

/// Drags from one screen point to another in small steps and lets go.
inline void dragIcon(GameSession& game, std::pair<float, float> from, std::pair<float, float> to) {
    auto at = [](float v) { return std::to_string(v); };
    game.run("pointer down " + at(from.first) + " " + at(from.second));
    game.step();
    const int steps = 8;
    for (int s = 1; s <= steps; ++s) {
        const float t = float(s) / steps;
        game.run("pointer move " + at(from.first + (to.first - from.first) * t) + " " +
                 at(from.second + (to.second - from.second) * t));
        game.step();
    }
    game.run("pointer up " + at(to.first) + " " + at(to.second));
    game.step();
}

/// Plays the sorter at `level`: answers the icons put back.
inline int playSorter(GameSession& game, const std::string& level) {
    const auto start = sorterIcons(game, level); // memorised while the countdown runs
    // the countdown, then the flight down: every icon lands
    game.stepUntil(
        [&] {
            for (const auto& [id, at] : start)
                if (!game.fields(id, "App")["moveable"].get<bool>()) return false;
            return true;
        },
        900);
    const auto now = sorterIcons(game, level);
    int put = 0;
    for (const auto& [id, home] : start) {
        dragIcon(game, now.at(id), home);
        ++put;
    }
    game.step(2);
    return put;
}

/// The sorter's entry in the players' list: its variants are the home screens.
inline KindPlayer sorterPlayer() {
    KindPlayer p;
    p.component = "Sorter";
    p.levelKey = "SorterLevel";
    p.lastRepeats = true;
    p.variants = [](GameSession& game, const std::string& level) {
        std::vector<std::string> out;
        const auto homes = game.fields(level, "Sorter")["Levels"];
        for (std::size_t i = 0; i < homes.size(); ++i)
            out.push_back("home screen " + std::to_string(i));
        return out;
    };
    p.win = [](GameSession& game, const std::string& level) {
        playSorter(game, level);
        EXPECT_TRUE(game.fields(level, "Sorter")["onceWin"].get<bool>());
        return game.stepUntil(
            [&] {
                return game.run("get " + level + "/UI/WinScreen")["object"]["activeInHierarchy"]
                    .get<bool>();
            },
            180);
    };
    return p;
}

} // namespace pp::test
