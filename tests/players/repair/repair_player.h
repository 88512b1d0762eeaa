// The repair levels' scripted player: it taps the three screws, swipes the lifted cover up
// with one finger, taps every part still out of place, drags each broken part into the box
// and each new part onto the spot of its number, as a person would, through the console's
// `tap`, `finger` and `pointer` only. RepairGame is also the levels' tests' fixture.
#pragma once

#include <string>
#include <vector>

#include "players/kind_player.h"
#include "support/game_session.h"

namespace pp::test {

class RepairGame {
public:
    using Json = GameSession::Json;
    static constexpr float kDt = 1.f / 60.f;

    RepairGame(GameSession& game, std::string level) : game(game), level(std::move(level)) {}

    GameSession& game;
    std::string level; // console path of the repair level
    std::string cover() const { return level + "/Phone/CoverRig/Cover"; }
    std::string box() const { return level + "/Box"; }

    Json mobile() { return game.fields(level, "RepairMobile"); }
    Json coverFields() { return game.fields(cover(), "kryt"); }
    std::string path(const Json& id) { return game.run("get " + id.dump())["object"]["path"]; }
    bool active(const std::string& p) {
        return game.run("get " + p)["object"]["activeInHierarchy"].get<bool>();
    }
    void wait(float seconds) { game.step(int(seconds / kDt + 0.5f), kDt); }

    std::vector<std::string> variantNames() { return game.names(mobile()["Levels"]); }
    std::string shownVariant() {
        const Json levels = mobile()["Levels"];
        const int at = mobile()["currentLevel"];
        return path(levels[std::size_t(at)]);
    }
    /// Console paths of the objects below `root` holding `component`, in hierarchy order.
    std::vector<std::string> holding(const std::string& component, const std::string& root,
                                     bool activeOnly = true) {
        std::vector<std::string> out;
        const Json ids = game.run("find type " + component)["ids"];
        for (const auto& id : ids) {
            const Json o = game.run("get " + id.dump())["object"];
            const std::string at = o["path"];
            if (at.rfind(root + "/", 0) == 0 && (!activeOnly || o["activeInHierarchy"].get<bool>()))
                out.push_back(at);
        }
        return out;
    }

    void tapScrews() {
        for (const std::string& s : holding("sruba", cover())) {
            game.run("tap " + s);
            game.step(1, kDt);
        }
        wait(0.6f); // the screws turn out, the cover lifts
    }
    /// One finger from the cover's middle, `dx`, `dy` pixels away in a few moves, lifted.
    void swipeCover(float dx, float dy, int moves = 4) {
        const auto [x, y] = game.screenPoint(cover());
        finger("down", x, y);
        for (int i = 1; i <= moves; ++i)
            finger("move", x + dx * float(i) / float(moves), y + dy * float(i) / float(moves));
        finger("up", x + dx, y + dy);
    }
    void finger(const std::string& phase, float x, float y) {
        game.run("finger " + phase + " " + std::to_string(x) + " " + std::to_string(y));
        game.step(1, kDt);
    }
    /// Taps each part of the shown variant that is out of place.
    void tapMisplaced() {
        for (const std::string& p : holding("RepairButton", shownVariant()))
            if (game.fields(p, "RepairButton")["WrongPosition"].get<bool>()) {
                game.run("tap " + p);
                game.step(1, kDt);
            }
        wait(0.7f); // the slides
    }
    /// Press on `from`'s object, a few moves to `to`'s screen point, release there.
    void drag(const std::string& from, const std::string& to, int moves = 4, float dt = kDt) {
        const auto [x0, y0] = game.screenPoint(from);
        const auto [x1, y1] = game.screenPoint(to);
        pointer("down", x0, y0, dt);
        for (int i = 1; i <= moves; ++i) {
            const float f = float(i) / float(moves);
            pointer("move", x0 + (x1 - x0) * f, y0 + (y1 - y0) * f, dt);
        }
        pointer("up", x1, y1, dt);
    }
    void pointer(const std::string& phase, float x, float y, float dt = kDt) {
        game.run("pointer " + phase + " " + std::to_string(x) + " " + std::to_string(y));
        game.step(1, dt);
    }
    /// The shown variant's spot of number `n`, or "".
    std::string spotOf(int n) {
        for (const std::string& s : holding("spot", shownVariant()))
            if (game.fields(s, "spot")["Object"] == n) return s;
        return "";
    }
    /// Drags every broken part of the shown variant into the box, then every new part onto
    /// its spot.
    void swapParts() {
        const auto parts = holding("PhoneComponent", shownVariant());
        for (bool broken : {true, false})
            for (const std::string& p : parts) {
                const Json f = game.fields(p, "PhoneComponent");
                if (f["broken"].get<bool>() != broken || !f["moveable"].get<bool>()) continue;
                drag(p, broken ? box() : spotOf(f["Object"].get<int>()));
                game.step(2, kDt);
            }
    }
    bool play() {
        tapScrews();
        swipeCover(0, 300);
        wait(0.6f); // the cover flies off
        tapMisplaced();
        swapParts();
        return mobile()["won"].get<bool>();
    }
};

/// The repair level's entry in the players' list.
inline KindPlayer repairPlayer() {
    KindPlayer p;
    p.component = "RepairMobile";
    p.levelKey = "RepairLevel";
    p.lastRepeats = true;
    p.variants = [](GameSession& game, const std::string& level) {
        return RepairGame(game, level).variantNames();
    };
    p.win = [](GameSession& game, const std::string& level) {
        return RepairGame(game, level).play();
    };
    return p;
}

/// The components level: a repair level whose faults are parts to swap (same player).
inline KindPlayer componentsPlayer() {
    KindPlayer p = repairPlayer();
    p.component = "PhoneComponent";
    return p;
}

} // namespace pp::test
