// The number-merging board's scripted players. They read the board as a person sees it
// (the values of the cells, through the console's `get`), plan in C++, and swipe with one
// finger through the console's touches. The winner keeps its biggest tile in a corner and
// looks two swipes ahead over every new tile that could come; the loser picks the swipe
// that leaves the fewest empty cells until nothing moves, then swipes once more.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "support/game_session.h"

namespace pp::test {

/// Cells in the board's order: index y * 4 + x, x from the left, y from the bottom.
using Cells = std::array<int, 16>;
enum class Swipe { Right, Down, Left, Up };
inline constexpr Swipe kSwipes[] = {Swipe::Right, Swipe::Down, Swipe::Left, Swipe::Up};

/// The board's rules for one swipe: tiles slide to the edge, equal neighbours merge once,
/// nearest the edge first. Answers the new cells, or nullopt when nothing would move.
inline std::optional<Cells> slide(const Cells& in, Swipe s) {
    Cells out{};
    for (int line = 0; line < 4; ++line) {
        // the cell indices of one line, starting at the edge the tiles go to
        std::array<int, 4> idx{};
        for (int k = 0; k < 4; ++k) {
            int x = 0, y = 0;
            switch (s) {
            case Swipe::Right:
                x = 3 - k, y = line;
                break;
            case Swipe::Left:
                x = k, y = line;
                break;
            case Swipe::Up:
                x = line, y = 3 - k;
                break;
            case Swipe::Down:
                x = line, y = k;
                break;
            }
            idx[std::size_t(k)] = y * 4 + x;
        }
        int put = 0;
        bool canMerge = false;
        for (int k = 0; k < 4; ++k) {
            const int v = in[std::size_t(idx[std::size_t(k)])];
            if (!v) continue;
            if (canMerge && out[std::size_t(idx[std::size_t(put - 1)])] == v) {
                out[std::size_t(idx[std::size_t(put - 1)])] = 2 * v;
                canMerge = false;
            } else {
                out[std::size_t(idx[std::size_t(put++)])] = v;
                canMerge = true;
            }
        }
    }
    if (out == in) return std::nullopt;
    return out;
}

/// How good a position is: values weighted along a snake from the lower-left corner
/// (bottom row left to right, the next row back, and so on), each step down the snake
/// worth two thirds of the one before, times the room left to move.
inline double score(const Cells& c) {
    static constexpr std::array<int, 16> kRank = {15, 14, 13, 12, 8, 9, 10, 11,
                                                  7,  6,  5,  4,  0, 1, 2,  3};
    double s = 0;
    int empty = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        s += std::pow(1.5, kRank[i]) * c[i];
        empty += c[i] == 0;
    }
    return s * (1 + 0.1 * empty);
}

/// Expected score after `depth` more swipes, over the new tile (2 or 4 on any empty cell).
inline double expectation(const Cells& c, int depth);

inline double bestAfter(const Cells& c, int depth) {
    double best = -1;
    for (Swipe s : kSwipes)
        if (auto next = slide(c, s)) best = std::max(best, expectation(*next, depth));
    return best < 0 ? 0 : best; // stuck: worth nothing
}

inline double expectation(const Cells& c, int depth) {
    if (depth == 0) return score(c);
    double sum = 0;
    int count = 0;
    for (std::size_t i = 0; i < 16; ++i)
        if (!c[i])
            for (int v : {2, 4}) {
                Cells n = c;
                n[i] = v;
                sum += bestAfter(n, depth - 1);
                ++count;
            }
    return count ? sum / count : score(c);
}

/// The winner's swipe, or nullopt when none moves anything.
inline std::optional<Swipe> planToWin(const Cells& c) {
    int empty = 0;
    for (int v : c)
        empty += v == 0;
    const int depth = empty > 6 ? 1 : 2; // look further when the board gets tight
    std::optional<Swipe> best;
    double bestValue = -1;
    for (Swipe s : kSwipes)
        if (auto next = slide(c, s)) {
            const double v = expectation(*next, depth);
            if (v > bestValue) bestValue = v, best = s;
        }
    return best;
}

/// The loser's swipe: the one that leaves the fewest empty cells.
inline std::optional<Swipe> planToLose(const Cells& c) {
    std::optional<Swipe> best;
    int fewest = 99;
    for (Swipe s : kSwipes)
        if (auto next = slide(c, s)) {
            const int empty = int(std::count(next->begin(), next->end(), 0));
            if (empty < fewest) fewest = empty, best = s;
        }
    return best;
}

struct BoardView {
    Cells cells{};
    int state = 0;
    bool won = false, lost = false;
};

class BoardPlayer {
public:
    BoardPlayer(GameSession& game, std::string boardPath)
        : game_(game), path_(std::move(boardPath)) {}

    BoardView read() {
        const auto f = game_.fields(path_, "Board");
        BoardView v;
        const auto& values = f["values"];
        for (std::size_t i = 0; i < 16 && i < values.size(); ++i)
            v.cells[i] = values[i].get<int>();
        v.state = f["state"] == "wait" ? 0 : 1; // only "taking swipes or not" matters here
        v.won = f["won"].get<bool>();
        v.lost = f["lost"].get<bool>();
        return v;
    }

    /// One finger drag of 90 pixels from the middle of the board, then waits until the
    /// board takes swipes again (or has ended).
    BoardView swipe(Swipe s) {
        const float dx = s == Swipe::Right ? 90.f : s == Swipe::Left ? -90.f : 0.f;
        const float dy = s == Swipe::Up ? 90.f : s == Swipe::Down ? -90.f : 0.f;
        const std::string x = std::to_string(540), y = std::to_string(850);
        const std::string tx = std::to_string(540 + dx), ty = std::to_string(850 + dy);
        game_.run("touch began 0 " + x + " " + y);
        game_.step(1, kFrame);
        game_.run("touch moved 0 " + tx + " " + ty);
        game_.step(1, kFrame);
        game_.run("touch ended 0 " + tx + " " + ty);
        game_.step(5, kFrame); // a merge settles in about 0.25 s
        BoardView v = read();
        for (int i = 0; i < 20 && v.state != 0 && !v.won && !v.lost; ++i) {
            game_.step(1, kFrame);
            v = read();
        }
        ++swipes_;
        return v;
    }

    /// Plays for the goal; answers whether the board was won within `maxSwipes`.
    bool playToWin(int maxSwipes = 3000) {
        BoardView v = read();
        while (!v.won && !v.lost && swipes_ < maxSwipes) {
            auto s = planToWin(v.cells);
            v = swipe(s.value_or(Swipe::Down)); // stuck: the swipe that reports the loss
        }
        return v.won;
    }

    /// Fills the board until it is stuck, then swipes once more; answers whether it lost.
    bool playToLose(int maxSwipes = 600) {
        BoardView v = read();
        while (!v.lost && !v.won && swipes_ < maxSwipes) {
            auto s = planToLose(v.cells);
            v = swipe(s.value_or(Swipe::Down));
        }
        return v.lost;
    }

    int swipes() const { return swipes_; }

private:
    static constexpr float kFrame = 1.f / 20; // a brisk player: tiles slide in two frames
    GameSession& game_;
    std::string path_;
    int swipes_ = 0;
};

} // namespace pp::test
