// The pins player: the puzzle shown has few pins, so it tries every order of pulling them
// in a planning game of its own (the same puzzle, the same seed: the physics plays out the
// same way each time), each order from a fresh start of the level, and keeps the first
// order that wins. Then it pulls the pins in that order here as a person would: a finger
// pressed on the pin's grip and swiped the way its arrow points, the balls given time to
// settle between pulls.
#pragma once

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "players/kind_player.h"
#include "support/game_session.h"
#include "support/one_level_content.h"

namespace pp::test {

class PinsPlayer {
public:
    static constexpr int kSettleFrames = 75; // 1.25 s for the balls after each pull

    struct PinInfo {
        std::string path, direction;
    };

    static int shownIndex(GameSession& game, const std::string& level, std::string* path) {
        const auto ids = game.fields(level + "/Game", "PinManager")["Levels"];
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const auto o = game.run("get " + ids[i].dump())["object"];
            if (o["activeInHierarchy"].get<bool>()) {
                if (path) *path = o["path"];
                return int(i);
            }
        }
        return -1;
    }
    /// The active pins of the puzzle at `puzzle`, in hierarchy order.
    static std::vector<PinInfo> pins(GameSession& game, const std::string& puzzle) {
        std::vector<PinInfo> out;
        const auto ids = game.run("find type Pin")["ids"];
        for (const auto& id : ids) {
            const auto o = game.run("get " + id.dump())["object"];
            const std::string path = o["path"];
            if (!o["activeInHierarchy"].get<bool>() || path.rfind(puzzle + "/", 0) != 0) continue;
            out.push_back({path, game.fields(path, "Pin")["kruhoDirection"]});
        }
        return out;
    }

    /// A finger pressed on the pin's grip, swiped 120 px its way in four moves, lifted.
    static void pull(GameSession& game, const PinInfo& pin) {
        const auto w = game.run("get " + pin.path + "/Grip")["object"]["position"];
        const auto s = game.run("worldtoscreen " + w[0].dump() + " " + w[1].dump())["screen"];
        const float x = s[0].get<float>(), y = s[1].get<float>();
        const float dx = pin.direction == "Right" ? 30.f : pin.direction == "Left" ? -30.f : 0.f;
        const float dy = pin.direction == "Up" ? 30.f : pin.direction == "Down" ? -30.f : 0.f;
        auto finger = [&](const char* phase, int k) {
            game.run(std::string("finger ") + phase + " " + std::to_string(x + dx * float(k)) +
                     " " + std::to_string(y + dy * float(k)));
            game.step();
        };
        finger("down", 0);
        for (int k = 1; k <= 4; ++k)
            finger("move", k);
        finger("up", 4);
    }

    /// Pulls in `order`; answers whether the puzzle was won (the key moved on from `index`).
    static bool playOrder(GameSession& game, const std::string& level,
                          const std::vector<PinInfo>& all, const std::vector<int>& order, int index,
                          const std::string& key) {
        for (int i : order) {
            if (game.fields(level + "/Game", "PinManager")["once"].get<bool>()) break;
            pull(game, all[std::size_t(i)]);
            game.step(kSettleFrames);
        }
        for (int t = 0; t < 6 && !game.fields(level + "/Game", "PinManager")["once"].get<bool>();
             ++t)
            game.step(30);
        return game.storedInt(key) == index + 1;
    }

    static std::vector<int> plan(int index, const std::string& puzzleBelowLevel) {
        OneLevelContent content("levels/pins/pins.json");
        GameSession game(content.options());
        game.settings().setInt("PinLevel", index);
        game.start();
        game.step(2);
        const std::string level = LevelList(game).active();
        const auto all = pins(game, level + puzzleBelowLevel);
        std::vector<int> order(all.size());
        std::iota(order.begin(), order.end(), 0);
        do {
            game.run("settings set PinLevel int " + std::to_string(index));
            game.run("load MainScene");
            game.step(2);
            if (playOrder(game, level, all, order, index, "PinLevel")) return order;
        } while (std::next_permutation(order.begin(), order.end()));
        ADD_FAILURE() << "no order of pulls wins " << puzzleBelowLevel;
        return {};
    }

    static bool playShown(GameSession& game, const std::string& level) {
        std::string puzzle;
        const int index = shownIndex(game, level, &puzzle);
        if (index < 0) {
            ADD_FAILURE() << "no pin puzzle is shown";
            return false;
        }
        const auto order = plan(index, puzzle.substr(level.size()));
        if (order.empty()) return false;
        return playOrder(game, level, pins(game, puzzle), order, index, "PinLevel");
    }
};

/// The pins' entry in the players' list: its variants are the PinManager's `Levels`.
inline KindPlayer pinsPlayer() {
    KindPlayer p;
    p.component = "PinManager";
    p.levelKey = "PinLevel";
    p.variants = [](GameSession& game, const std::string& level) {
        return game.names(game.fields(level + "/Game", "PinManager")["Levels"]);
    };
    p.win = &PinsPlayer::playShown;
    return p;
}

} // namespace pp::test
