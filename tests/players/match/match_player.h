// The love-ball player: the move is a tap on a block (TapBlock), so a play is an order of
// blocks to tap. The player finds one by deterministic replay: in a planning game of its
// own (the match level alone in the list, the same variant chosen by its key) it replays
// orders of the shown blocks from the level's start, shortest first, each tap followed by
// a fixed wait, and watches the level's outcome; an order that loses is not extended. The
// first order that wins is then tapped, with the same waits, in the game it was asked to
// play. Everything it reads is what a person sees: which blocks stand, whether the level
// says it is won or lost.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "players/kind_player.h"
#include "support/game_session.h"
#include "support/one_level_content.h"

namespace pp::test {

class MatchPlayer {
public:
    static constexpr float kDt = 0.02f;     // one physics step per frame
    static constexpr int kSettle = 30;      // frames before the first tap
    static constexpr int kBetweenTaps = 70; // frames after each tap but the last
    static constexpr int kWatch = 300;      // frames to watch for the meeting after the last

    struct Outcome {
        bool ended = false, won = false;
    };

    static Outcome outcome(GameSession& game, const std::string& level) {
        const auto m = game.fields(level + "/Game", "MatchManager");
        return {m["ended"].get<bool>(), m["won"].get<bool>()};
    }

    /// The shown variant of the match level at `level`: its index and path ("" when none).
    static std::pair<int, std::string> shown(GameSession& game, const std::string& level) {
        const auto ids = game.fields(level + "/Game", "MatchManager")["levels"];
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const auto o = game.run("get " + ids[i].dump())["object"];
            if (o["activeInHierarchy"].get<bool>()) return {int(i), o["path"]};
        }
        return {-1, ""};
    }

    /// The blocks standing in the variant at `variant`, as paths below it ("/Lid").
    static std::vector<std::string> blocks(GameSession& game, const std::string& variant) {
        std::vector<std::string> out;
        const auto ids = game.run("find type TapBlock")["ids"];
        for (const auto& id : ids) {
            const auto o = game.run("get " + id.dump())["object"];
            const std::string at = o["path"];
            if (o["activeInHierarchy"].get<bool>() && at.rfind(variant + "/", 0) == 0)
                out.push_back(at.substr(variant.size()));
        }
        return out;
    }

    /// Taps the blocks in `order` from the level's start, waiting as the plan does; answers
    /// the outcome, stopping at the first.
    static Outcome play(GameSession& game, const std::string& level, const std::string& variant,
                        const std::vector<std::string>& order) {
        game.step(kSettle, kDt);
        for (std::size_t i = 0; i < order.size(); ++i) {
            game.run("tap " + variant + order[i]);
            const int wait = i + 1 < order.size() ? kBetweenTaps : kWatch;
            for (int f = 0; f < wait; f += 10) {
                game.step(10, kDt);
                if (outcome(game, level).ended) return outcome(game, level);
            }
        }
        return outcome(game, level);
    }

    /// Searches an order of taps that wins `variantIndex` in a planning game.
    static std::vector<std::string> plan(int variantIndex) {
        OneLevelContent content("levels/match/match.json");
        GameSession game(content.options());
        game.settings().setInt("MatchLevel", variantIndex);
        game.start();
        game.step(1, kDt);
        const std::string level = LevelList(game).active();
        const std::string variant = shown(game, level).second;
        const std::vector<std::string> all = blocks(game, variant);
        // orders of distinct blocks, breadth first; a losing prefix is not extended
        std::vector<std::vector<std::string>> frontier{{}};
        for (std::size_t length = 1; length <= all.size(); ++length) {
            std::vector<std::vector<std::string>> next;
            for (const auto& prefix : frontier)
                for (const auto& b : all) {
                    if (std::find(prefix.begin(), prefix.end(), b) != prefix.end()) continue;
                    auto order = prefix;
                    order.push_back(b);
                    game.run("load MainScene");
                    game.step(1, kDt);
                    const Outcome o = play(game, level, variant, order);
                    if (o.won) return order;
                    if (!o.ended) next.push_back(order);
                }
            frontier = std::move(next);
        }
        ADD_FAILURE() << "no order of taps wins " << variant;
        return {};
    }

    /// Plays the variant the match level at `level` shows to a win.
    static bool playShown(GameSession& game, const std::string& level) {
        const auto [index, variant] = shown(game, level);
        if (index < 0) {
            ADD_FAILURE() << "no match variant is shown";
            return false;
        }
        const auto order = plan(index);
        if (order.empty()) return false;
        const Outcome o = play(game, level, variant, order);
        EXPECT_TRUE(o.won) << variant << ": the planned taps did not win here";
        return o.won;
    }
};

/// The love balls' entry in the players' list: the variants are the MatchManager's levels.
inline KindPlayer matchPlayer() {
    KindPlayer p;
    p.component = "MatchManager";
    p.levelKey = "MatchLevel";
    p.variants = [](GameSession& game, const std::string& level) {
        return game.names(game.fields(level + "/Game", "MatchManager")["levels"]);
    };
    p.win = &MatchPlayer::playShown;
    return p;
}

} // namespace pp::test
