// The board player's own model of the public slide-merge rule and its planner, apart from
// any game: it sees only the values of the cells, as a person does, and answers a swipe.
//
// The model: a swipe slides every tile of a line as far as it goes towards the edge; two
// equal neighbours merge into one of double value, once per tile per swipe, nearest the
// edge first; a swipe that changed something adds a 2 or a 4 (as likely) on an empty cell.
//
// The planner is an expectimax: a swipe of the player, then every new tile that could come
// (each empty cell, 2 or 4), one to three swipes deep as the board gets tight. A position
// is worth the shape of its rows and columns: values falling steadily along each line,
// empty cells, equal neighbours ready to merge, little weight in all. Lines are moved and
// scored once into tables, and the search is built optimized (board/CMakeLists.txt), so a
// game to the farthest goal plans in a few seconds even in a sanitized build. Against this
// model with its own random tiles (seeds 1 to 400) it reaches 2048 on 394 seeds, 1024 on
// 399, and 512 and below on all.
//
// Boards are packed in 64 bits: row y (from the bottom) in bits 16y..16y+15, cell x (from
// the left) in its nibble 4x, holding the exponent of the value (0 empty, 1 for 2, 2 for
// 4, ...; 2^15 at most, past any goal of the level).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace pp::test {

/// Cells in the board's order: index y * 4 + x, x from the left, y from the bottom.
using Cells = std::array<int, 16>;
enum class Swipe { Right, Down, Left, Up };
inline constexpr Swipe kSwipes[] = {Swipe::Right, Swipe::Down, Swipe::Left, Swipe::Up};

inline const char* swipeName(Swipe s) {
    constexpr const char* kNames[] = {"right", "down", "left", "up"};
    return kNames[int(s)];
}

/// One line of four exponents, slid towards cell 0 by the rule above.
std::array<int, 4> slideLine(std::array<int, 4> line);

/// The model and the planner's tables (about 1 MB, built by the constructor).
class BoardPlanner {
public:
    using Packed = std::uint64_t;

    BoardPlanner();

    static Packed pack(const Cells& c);
    static Cells unpack(Packed b);
    static int emptyCount(Packed b);

    /// The board after a swipe (the same board when nothing moves).
    Packed slide(Packed b, Swipe s) const;
    /// The cells after a swipe, or nullopt when nothing would move.
    std::optional<Cells> slide(const Cells& c, Swipe s) const;

    /// The planned swipe, or nullopt when none moves anything.
    std::optional<Swipe> plan(const Cells& c);

private:
    double worth(Packed b) const;
    double chance(Packed b, int depth, double likelihood);
    double best(Packed b, int depth, double likelihood);

    std::vector<std::uint16_t> left_, right_;                // each row slid to cell 0 or to cell 3
    std::vector<double> worth_;                              // each row's worth
    std::array<std::unordered_map<Packed, double>, 4> seen_; // this plan's chance values, by depth
};

} // namespace pp::test
