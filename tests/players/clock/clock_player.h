// The alarm-clock player: it taps each clock as it pops up, as a person would, with the
// console's `tap` on the clock it sees (the active Clock not yet silenced), until the win
// screen shows. The kind has no level key: its variants are the list's entries.
#pragma once

#include <string>
#include <vector>

#include "players/kind_player.h"
#include "support/game_session.h"

namespace pp::test {

struct ClockPlayer {
    using Json = nlohmann::json;

    /// The id of the ringing clock on screen, or null.
    static Json ringing(GameSession& game) {
        const Json ids = game.run("find type Clock")["ids"];
        for (const auto& id : ids) {
            const Json o = game.run("get " + id.dump() + " Clock");
            if (o["object"]["activeInHierarchy"].get<bool>() &&
                !o["fields"]["silenced"].get<bool>())
                return id;
        }
        return nullptr;
    }

    static bool winShown(GameSession& game, const std::string& level) {
        const Json screen = game.fields(level, "ClockManager")["winScreen"];
        return !screen.is_null() &&
               game.run("get " + screen.dump())["object"]["activeInHierarchy"].get<bool>();
    }

    /// Taps clocks until the level shows its win screen (a bound on the taps keeps a
    /// broken level from looping for ever).
    static bool play(GameSession& game, const std::string& level) {
        for (int taps = 0; taps < 64 && !winShown(game, level); ++taps) {
            const Json clock = ringing(game);
            if (clock.is_null()) {
                game.step(5);
                continue;
            }
            game.run("tap " + clock.dump());
            game.step(2);
        }
        game.step(40); // the extra wait before the win screen, when it is on
        return winShown(game, level);
    }
};

inline KindPlayer clockPlayer() {
    KindPlayer p;
    p.component = "ClockManager";
    p.variants = [](GameSession& game, const std::string&) {
        std::vector<std::string> out;
        LevelList list(game);
        for (int at : list.allHolding("ClockManager")) {
            const std::string path = list.path(at);
            out.push_back(path.substr(path.rfind('/') + 1));
        }
        return out;
    };
    p.win = &ClockPlayer::play;
    return p;
}

} // namespace pp::test
