// The pattern-lock player: watches the dots pulse as the phone shows its pattern, then
// drags across them in that order, as a person would, through the console's pointer.
#pragma once

#include <string>
#include <vector>

#include "players/kind_player.h"
#include "support/game_session.h"

namespace pp::test {

/// Plays the lock level at `level` (e.g. "/Levels/Lock1"): answers the pattern it watched.
/// `wrongAt`: the index of the dot to replace with a wrong one (-1 plays it right).
inline std::string playLock(GameSession& game, const std::string& level, int wrongAt = -1) {
    const std::string dots = level + "/Dots";
    std::vector<std::string> dotPaths;
    for (int i = 0; i < 9; ++i)
        dotPaths.push_back(dots + "/Dot" + std::to_string(i));
    // watch: a dot that swells is being shown; note each one once, in order
    std::string seen;
    std::vector<bool> swelling(dotPaths.size(), false);
    bool open = false;
    for (int frame = 0; frame < 60 * 8 && !open; ++frame) {
        for (std::size_t i = 0; i < dotPaths.size(); ++i) {
            auto scale = game.run("get " + dotPaths[i])["object"]["scale"][0].get<float>();
            bool now = scale > 1.05f;
            if (now && !swelling[i]) seen += char('0' + i);
            swelling[i] = now;
        }
        open = game.fields(dots, "Lock")["CanGo"].get<bool>();
        if (!open) game.step();
    }
    EXPECT_TRUE(open) << "the lock never opened for input";
    std::string answer = seen;
    if (wrongAt >= 0 && wrongAt < int(answer.size())) {
        // the first dot not in the pattern at all
        for (char c = '0'; c <= '8'; ++c)
            if (answer.find(c) == std::string::npos) {
                answer[std::size_t(wrongAt)] = c;
                break;
            }
    }
    // drag: down on the first dot, glide to each next one in small steps, lift at the end
    auto at = [&](char d) { return game.screenPoint(dotPaths[std::size_t(d - '0')]); };
    auto [x, y] = at(answer[0]);
    game.run("pointer down " + std::to_string(x) + " " + std::to_string(y));
    game.step();
    for (std::size_t k = 1; k < answer.size(); ++k) {
        auto [tx, ty] = at(answer[k]);
        const int steps = 6;
        for (int s = 1; s <= steps; ++s) {
            float px = x + (tx - x) * float(s) / steps, py = y + (ty - y) * float(s) / steps;
            game.run("pointer move " + std::to_string(px) + " " + std::to_string(py));
            game.step();
        }
        x = tx;
        y = ty;
    }
    game.run("pointer up " + std::to_string(x) + " " + std::to_string(y));
    game.step();
    return seen;
}

/// The lock's entry in the players' list: its variants are the authored patterns.
inline KindPlayer lockPlayer() {
    KindPlayer p;
    p.component = "Lock";
    p.levelKey = "currentLock";
    p.variants = [](GameSession& game, const std::string& level) {
        std::vector<std::string> out;
        const auto patterns = game.fields(level + "/Dots", "Lock")["pattern"];
        for (const auto& pattern : patterns)
            out.push_back("pattern " + pattern.get<std::string>());
        return out;
    };
    p.win = [](GameSession& game, const std::string& level) {
        const std::string seen = playLock(game, level);
        EXPECT_EQ(seen, game.fields(level + "/Dots", "Lock")["currentPattern"]);
        return game.fields(level + "/UI/Info", "TextLabel")["text"] == "Phone Unlocked";
    };
    return p;
}

} // namespace pp::test
