// The break level's scripted player: it taps the phone where the screen shows it now (the
// console's `tap` on the phone's object) until the phone bursts, as a person taps a phone
// that jumps a little at every blow.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "players/kind_player.h"
#include "support/game_session.h"

namespace pp::test {

class BreakGame {
public:
    using Json = nlohmann::json;
    static constexpr int kMostTaps = 12;      // more looks than any phone has
    static constexpr int kFramesBetween = 10; // a person's pace: about six taps a second

    BreakGame(GameSession& game, std::string level) : game(&game), level(std::move(level)) {}

    GameSession* game;
    std::string level; // console path of the break level, "/Levels/..."

    /// The names of the authored phones, in the order of the level key.
    std::vector<std::string> variantNames() {
        return game->names(game->fields(level, "BreakMobileManager")["levels"]);
    }
    std::string variant(const std::string& name) const { return level + "/Phones/" + name; }
    std::string phone(const std::string& name) const { return variant(name) + "/Phone"; }
    bool active(const std::string& path) { return game->active(path); }
    /// The phone shown now, or "".
    std::string shownVariant() {
        for (const auto& name : variantNames())
            if (active(variant(name))) return name;
        return "";
    }
    Json mobile(const std::string& name) { return game->fields(phone(name), "BreakMobile"); }

    /// One tap where the phone is on screen now; then a person's pause.
    void tapPhone(const std::string& name) {
        game->run("tap " + phone(name));
        game->step(kFramesBetween);
    }
    /// Taps the phone shown until it breaks; answers whether it did.
    bool smash() {
        const std::string shown = shownVariant();
        if (shown.empty()) return false;
        for (int i = 0; i < kMostTaps && !mobile(shown)["broken"].get<bool>(); ++i)
            tapPhone(shown);
        return mobile(shown)["broken"].get<bool>();
    }
};

/// The break level's entry in the players' list.
inline KindPlayer breakPlayer() {
    KindPlayer p;
    p.component = "BreakMobileManager";
    p.levelKey = "BreakMobileLevel";
    p.variants = [](GameSession& game, const std::string& level) {
        return BreakGame(game, level).variantNames();
    };
    p.win = [](GameSession& game, const std::string& level) {
        BreakGame b(game, level);
        return b.smash() && game.fields(level, "BreakMobileManager")["won"].get<bool>();
    };
    return p;
}

} // namespace pp::test
