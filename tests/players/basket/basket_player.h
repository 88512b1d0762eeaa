// The basket player: for each ball it finds a slingshot drag that scores, then throws it,
// as a person would, through the console's pointer.
//
// Finding a drag: the player first pulls a ball back a known amount and reads the dots of
// the aim (what a person sees), which tells how far a drag throws and how the path bends.
// From that it lists arcs that drop into the hoop from above, low arcs first, and tries
// them against the real physics in a planning session: the level restarted, the ball
// thrown, watched until it scores or falls past the hoop. The first arc that scores is the
// drag for that ball. Balls are planned one per restart, each from where it lies at the
// start, so the planning never depends on an earlier throw.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "players/kind_player.h"
#include "support/game_session.h"
#include "support/one_level_content.h"

namespace pp::test {

struct Point {
    float x = 0, y = 0;
};

/// One throw: press at `press`, drag to `release` and lift there (screen pixels).
struct Drag {
    Point press, release;
};

class BasketPlayer {
public:
    static constexpr float kDt = 0.02f; // one physics step per frame

    /// A planning game on the basket level with `variant` chosen by its level key: a shell
    /// whose list holds the basket alone, which reloads quickly.
    static std::unique_ptr<GameSession> session(int variant, const OneLevelContent& content) {
        return session(variant, content.options());
    }
    /// The same, with options of the caller's (a screen size) on that shell's content.
    static std::unique_ptr<GameSession> session(int variant, EngineOptions options) {
        auto game = std::make_unique<GameSession>(std::move(options));
        game->settings().setInt("BasketLevel", variant);
        game->start();
        game->step(2, kDt);
        return game;
    }

    /// The names of the played variant's balls, in hierarchy order.
    static std::vector<std::string> balls(GameSession& game, const std::string& variantPath) {
        std::vector<std::string> out;
        auto tree = game.run("tree " + variantPath)["tree"];
        for (auto& child : tree["children"])
            if (child.value("tag", "") == "Projectile") out.push_back(child["name"]);
        return out;
    }

    static Point world(GameSession& game, const std::string& path) {
        auto p = game.run("get " + path)["object"]["position"];
        return {p[0].get<float>(), p[1].get<float>()};
    }
    static Point screen(GameSession& game, Point w) {
        auto s =
            game.run("worldtoscreen " + std::to_string(w.x) + " " + std::to_string(w.y))["screen"];
        return {s[0].get<float>(), s[1].get<float>()};
    }
    static bool exists(GameSession& game, const std::string& path) {
        return game.tryRun("get " + path).value("ok", false);
    }

    /// Press, a drag in a few moves, release; answers nothing, the ball is in the air.
    static void throwBall(GameSession& game, const Drag& d) {
        pointer(game, "down", d.press);
        game.step(1, kDt);
        for (int s = 1; s <= 4; ++s) {
            const float f = float(s) / 4;
            pointer(game, "move",
                    {d.press.x + (d.release.x - d.press.x) * f,
                     d.press.y + (d.release.y - d.press.y) * f});
            game.step(1, kDt);
        }
        pointer(game, "up", d.release);
        game.step(1, kDt);
    }

    /// Watches a thrown ball: true once it is gone into the hoop, false once it falls
    /// past the hoop or the time is up.
    static bool scores(GameSession& game, const std::string& ball, Point hoop) {
        Point last = world(game, ball);
        for (int i = 0; i < 50; ++i) {
            game.step(4, kDt);
            if (!exists(game, ball)) return true;
            const Point now = world(game, ball);
            if (now.y < hoop.y - 1.2f && now.y < last.y) return false; // falling away
            last = now;
        }
        return false;
    }

    /// Reads how the aim answers a drag: per dot of path time, `alpha` units of travel for
    /// each unit of drag, and `bend` units of fall per dot squared.
    struct Reading {
        float alpha = 0, bend = 0;
    };
    static std::optional<Reading> read(GameSession& game, const std::string& level,
                                       const std::string& ball) {
        const Point p = world(game, ball);
        const Point press = screen(game, p);
        const float pull = 1.5f; // units straight down
        pointer(game, "down", press);
        game.step(1, kDt);
        pointer(game, "move", {press.x, press.y - pull * pixelsPerUnit(game)});
        game.step(1, kDt);
        const std::string dots = level + "/Aim/Dots/";
        const Point d1 = world(game, dots + "Dot0"), d2 = world(game, dots + "Dot1");
        const bool shown =
            game.run("get " + dots + "Dot1")["object"]["activeInHierarchy"].get<bool>();
        pointer(game, "move", press);
        game.step(1, kDt);
        pointer(game, "up", press); // no drag: the throw is cancelled
        game.step(1, kDt);
        if (!shown) return std::nullopt;
        const float y1 = d1.y - p.y, y2 = d2.y - p.y;
        Reading r;
        r.bend = (y2 - 2 * y1) / 2;
        r.alpha = (y1 - r.bend) / pull;
        return r;
    }

    static float pixelsPerUnit(GameSession& game) {
        return screen(game, {1, 0}).x - screen(game, {0, 0}).x;
    }

    /// Drags whose arcs drop into the hoop at `hoop` (the rim's centre) from `ball`, low
    /// arcs first, each within the screen.
    static std::vector<Drag> candidates(GameSession& game, Reading r, Point ball, Point hoop) {
        std::vector<Drag> out;
        const Point press = screen(game, ball);
        const float ppu = pixelsPerUnit(game);
        const float C = r.bend < 0 ? r.bend : -1e-3f; // per dot squared, downwards
        const Point offsets[] = {{0, 0.15f}, {0.18f, 0.15f}, {-0.18f, 0.15f}, {0, 0.45f}};
        for (float h : {0.5f, 0.9f, 1.4f, 2.f, 2.7f, 3.5f, 4.5f, 5.5f}) {
            for (Point o : offsets) {
                const Point t{hoop.x + o.x, hoop.y + o.y};
                const float apex = std::max(ball.y, t.y) + h;
                if (apex > 6.1f) continue; // the ceiling of the screen
                const float B = std::sqrt(-4 * C * (apex - ball.y));
                const float disc = B * B - 4 * C * (ball.y - t.y);
                if (disc < 0) continue;
                const float K = (-B - std::sqrt(disc)) / (2 * C);
                if (!(K > 0)) continue;
                const float A = (t.x - ball.x) / K;
                const Point drag{-A / r.alpha, -B / r.alpha}; // units
                const Point release{press.x + drag.x * ppu, press.y + drag.y * ppu};
                if (release.x < 4 || release.x > 1076 || release.y < 4 || release.y > 1916)
                    continue;
                out.push_back({press, release});
            }
        }
        return out;
    }

    /// Plans a scoring drag for every ball of `variant` (its path below the level object,
    /// such as "/Game/Level2"), trying throws in a planning game of its own.
    static std::vector<Drag> plan(int variant, const std::string& variantBelowLevel) {
        OneLevelContent content("levels/basket/basket.json");
        auto planner = session(variant, content);
        GameSession& game = *planner;
        const std::string level = LevelList(game).active();
        const std::string variantPath = level + variantBelowLevel;
        const std::vector<std::string> names = balls(game, variantPath);
        const Point hoop = world(game, variantPath + "/Hoop");
        std::optional<Reading> reading;
        for (const auto& n : names)
            if ((reading = read(game, level, variantPath + "/" + n))) break;
        EXPECT_TRUE(reading) << "the aim showed no dots for any ball";
        std::vector<Drag> drags;
        if (!reading) return drags;
        for (const auto& n : names) {
            const std::string ball = variantPath + "/" + n;
            bool found = false;
            restart(game);
            for (const Drag& d : candidates(game, *reading, world(game, ball), hoop)) {
                throwBall(game, d);
                if (scores(game, ball, hoop)) {
                    drags.push_back(d);
                    found = true;
                    break;
                }
                restart(game);
            }
            EXPECT_TRUE(found) << "no drag found for " << ball;
            if (!found) return drags;
        }
        return drags;
    }

    /// The planning level from its start, as its restart button would bring it (the level
    /// key still chooses the same variant: a planning win moved it on).
    static void restart(GameSession& game) {
        game.run("load MainScene");
        game.step(3, kDt);
    }

    /// Plays the variant the basket level at `level` shows: plans each ball's drag in a
    /// game of its own, then throws them here; answers whether every ball scored.
    static bool playShown(GameSession& game, const std::string& level) {
        const auto ids = game.fields(level + "/Game", "Basket")["Levels"];
        int shown = -1;
        std::string variant;
        for (std::size_t i = 0; i < ids.size() && shown < 0; ++i) {
            const auto o = game.run("get " + ids[i].dump())["object"];
            if (o["activeInHierarchy"].get<bool>()) shown = int(i), variant = o["path"];
        }
        if (shown < 0) {
            ADD_FAILURE() << "no basket variant is shown";
            return false;
        }
        const auto drags = plan(shown, variant.substr(level.size()));
        const auto names = balls(game, variant);
        if (drags.size() != names.size()) return false;
        const Point hoop = world(game, variant + "/Hoop");
        bool all = true;
        for (std::size_t i = 0; i < names.size(); ++i) {
            throwBall(game, drags[i]);
            const bool scored = scores(game, variant + "/" + names[i], hoop);
            EXPECT_TRUE(scored) << variant << "/" << names[i];
            all = all && scored;
        }
        return all;
    }

private:
    static void pointer(GameSession& game, const char* action, Point p) {
        game.run(std::string("pointer ") + action + " " + std::to_string(p.x) + " " +
                 std::to_string(p.y));
    }
};

/// The basket's entry in the players' list: its variants are the played entries of the
/// Basket's `Levels` (the last one is never played).
inline KindPlayer basketPlayer() {
    KindPlayer p;
    p.component = "Basket";
    p.levelKey = "BasketLevel";
    p.variants = [](GameSession& game, const std::string& level) {
        std::vector<std::string> out;
        const auto ids = game.fields(level + "/Game", "Basket")["Levels"];
        for (std::size_t i = 0; i + 1 < ids.size(); ++i)
            out.push_back(game.run("get " + ids[i].dump())["object"]["name"]);
        return out;
    };
    p.win = &BasketPlayer::playShown;
    return p;
}

} // namespace pp::test
