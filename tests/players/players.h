// The list of the scripted players, one entry per kind of mini-game (kind_player.h). The
// whole-loop player and the every-variant test play from it: a new kind's player is its
// folder under tests/players/ and one include and one entry here.
#pragma once

#include <vector>

#include "players/basket/basket_player.h"
#include "players/board/board_player.h"
#include "players/break/break_player.h"
#include "players/calculator/calculator_player.h"
#include "players/chat/chat_player.h"
#include "players/clean/clean_game.h"
#include "players/clock/clock_player.h"
#include "players/cut/cut_player.h"
#include "players/kind_player.h"
#include "players/line/line_player.h"
#include "players/lock/lock_player.h"
#include "players/logo_quiz/logo_quiz_player.h"
#include "players/mail/mail_player.h"
#include "players/match/match_player.h"
#include "players/pins/pins_player.h"
#include "players/placement/placement_player.h"
#include "players/popcorn/popcorn_player.h"
#include "players/repair/repair_player.h"
#include "players/snake/snake_player.h"
#include "players/sorter/sorter_player.h"
#include "players/swipe/swipe_player.h"
#include "players/tictactoe/tictactoe_player.h"

namespace pp::test {

inline std::vector<KindPlayer> kindPlayers() {
    return {
        lockPlayer(),       cleanPlayer(),   chatPlayer(),  boardPlayer(),
        basketPlayer(),     popcornPlayer(), matchPlayer(), repairPlayer(),
        componentsPlayer(), linePlayer(),    pinsPlayer(),  calculatorPlayer(),
        tictactoePlayer(),  snakePlayer(),   clockPlayer(), placementPlayer(),
        logoQuizPlayer(),   breakPlayer(),   cutPlayer(),   swipePlayer(),
        mailPlayer(),       sorterPlayer(),
    };
}

} // namespace pp::test
