// The tic-tac-toe player: reads the nine cells' labels, chooses its cell by minimax (never a
// move that lets a perfect phone win; among those, the one most likely to win against a
// phone that plays at random), and taps it, as a person would, until a result card shows.
// A draw is accepted where the phone's moves force it: the shell counts it as a win.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "players/kind_player.h"
#include "support/game_session.h"

namespace pp::test {

/// A grid as the labels read: 'X', 'O' or ' ', cells row by row.
using TicTacToeGrid = std::array<char, 9>;

struct TicTacToeMinimax {
    static char winner(const TicTacToeGrid& g) {
        static constexpr int lines[8][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 3, 6},
                                            {1, 4, 7}, {2, 5, 8}, {0, 4, 8}, {2, 4, 6}};
        for (const auto& l : lines)
            if (g[l[0]] != ' ' && g[l[0]] == g[l[1]] && g[l[1]] == g[l[2]]) return g[l[0]];
        return ' ';
    }
    static bool full(const TicTacToeGrid& g) {
        for (char c : g)
            if (c == ' ') return false;
        return true;
    }
    /// +1 X wins, -1 O wins, 0 draw, with both sides perfect; `turn` moves next.
    static int minimax(TicTacToeGrid& g, char turn) {
        if (char w = winner(g); w != ' ') return w == 'X' ? 1 : -1;
        if (full(g)) return 0;
        int best = turn == 'X' ? -2 : 2;
        for (int i = 0; i < 9; ++i) {
            if (g[i] != ' ') continue;
            g[i] = turn;
            const int v = minimax(g, turn == 'X' ? 'O' : 'X');
            g[i] = ' ';
            best = turn == 'X' ? std::max(best, v) : std::min(best, v);
        }
        return best;
    }
    /// The chance that X wins when X plays this rule and O picks uniformly at random.
    static double againstRandom(TicTacToeGrid& g, char turn) {
        if (char w = winner(g); w != ' ') return w == 'X' ? 1 : 0;
        if (full(g)) return 0;
        if (turn == 'X') {
            const int i = choose(g);
            g[i] = 'X';
            const double v = againstRandom(g, 'O');
            g[i] = ' ';
            return v;
        }
        double sum = 0;
        int n = 0;
        for (int i = 0; i < 9; ++i) {
            if (g[i] != ' ') continue;
            g[i] = 'O';
            sum += againstRandom(g, 'X');
            g[i] = ' ';
            ++n;
        }
        return sum / n;
    }
    /// X's cell by minimax alone (the first of the best): X's rule inside againstRandom.
    static int choose(TicTacToeGrid& g) {
        int best = -1, bestValue = -2;
        for (int i = 0; i < 9; ++i) {
            if (g[i] != ' ') continue;
            g[i] = 'X';
            const int v = minimax(g, 'O');
            g[i] = ' ';
            if (v > bestValue) bestValue = v, best = i;
        }
        return best;
    }
    /// X's cell: the best minimax value, ties broken by the chance against random play.
    static int chooseBest(TicTacToeGrid g) {
        int best = -1, bestValue = -2;
        double bestChance = -1;
        for (int i = 0; i < 9; ++i) {
            if (g[i] != ' ') continue;
            g[i] = 'X';
            const int v = minimax(g, 'O');
            const double chance = v >= bestValue ? againstRandom(g, 'O') : 0;
            g[i] = ' ';
            if (v > bestValue || (v == bestValue && chance > bestChance))
                bestValue = v, bestChance = chance, best = i;
        }
        return best;
    }
};

struct TicTacToeScreen {
    GameSession& game;
    std::string level; // "/Levels/TicTacToe1"

    std::string ui() const { return level + "/UI"; }
    std::string cell(int i) const { return ui() + "/Board/Cell" + std::to_string(i); }
    TicTacToeGrid grid() {
        TicTacToeGrid g;
        for (int i = 0; i < 9; ++i) {
            const std::string t = game.fields(cell(i) + "/Mark", "TextLabel")["text"];
            g[std::size_t(i)] = t.empty() ? ' ' : t[0];
        }
        return g;
    }
    bool shown(const std::string& screen) {
        return game.run("get " + ui() + "/" + screen)["object"]["activeInHierarchy"].get<bool>();
    }
    /// The result card on screen: "WinScreen", "DrawScreen", "LostScreen" or "".
    std::string card() {
        for (const char* s : {"WinScreen", "DrawScreen", "LostScreen"})
            if (shown(s)) return s;
        return "";
    }
    GameSession::Json controller() { return game.fields(ui(), "GameStateController"); }
};

/// Plays the game shown to its result card; answers the card ("" when none came).
inline std::string playTicTacToe(GameSession& game, const std::string& level) {
    TicTacToeScreen screen{game, level};
    for (int turn = 0; turn < 9; ++turn) {
        // the player's turn: the phone has stopped thinking, nothing is decided
        const bool mine = game.stepUntil(
            [&] {
                const auto c = screen.controller();
                return c["decided"].get<bool>() || c["playerTurn"] == "X";
            },
            180);
        if (!mine || screen.controller()["decided"].get<bool>()) break;
        const int cell = TicTacToeMinimax::chooseBest(screen.grid());
        if (cell < 0) break;
        game.run("tap " + screen.cell(cell));
    }
    game.stepUntil([&] { return !screen.card().empty(); }, 240);
    return screen.card();
}

inline KindPlayer tictactoePlayer() {
    KindPlayer p;
    p.component = "GameStateController";
    p.levelKey = ""; // no level key: the list's entries choose who opens
    p.variants = [](GameSession& game, const std::string&) {
        std::vector<std::string> out;
        LevelList list(game);
        for (int at : list.allHolding("GameStateController")) {
            const std::string level = list.path(at);
            const std::string first =
                game.fields(level + "/UI", "GameStateController")["whoPlaysFirst"];
            out.push_back(level.substr(level.rfind('/') + 1) + ", whoPlaysFirst " + first);
        }
        return out;
    };
    p.win = [](GameSession& game, const std::string& level) {
        const std::string card = playTicTacToe(game, level);
        EXPECT_NE(card, "LostScreen") << "minimax never loses";
        return card == "WinScreen" || card == "DrawScreen";
    };
    return p;
}

} // namespace pp::test
