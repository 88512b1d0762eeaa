// The cable player: reads the shown maze's walls and socket through the console (their
// boxes), and the cable's thickness as drawn; searches a fine grid of the maze for a path
// from the plug head to the socket that keeps the cable's radius (plus a small margin)
// clear of every wall; then plays it as a person would: one press on the plug head and
// one drag along the path, each move shorter than the cable's radius.
#pragma once

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "players/kind_player.h"
#include "support/game_session.h"

namespace pp::test {

class LinePlayer {
public:
    struct P {
        float x = 0, y = 0;
    };
    struct Box {
        P centre, half;
        float distance(P p) const { // 0 inside
            const float dx = std::max(0.f, std::fabs(p.x - centre.x) - half.x);
            const float dy = std::max(0.f, std::fabs(p.y - centre.y) - half.y);
            return std::sqrt(dx * dx + dy * dy);
        }
    };

    static P position(GameSession& game, const std::string& id) {
        auto p = game.run("get " + id)["object"]["position"];
        return {p[0].get<float>(), p[1].get<float>()};
    }
    /// The active objects tagged `tag`, as their collider boxes in world units.
    static std::vector<Box> boxes(GameSession& game, const std::string& tag) {
        std::vector<Box> out;
        const auto ids = game.run("find tag " + tag)["ids"];
        for (const auto& id : ids) {
            const std::string ref = id.dump();
            const auto o = game.run("get " + ref)["object"];
            if (!o["activeInHierarchy"].get<bool>()) continue;
            const auto size = game.fields(ref, "BoxShape2D")["size"];
            const auto scale = o.value("scale", GameSession::Json::array({1, 1, 1}));
            const P c = position(game, ref);
            out.push_back({c,
                           {size[0].get<float>() * std::fabs(scale[0].get<float>()) / 2,
                            size[1].get<float>() * std::fabs(scale[1].get<float>()) / 2}});
        }
        return out;
    }

    /// A path in world units from `from` into one of `goals`, every point at least
    /// `clearance` from every wall, neighbours at most `cell` * sqrt(2) apart; empty when
    /// there is none.
    static std::vector<P> search(P from, const std::vector<Box>& walls,
                                 const std::vector<Box>& goals, float clearance,
                                 float cell = 0.1f) {
        float lo[2] = {from.x, from.y}, hi[2] = {from.x, from.y};
        for (const Box& b : walls) {
            lo[0] = std::min(lo[0], b.centre.x - b.half.x);
            lo[1] = std::min(lo[1], b.centre.y - b.half.y);
            hi[0] = std::max(hi[0], b.centre.x + b.half.x);
            hi[1] = std::max(hi[1], b.centre.y + b.half.y);
        }
        // the grid is anchored on the start, so the first point is the plug head itself
        const int i0 = int(std::floor((lo[0] - from.x) / cell)) - 1,
                  j0 = int(std::floor((lo[1] - from.y) / cell)) - 1;
        const int w = int(std::ceil((hi[0] - from.x) / cell)) - i0 + 2,
                  h = int(std::ceil((hi[1] - from.y) / cell)) - j0 + 2;
        auto at = [&](int i, int j) {
            return P{from.x + float(i + i0) * cell, from.y + float(j + j0) * cell};
        };
        auto free = [&](P p) {
            for (const Box& b : walls)
                if (b.distance(p) < clearance) return false;
            return true;
        };
        auto goal = [&](P p) {
            for (const Box& b : goals)
                if (b.distance(p) == 0) return true;
            return false;
        };
        std::vector<int> parent(std::size_t(w * h), -2);
        const int start = (-j0) * w + (-i0);
        std::deque<int> todo{start};
        parent[std::size_t(start)] = -1;
        int found = -1;
        while (!todo.empty() && found < 0) {
            const int k = todo.front();
            todo.pop_front();
            const int i = k % w, j = k / w;
            for (int dj = -1; dj <= 1; ++dj)
                for (int di = -1; di <= 1; ++di) {
                    const int ni = i + di, nj = j + dj;
                    if ((di == 0 && dj == 0) || ni < 0 || nj < 0 || ni >= w || nj >= h) continue;
                    const int n = nj * w + ni;
                    if (parent[std::size_t(n)] != -2) continue;
                    const P p = at(ni, nj);
                    if (!free(p)) continue;
                    if (goal(p)) {
                        parent[std::size_t(n)] = k;
                        found = n;
                        break;
                    }
                    parent[std::size_t(n)] = k;
                    todo.push_back(n);
                }
        }
        std::vector<P> path;
        for (int k = found; k >= 0; k = parent[std::size_t(k)])
            path.push_back(at(k % w, k / w));
        std::reverse(path.begin(), path.end());
        return path;
    }

    static std::string shownMaze(GameSession& game, const std::string& level) {
        const auto ids = game.fields(level + "/Game", "DrawLine")["Levels"];
        for (const auto& id : ids) {
            const auto o = game.run("get " + id.dump())["object"];
            if (o["activeInHierarchy"].get<bool>()) return o["path"];
        }
        return "";
    }

    static bool playShown(GameSession& game, const std::string& level) {
        const std::string maze = shownMaze(game, level);
        if (maze.empty()) {
            ADD_FAILURE() << "no maze is shown";
            return false;
        }
        const float radius = game.fields(level + "/Cable", "LineStrip")["width"].get<float>() / 2;
        const P head = position(game, level + "/PlugHead");
        const auto path = search(head, boxes(game, "Wall"), boxes(game, "Plug"), radius + 0.09f);
        EXPECT_FALSE(path.empty()) << "no way through " << maze;
        if (path.empty()) return false;
        auto screen = [&](P w) {
            auto s = game.run("worldtoscreen " + std::to_string(w.x) + " " +
                              std::to_string(w.y))["screen"];
            return P{s[0].get<float>(), s[1].get<float>()};
        };
        auto pointer = [&](const char* action, P s) {
            game.run(std::string("pointer ") + action + " " + std::to_string(s.x) + " " +
                     std::to_string(s.y));
            game.step();
        };
        pointer("down", screen(head));
        for (const P& p : path)
            pointer("move", screen(p));
        pointer("up", screen(path.back()));
        const auto line = game.fields(level + "/Game", "DrawLine");
        return line["once"].get<bool>() &&
               !game.run("get " + level + "/UI/LostScreen")["object"]["activeInHierarchy"]
                    .get<bool>();
    }
};

/// The cable's entry in the players' list: its variants are the DrawLine's `Levels`.
inline KindPlayer linePlayer() {
    KindPlayer p;
    p.component = "DrawLine";
    p.levelKey = "currentMaze";
    p.variants = [](GameSession& game, const std::string& level) {
        return game.names(game.fields(level + "/Game", "DrawLine")["Levels"]);
    };
    p.win = &LinePlayer::playShown;
    return p;
}

} // namespace pp::test
