// The number-merging board's scripted players. They read the board as a person sees it
// (the values of the cells, through the console's `get`), plan in C++ on their own model
// of the slide-merge rule (board_planner.h), and swipe with one finger through the
// console's touches. The winner searches ahead over every new tile that could come; the
// loser picks the swipe that leaves the fewest empty cells until nothing moves, then
// swipes once more.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "players/board/board_planner.h"
#include "players/kind_player.h"
#include "support/game_session.h"

namespace pp::test {

/// The loser's swipe: the one that leaves the fewest empty cells.
inline std::optional<Swipe> planToLose(const BoardPlanner& model, const Cells& c) {
    std::optional<Swipe> best;
    int fewest = 99;
    for (Swipe s : kSwipes)
        if (auto next = model.slide(c, s)) {
            const int empty = int(std::count(next->begin(), next->end(), 0));
            if (empty < fewest) fewest = empty, best = s;
        }
    return best;
}

/// Whether `after` is `slid` with one new tile of 2 or 4 on one of its empty cells.
inline bool oneNewTile(const Cells& slid, const Cells& after) {
    int added = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        if (slid[i] == after[i]) continue;
        if (slid[i] != 0 || (after[i] != 2 && after[i] != 4)) return false;
        ++added;
    }
    return added == 1;
}

/// The cells row by row from the top, for a message.
inline std::string show(const Cells& c) {
    std::string out;
    for (int y = 3; y >= 0; --y) {
        out += y == 3 ? "[" : " / ";
        for (int x = 0; x < 4; ++x)
            out += (x ? " " : "") + std::to_string(c[std::size_t(y * 4 + x)]);
    }
    return out + "]";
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
        v.state = f["state"].get<int>();
        v.won = f["won"].get<bool>();
        v.lost = f["lost"].get<bool>();
        return v;
    }

    /// One finger drag of 90 pixels from the middle of the cells, then steps until the
    /// board takes swipes again (or has ended). The frames are long (0.2 s): a slide
    /// (0.1 s) ends in the swipe's frame, a merge's punch (0.15 s) in the next, and the
    /// new tile comes in the one after, so a swipe costs four frames.
    BoardView swipe(Swipe s) {
        const float dx = s == Swipe::Right ? 90.f : s == Swipe::Left ? -90.f : 0.f;
        const float dy = s == Swipe::Up ? 90.f : s == Swipe::Down ? -90.f : 0.f;
        if (!centre_) {
            // the middle of the cells, where a person puts the finger down
            const auto cells = game_.fields(path_, "Board")["emptyNodeRect"];
            centre_ = game_.screenPoint(cells.dump());
        }
        const auto [cx, cy] = *centre_;
        const std::string x = std::to_string(cx), y = std::to_string(cy);
        const std::string tx = std::to_string(cx + dx), ty = std::to_string(cy + dy);
        game_.run("touch began 0 " + x + " " + y);
        game_.step(1, kFrame);
        game_.run("touch moved 0 " + tx + " " + ty);
        game_.step(1, kFrame);
        game_.run("touch ended 0 " + tx + " " + ty);
        game_.step(2, kFrame);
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
        if (!planner_) planner_ = std::make_unique<BoardPlanner>();
        BoardView v = read();
        bool ruleHeld = true; // the first swipe the game slid otherwise fails the test
        while (!v.won && !v.lost && swipes_ < maxSwipes) {
            const auto s = planner_->plan(v.cells);
            const auto expected = s ? planner_->slide(v.cells, *s) : std::nullopt;
            const Cells before = v.cells;
            v = swipe(s.value_or(Swipe::Down)); // stuck: the swipe that reports the loss
            if (ruleHeld && expected && v.state == 0 && !v.lost &&
                !oneNewTile(*expected, v.cells)) {
                ruleHeld = false;
                ADD_FAILURE() << "swipe " << swipes_ << " " << swipeName(*s) << " of "
                              << show(before) << " gave " << show(v.cells)
                              << "; the rule slides to " << show(*expected) << " and adds a tile";
            }
        }
        return v.won;
    }

    /// Fills the board until it is stuck, then swipes once more; answers whether it lost.
    bool playToLose(int maxSwipes = 600) {
        if (!planner_) planner_ = std::make_unique<BoardPlanner>();
        BoardView v = read();
        while (!v.lost && !v.won && swipes_ < maxSwipes) {
            auto s = planToLose(*planner_, v.cells);
            v = swipe(s.value_or(Swipe::Down));
        }
        return v.lost;
    }

    int swipes() const { return swipes_; }

private:
    static constexpr float kFrame = 0.2f;
    GameSession& game_;
    std::string path_;
    int swipes_ = 0;
    std::unique_ptr<BoardPlanner> planner_;         // its tables are built on the first plan
    std::optional<std::pair<float, float>> centre_; // screen pixels, read on the first swipe
};

/// The board's entry in the players' list: its variants are the entries of its goal list
/// (the last one repeats on every later visit).
inline KindPlayer boardPlayer() {
    KindPlayer p;
    p.component = "Board";
    p.levelKey = "current2048";
    p.lastRepeats = true;
    p.variants = [](GameSession& game, const std::string& level) {
        std::vector<std::string> out;
        const auto goals = game.fields(level + "/UI", "Board")["goal"];
        for (std::size_t i = 0; i < goals.size(); ++i)
            out.push_back("goal " + std::to_string(i) + ": a tile of " +
                          std::to_string(2 << goals[i].get<int>()));
        return out;
    };
    p.win = [](GameSession& game, const std::string& level) {
        BoardPlayer player(game, level + "/UI");
        const bool won = player.playToWin();
        EXPECT_TRUE(won) << "after " << player.swipes() << " swipes";
        return won;
    };
    return p;
}

} // namespace pp::test
