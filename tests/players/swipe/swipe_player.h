// The profile swipe player: reads the requirement panel and the card through the console
// as the screen shows them (the panel's labels; the card's name line, city and the person
// drawn on it), then drags the card past the decision line: right for a person who meets
// every requirement, left for one who does not, until two likes have won the level.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "players/kind_player.h"
#include "support/game_session.h"

namespace pp::test {

/// What the panel asks for, as shown (English).
struct SwipeWanted {
    std::string gender;
    std::vector<std::string> hair, cities; // empty: any
    int low = 0, high = 0;
};

inline std::vector<std::string> splitShown(const std::string& s, const std::string& by) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from <= s.size()) {
        const std::size_t at = s.find(by, from);
        out.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + by.size();
    }
    return out;
}

/// What a label shows: its message's translation, else its text as set.
inline std::string labelShows(GameSession& game, const std::string& path) {
    const auto label = game.fields(path, "TextLabel");
    const std::string shown = label["shownText"].get<std::string>();
    return shown.empty() ? label["text"].get<std::string>() : shown;
}

inline SwipeWanted readPanel(GameSession& game, const std::string& level) {
    const std::string panel = level + "/UI/Screen/Top/Panel/";
    auto shown = [&](const std::string& name) { return labelShows(game, panel + name); };
    SwipeWanted w;
    w.gender = shown("Gender");
    const std::string hair = shown("Hair"), city = shown("City"), age = shown("Age");
    if (hair != "Any") w.hair = splitShown(hair, ", ");
    if (city != "Anywhere") w.cities = splitShown(city, ",");
    const auto range = splitShown(age, "-");
    if (range.size() == 2) {
        w.low = std::stoi(range[0]);
        w.high = std::stoi(range[1]);
    }
    return w;
}

/// Whether the person on the card meets what the panel asks for.
inline bool cardMeets(GameSession& game, const std::string& level, const SwipeWanted& w) {
    const std::string card = level + "/UI/Screen/Middle";
    const auto person = game.fields(card, "RandomSample");
    const std::string nameLine = labelShows(game, card + "/Face/Name");
    const std::string city = labelShows(game, card + "/Face/City");
    const int age = std::stoi(nameLine.substr(nameLine.rfind(' ') + 1));
    auto in = [](const std::vector<std::string>& list, const std::string& v) {
        return list.empty() || std::find(list.begin(), list.end(), v) != list.end();
    };
    return person["gender"] == w.gender && in(w.hair, person["hairColor"]) && in(w.cities, city) &&
           w.low <= age && age <= w.high;
}

/// Drags the card `dx` screen pixels sideways from its middle in small steps and lets go.
inline void dragCard(GameSession& game, const std::string& level, float dx) {
    auto [x, y] = game.screenPoint(level + "/UI/Screen/Middle/Face");
    game.run("pointer down " + std::to_string(x) + " " + std::to_string(y));
    game.step();
    const int steps = 8;
    for (int s = 1; s <= steps; ++s) {
        game.run("pointer move " + std::to_string(x + dx * float(s) / steps) + " " +
                 std::to_string(y));
        game.step();
    }
    game.run("pointer up " + std::to_string(x + dx) + " " + std::to_string(y));
    game.step();
}

/// Plays the profile swipe at `level` to its end: answers the likes and passes made.
/// `wrong`: make every decision the wrong way round (to lose).
inline int playSwipe(GameSession& game, const std::string& level, bool wrong = false) {
    const std::string card = level + "/UI/Screen/Middle";
    const SwipeWanted wanted = readPanel(game, level);
    int decisions = 0;
    for (; decisions < 200; ++decisions) {
        if (game.fields(card, "Swipeable")["finished"].get<bool>()) break;
        const bool like = cardMeets(game, level, wanted) != wrong;
        dragCard(game, level, like ? 300.f : -300.f);
        // the fly-out and the judgement (0.2 s each), then the next card is there
        game.stepUntil([&] { return !game.fields(card, "Swipeable")["busy"].get<bool>(); }, 120);
    }
    return decisions;
}

/// The profile swipe's entry in the players' list: its variants are the requirement sets.
inline KindPlayer swipePlayer() {
    KindPlayer p;
    p.component = "SwipeManager";
    p.levelKey = "currentRequirements";
    p.variants = [](GameSession& game, const std::string& level) {
        std::vector<std::string> out;
        const auto sets =
            game.fields(level + "/UI/Screen/Top/Panel", "SwipeManager")["requirementsList"];
        for (const auto& s : sets)
            out.push_back(s.get<std::string>());
        return out;
    };
    p.win = [](GameSession& game, const std::string& level) {
        playSwipe(game, level);
        const auto card = game.fields(level + "/UI/Screen/Middle", "Swipeable");
        EXPECT_EQ(card["matchNumber"], 2);
        EXPECT_EQ(card["wrongNumber"], 0);
        return game.stepUntil(
            [&] {
                return game
                    .run("get " + level + "/UI/Outcome/WinScreen")["object"]["activeInHierarchy"]
                    .get<bool>();
            },
            180);
    };
    return p;
}

} // namespace pp::test
