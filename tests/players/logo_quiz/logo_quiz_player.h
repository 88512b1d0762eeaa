// The logo-quiz player: it looks at the logo shown, finds the app of that picture among
// the quiz's logos, and taps the answer button whose label names that app, with the
// console's `tap`, until the win screen shows. The kind has no level key of its variants
// ("QuizStep" only says which logo comes next): its variants are the list's entries.
#pragma once

#include <string>
#include <vector>

#include "players/kind_player.h"
#include "support/game_session.h"

namespace pp::test {

struct LogoQuizPlayer {
    using Json = nlohmann::json;

    /// The app name of the logo on screen ("" when none is shown).
    static std::string shownName(GameSession& game, const std::string& level) {
        const Json quiz = game.fields(level, "LogoQuiz");
        const Json image = game.run("get " + quiz["AppImage"].dump() + " UiImage")["fields"];
        for (const auto& logo : quiz["AppIcons"])
            if (logo["picture"] == image["sprite"]) return logo["name"];
        return "";
    }
    /// The message its label names, of each answer button.
    static std::vector<std::pair<Json, std::string>> answers(GameSession& game,
                                                             const std::string& level) {
        std::vector<std::pair<Json, std::string>> out;
        const Json buttons = game.fields(level, "LogoQuiz")["buttons"];
        for (const auto& b : buttons) {
            const std::string path = game.run("get " + b.dump())["object"]["path"];
            out.push_back({b, game.fields(path + "/Label", "TextLabel")["text"]});
        }
        return out;
    }
    static bool winShown(GameSession& game, const std::string& level) {
        const Json screen = game.fields(level, "LogoQuiz")["ContinueScreen"];
        return !screen.is_null() &&
               game.run("get " + screen.dump())["object"]["activeInHierarchy"].get<bool>();
    }

    static bool play(GameSession& game, const std::string& level) {
        for (int taps = 0; taps < 32 && !winShown(game, level); ++taps) {
            const std::string name = shownName(game, level);
            Json right;
            for (const auto& [button, label] : answers(game, level))
                if (label == name) right = button;
            if (name.empty() || right.is_null()) return false;
            game.run("tap " + right.dump());
            game.step(5);
        }
        game.step(5);
        return winShown(game, level);
    }
};

inline KindPlayer logoQuizPlayer() {
    KindPlayer p;
    p.component = "LogoQuiz";
    p.variants = [](GameSession& game, const std::string&) {
        std::vector<std::string> out;
        LevelList list(game);
        for (int at : list.allHolding("LogoQuiz")) {
            const std::string path = list.path(at);
            out.push_back(path.substr(path.rfind('/') + 1));
        }
        return out;
    };
    p.win = &LogoQuizPlayer::play;
    return p;
}

} // namespace pp::test
