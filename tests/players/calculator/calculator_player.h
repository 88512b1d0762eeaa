// The calculator player: reads the problem on the display, works it out, and taps the keys
// whose labels spell the result, as a person would, until the win screen shows.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "players/kind_player.h"
#include "support/game_session.h"

namespace pp::test {

struct CalculatorScreen {
    GameSession& game;
    std::string level; // "/Levels/Calc1"

    std::string ui() const { return level + "/UI"; }
    std::string problemText() { return game.fields(ui() + "/Problem", "TextLabel")["text"]; }
    std::string answerText() { return game.fields(ui() + "/Answer", "TextLabel")["text"]; }
    bool won() {
        return game.run("get " + ui() + "/WinScreen")["object"]["activeInHierarchy"].get<bool>();
    }
    /// The keypad's keys by the character each one's label shows.
    std::map<std::string, std::string> keys() {
        std::map<std::string, std::string> out;
        const auto pad = game.run("tree " + ui() + "/Keypad")["tree"];
        for (const auto& key : pad["children"]) {
            const std::string path = key["path"];
            out[game.fields(path + "/Label", "TextLabel")["text"]] = path;
        }
        return out;
    }
    /// Taps the key labelled `ch`.
    void press(const std::string& ch) {
        const auto all = keys();
        auto it = all.find(ch);
        ASSERT_NE(it, all.end()) << "no key " << ch;
        game.run("tap " + it->second);
    }
    /// The display's "a + b =" worked out; false when it does not read as a problem.
    bool solve(int& result) {
        std::istringstream in(problemText());
        int a = 0, b = 0;
        std::string sign, equals;
        if (!(in >> a >> sign >> b >> equals) || equals != "=") return false;
        if (sign != "+" && sign != "-") return false;
        result = sign == "+" ? a + b : a - b;
        return true;
    }
    /// Types `result` key by key.
    void type(int result) {
        for (char c : std::to_string(result))
            press(std::string(1, c));
    }
};

/// Answers every problem shown until the win screen comes (at most `maxProblems`);
/// answers whether it came.
inline bool playCalculator(GameSession& game, const std::string& level, int maxProblems = 12) {
    CalculatorScreen screen{game, level};
    for (int n = 0; n < maxProblems; ++n) {
        int result = 0;
        EXPECT_TRUE(screen.solve(result)) << "the display reads " << screen.problemText();
        screen.type(result);
        // the next problem comes with an empty answer; the last one brings the win screen
        if (!game.stepUntil([&] { return screen.answerText().empty() || screen.won(); }, 120))
            return false;
        if (screen.won()) return true;
    }
    return false;
}

inline KindPlayer calculatorPlayer() {
    KindPlayer p;
    p.component = "Calculator";
    p.levelKey = "currentMathLevel";
    p.keyStride = 3; // the key is the first problem of the block, three to a level
    p.variants = [](GameSession& game, const std::string& level) {
        std::vector<std::string> out;
        const auto problems = game.fields(level + "/UI", "Calculator")["problems"];
        for (std::size_t i = 0; i + 2 < problems.size(); i += 3)
            out.push_back("problems " + problems[i].get<std::string>() + " " +
                          problems[i + 1].get<std::string>() + " " +
                          problems[i + 2].get<std::string>());
        return out;
    };
    p.win = [](GameSession& game, const std::string& level) { return playCalculator(game, level); };
    return p;
}

} // namespace pp::test
