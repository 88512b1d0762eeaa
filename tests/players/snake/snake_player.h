// The snake player: after each step it reads the head, the tail and the food, finds the
// shortest way to the food by breadth-first search on the wrapping grid (around the tail),
// and taps the direction button of that way's first move when it differs from the one
// the snake takes, never the reverse of it: one tap a step at most, as a person would.
#pragma once

#include <array>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "players/kind_player.h"
#include "support/game_session.h"

namespace pp::test {

struct SnakeBoard {
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::array<int, 2> head{};
    std::array<int, 2> food{};
    std::vector<std::array<int, 2>> tail;

    int width() const { return maxX - minX + 1; }
    int height() const { return maxY - minY + 1; }
    int index(std::array<int, 2> p) const { return (p[1] - minY) * width() + (p[0] - minX); }
    std::array<int, 2> moved(std::array<int, 2> p, int dx, int dy) const {
        int x = p[0] + dx, y = p[1] + dy;
        if (x > maxX) x = minX;
        if (x < minX) x = maxX;
        if (y > maxY) y = minY;
        if (y < minY) y = maxY;
        return {x, y};
    }
};

/// The four moves in the buttons' numbering: 1 left, 2 up, 3 right, 4 down.
inline constexpr int kSnakeMoves[4][3] = {{1, -1, 0}, {2, 0, 1}, {3, 1, 0}, {4, 0, -1}};

/// The first move (1-4) of a shortest way from the head to the food that never steps on
/// the tail and does not reverse `current` (dx, dy); a safe move when no way is found; 0
/// when nothing is safe.
inline int snakeFirstMove(const SnakeBoard& b, std::array<int, 2> current) {
    std::vector<int> first(std::size_t(b.width() * b.height()), -1);
    std::vector<bool> blocked(first.size(), false);
    for (const auto& s : b.tail)
        blocked[std::size_t(b.index(s))] = true;
    std::deque<std::array<int, 2>> queue;
    first[std::size_t(b.index(b.head))] = 0;
    int fallback = 0;
    for (const auto& m : kSnakeMoves) {
        if (m[1] == -current[0] && m[2] == -current[1] && (m[1] || m[2])) continue; // reverse
        const auto p = b.moved(b.head, m[1], m[2]);
        const std::size_t i = std::size_t(b.index(p));
        if (blocked[i] || first[i] >= 0) continue;
        first[i] = m[0];
        if (!fallback) fallback = m[0];
        queue.push_back(p);
    }
    while (!queue.empty()) {
        const auto p = queue.front();
        queue.pop_front();
        if (p == b.food) return first[std::size_t(b.index(p))];
        for (const auto& m : kSnakeMoves) {
            const auto q = b.moved(p, m[1], m[2]);
            const std::size_t i = std::size_t(b.index(q));
            if (blocked[i] || first[i] >= 0) continue;
            first[i] = first[std::size_t(b.index(p))];
            queue.push_back(q);
        }
    }
    return fallback;
}

struct SnakeScreen {
    GameSession& game;
    std::string level; // "/Levels/Snake1"

    std::string area() const { return level + "/Field/Area"; }
    static std::array<int, 2> point(const GameSession::Json& object) {
        const auto p = object["localPosition"];
        return {int(std::lround(p[0].get<double>())), int(std::lround(p[1].get<double>()))};
    }
    SnakeBoard read() {
        const auto g = game.fields(area(), "SnakeGame");
        SnakeBoard b;
        b.minX = g["_minX"], b.maxX = g["_maxX"], b.minY = g["_minY"], b.maxY = g["_maxY"];
        b.head = point(game.run("get " + level + "/Field/Head")["object"]);
        b.food = point(game.run("get " + g["_foodInstance"].dump())["object"]);
        for (const auto& id : g["_tailSegments"])
            b.tail.push_back(point(game.run("get " + id.dump())["object"]));
        return b;
    }
    bool shown(const std::string& screen) {
        return game.run("get " + level + "/UI/" + screen)["object"]["activeInHierarchy"]
            .get<bool>();
    }
};

/// Plays the snake shown until a result card comes; answers whether it was the win.
inline bool playSnake(GameSession& game, const std::string& level, int maxSteps = 400) {
    SnakeScreen screen{game, level};
    const char* buttons[] = {"", "Left", "Up", "Right", "Down"};
    for (int n = 0; n < maxSteps; ++n) {
        const auto g = game.fields(screen.area(), "SnakeGame");
        if (g["_gameOver"].get<bool>()) break;
        const int steps = g["steps"];
        const std::array<int, 2> current{g["SnakeDirection"][0].get<int>(),
                                         g["SnakeDirection"][1].get<int>()};
        const int move = snakeFirstMove(screen.read(), current);
        const int wanted = move ? move : 0;
        int now = 0;
        for (const auto& m : kSnakeMoves)
            if (m[1] == current[0] && m[2] == current[1]) now = m[0];
        if (wanted && wanted != now) game.run("tap " + level + "/UI/Pad/" + buttons[wanted]);
        game.stepUntil(
            [&] {
                const auto f = game.fields(screen.area(), "SnakeGame");
                return f["_gameOver"].get<bool>() || f["steps"].get<int>() != steps;
            },
            120);
    }
    game.stepUntil([&] { return screen.shown("WinScreen") || screen.shown("LostScreen"); }, 120);
    return screen.shown("WinScreen");
}

inline KindPlayer snakePlayer() {
    KindPlayer p;
    p.component = "SnakeGame";
    p.levelKey = "SnakeLevel";
    p.keyBase = 4; // the variants are the requirements, from the authored minimum
    p.lastRepeats = true;
    p.variants = [](GameSession& game, const std::string& level) {
        const auto g = game.fields(level + "/Field/Area", "SnakeGame");
        std::vector<std::string> out;
        for (int r = g["minRequirement"].get<int>(); r <= g["maxRequirement"].get<int>(); ++r)
            out.push_back("requirement " + std::to_string(r));
        return out;
    };
    p.win = [](GameSession& game, const std::string& level) { return playSnake(game, level); };
    return p;
}

} // namespace pp::test
