// The repair level's scripted player: it taps the three screws, swipes the lifted cover up
// with one finger, then taps every part still out of place, as a person would, through
// the console's `tap` and `finger` only. RepairGame is also the level's tests' fixture.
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

    Json mobile() { return game.fields(level, "RepairMobile"); }
    Json coverFields() { return game.fields(cover(), "kryt"); }
    std::string path(const Json& id) { return game.run("get " + id.dump())["object"]["path"]; }
    bool active(const std::string& p) {
        return game.run("get " + p)["object"]["activeInHierarchy"].get<bool>();
    }
    void wait(float seconds) { game.step(int(seconds / kDt + 0.5f), kDt); }

    std::vector<std::string> variantNames() {
        std::vector<std::string> out;
        const Json levels = mobile()["Levels"];
        for (const auto& id : levels)
            out.push_back(game.run("get " + id.dump())["object"]["name"]);
        return out;
    }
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
    bool play() {
        tapScrews();
        swipeCover(0, 300);
        wait(0.6f); // the cover flies off
        tapMisplaced();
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

} // namespace pp::test
