/*
 * Slides and scores every possible packed row once, then searches boards by looking rows up in
 * those tables, with columns handled by transposing the board. A plan hands each board that a
 * swipe changes to chance, which averages over the new tiles and asks best for the reply; best
 * calls chance again one level shallower until the depth runs out and worth scores the board. The
 * values found on the way are kept in seen_, which each plan clears first, so planning changes the
 * object while sliding does not.
 */
#include "players/board/board_planner.h"

#include <algorithm>
#include <cmath>

namespace pp::test {

namespace {

using Packed = BoardPlanner::Packed;

constexpr double kUnlikely = 0.0001; // chances below this are scored, not searched further
constexpr double kLineBase = 200000; // keeps every line's worth positive (a stuck board: 0)

// The cap keeps each exponent in its four bits: two merged 15s give 16, which would spill into the
// next cell.
std::uint16_t packLine(const std::array<int, 4>& line) {
    std::uint16_t r = 0;
    for (int k = 0; k < 4; ++k)
        r = std::uint16_t(r | (std::min(line[std::size_t(k)], 15) << (4 * k)));
    return r;
}

double lineWorth(const std::array<int, 4>& line) {
    double weight = 0, falling = 0, rising = 0;
    int empty = 0, merges = 0, prev = 0, run = 0;
    for (int e : line) {
        weight += std::pow(e, 3.5);
        if (!e) {
            // Skipping without touching prev lets equal tiles with a gap between them count as
            // neighbours, as they would meet in a slide: 2 0 2 0 adds 2 to merges.
            ++empty;
            continue;
        }
        if (prev == e) {
            ++run;
        } else if (run > 0) {
            merges += 1 + run;
            run = 0;
        }
        prev = e;
    }
    // A run that reaches the end of the line has no different tile after it to close it, so it is
    // counted here.
    if (run > 0) merges += 1 + run;
    for (std::size_t k = 1; k < 4; ++k) {
        // Fourth powers make steps between large tiles weigh far more: exponents 1 and 2 differ by
        // 15, 9 and 10 by 3439.
        const double a = std::pow(line[k - 1], 4), b = std::pow(line[k], 4);
        (a > b ? falling : rising) += std::fabs(a - b);
    }
    // a monotone line pays nothing for its steps; a zigzag pays for the smaller direction
    return kLineBase + 270.0 * empty + 700.0 * merges - 47.0 * std::min(falling, rising) -
           5.0 * weight;
}

Packed rows(Packed b, const std::vector<std::uint16_t>& table) {
    Packed out = 0;
    for (int k = 0; k < 4; ++k)
        out |= Packed(table[(b >> (16 * k)) & 0xFFFF]) << (16 * k);
    return out;
}

// cell (x, y) to (y, x): the columns become rows, each running from y = 0
Packed transpose(Packed b) {
    // Applying this twice gives the board back, which is how slide returns columns to their place.
    Packed t = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            t |= ((b >> (4 * (4 * y + x))) & 0xF) << (4 * (4 * x + y));
    return t;
}

} // namespace

std::array<int, 4> slideLine(std::array<int, 4> line) {
    std::array<int, 4> out{};
    int put = 0;
    // True only while the last tile written has not merged in this swipe, which also means put is
    // at least 1. So 1 1 2 0 becomes 2 2 0 0 and not 3 0 0 0.
    bool canMerge = false;
    for (int v : line) {
        if (!v) continue;
        if (canMerge && out[std::size_t(put - 1)] == v) {
            out[std::size_t(put - 1)] = v + 1;
            canMerge = false;
        } else {
            out[std::size_t(put++)] = v;
            canMerge = true;
        }
    }
    return out;
}

BoardPlanner::BoardPlanner() : left_(65536), right_(65536), worth_(65536) {
    for (std::uint32_t row = 0; row < 65536; ++row) {
        std::array<int, 4> line{};
        for (std::size_t k = 0; k < 4; ++k)
            line[k] = int((row >> (4 * k)) & 0xF);
        left_[row] = packLine(slideLine(line));
        // A slide to cell 3 is the slide to cell 0 of the reversed line, reversed back: 1 1 1 0
        // gives 0 0 1 2.
        const auto back = slideLine({line[3], line[2], line[1], line[0]});
        right_[row] = packLine({back[3], back[2], back[1], back[0]});
        worth_[row] = lineWorth(line);
    }
}

Packed BoardPlanner::pack(const Cells& c) {
    Packed b = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        int e = 0;
        // Counts halvings down to 1, so 8 gives 3, and both 0 and 1 give 0.
        for (int v = c[i]; v > 1; v /= 2)
            ++e;
        b |= Packed(std::min(e, 15)) << (4 * i);
    }
    return b;
}

Cells BoardPlanner::unpack(Packed b) {
    Cells c{};
    for (std::size_t i = 0; i < 16; ++i) {
        const int e = int((b >> (4 * i)) & 0xF);
        // Exponent 0 must stay an empty cell, since 1 << 0 would make it a tile of 1.
        c[i] = e ? 1 << e : 0;
    }
    return c;
}

int BoardPlanner::emptyCount(Packed b) {
    int n = 0;
    for (int i = 0; i < 16; ++i)
        n += ((b >> (4 * i)) & 0xF) == 0;
    return n;
}

Packed BoardPlanner::slide(Packed b, Swipe s) const {
    switch (s) {
    case Swipe::Left:
        return rows(b, left_);
    case Swipe::Right:
        return rows(b, right_);
    case Swipe::Down:
        // After transposing, y = 0 is cell 0 of each row, so Down uses the same table as Left, and
        // Up the same as Right.
        return transpose(rows(transpose(b), left_));
    case Swipe::Up:
        return transpose(rows(transpose(b), right_));
    }
    return b;
}

std::optional<Cells> BoardPlanner::slide(const Cells& c, Swipe s) const {
    const Packed b = pack(c), n = slide(b, s);
    if (n == b) return std::nullopt;
    return unpack(n);
}

std::optional<Swipe> BoardPlanner::plan(const Cells& c) {
    const Packed b = pack(c);
    const int empty = emptyCount(b);
    // tight boards are where games are lost: look further there
    const int depth = empty >= 8 ? 1 : empty >= 4 ? 2 : 3;
    for (auto& seen : seen_)
        seen.clear();
    std::optional<Swipe> bestSwipe;
    // Starts below 0 so that a swipe is still chosen when every line of play ends stuck with value
    // 0.
    double bestValue = -1;
    for (Swipe s : kSwipes) {
        const Packed n = slide(b, s);
        if (n == b) continue;
        const double v = chance(n, depth, 1.0);
        // On equal values the swipe earlier in kSwipes stays.
        if (v > bestValue) bestValue = v, bestSwipe = s;
    }
    return bestSwipe;
}

double BoardPlanner::worth(Packed b) const {
    const Packed t = transpose(b);
    double w = 0;
    for (int k = 0; k < 4; ++k)
        w += worth_[(b >> (16 * k)) & 0xFFFF] + worth_[(t >> (16 * k)) & 0xFFFF];
    return w;
}

// after the player's swipe: the mean over every new tile that could come
double BoardPlanner::chance(Packed b, int depth, double likelihood) {
    if (depth == 0 || likelihood < kUnlikely) return worth(b);
    // The reference stays good through the recursion, which only writes to the maps of smaller
    // depths.
    auto& seen = seen_[std::size_t(depth)];
    if (auto it = seen.find(b); it != seen.end()) return it->second;
    const int empty = emptyCount(b);
    double sum = 0;
    for (int i = 0; i < 16; ++i) {
        if ((b >> (4 * i)) & 0xF) continue;
        // Both tiles are equally likely on each empty cell, so with 3 empty cells each board
        // carries 1/6 of the likelihood passed in.
        for (Packed e : {Packed(1), Packed(2)})
            sum += best(b | (e << (4 * i)), depth - 1, likelihood / (2 * empty));
    }
    // A full board has no cell for a tile, so it takes its own worth instead of dividing by zero.
    const double v = empty ? sum / (2 * empty) : worth(b);
    seen[b] = v;
    return v;
}

// the player's best swipe from a board with its new tile (0 when stuck)
double BoardPlanner::best(Packed b, int depth, double likelihood) {
    double v = 0;
    for (Swipe s : kSwipes) {
        const Packed n = slide(b, s);
        // The depth passes through unchanged because chance has already lowered it for this pair
        // of tile and swipe.
        if (n != b) v = std::max(v, chance(n, depth, likelihood));
    }
    return v;
}

} // namespace pp::test
