// Test support for the number-merging board: the real game with the board level opened in
// place of the level list's first entry (a copy of the authored level file under /Levels,
// every other level left inactive), so the board runs with the real shell around it.
#pragma once

#include <string>
#include <vector>

#include "platform/content/content.h"
#include "support/game_session.h"

namespace pp::test {

inline constexpr const char* kBoardLevelFile = "levels/board/board.json";

/// Starts `game` and opens the board level; answers the level's path. Call before the
/// first step so that only the board starts.
inline std::string startBoardLevel(GameSession& game) {
    game.start();
    Engine& e = game.engine();
    std::vector<ContentError> errors;
    auto level = e.content().parseObjectFile(kBoardLevelFile, errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front().text());
    GameObject* levels = e.scene().findByPath("/Levels");
    EXPECT_TRUE(level && levels) << "no board level file or no /Levels in the main scene";
    if (!level || !levels) return "";
    for (std::size_t i = 0; i < levels->childCount(); ++i)
        levels->child(i)->setActive(false);
    GameObject& copy = e.scene().instantiate(*level, levels);
    copy.setName("BoardUnderTest");
    copy.setActive(true);
    return copy.path();
}

} // namespace pp::test
