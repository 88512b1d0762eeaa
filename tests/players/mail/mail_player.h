// The inbox player: tells the work mails by their look (read through the console as the
// mail's kind), slides the first other mail it sees off to the left, waits for the list to
// close up and reads the positions again, until no mail to delete is left.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "players/kind_player.h"
#include "support/game_session.h"

namespace pp::test {

/// The mails shown in the inbox of `level`, top to bottom: their object ids (rows made from
/// one template share a path) and whether each is a work mail.
struct ShownMail {
    std::string path; // the object id, as the console takes it
    bool work = false;
};
inline std::vector<ShownMail> inboxMails(GameSession& game, const std::string& level) {
    std::vector<std::pair<float, ShownMail>> found; // screen y (up), the mail
    const auto ids = game.run("find type MailItem")["ids"];
    for (const auto& id : ids) {
        const auto o = game.run("get " + id.dump())["object"];
        const std::string path = o["path"];
        if (path.rfind(level + "/", 0) != 0 || !o["activeInHierarchy"].get<bool>()) continue;
        found.push_back({o["position"][1].get<float>(),
                         {id.dump(), game.fields(id.dump(), "MailItem")["work"].get<bool>()}});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<ShownMail> out;
    for (auto& f : found)
        out.push_back(std::move(f.second));
    return out;
}

/// Slides the mail `path` (a path or an id) sideways by `dx` screen pixels in small steps and lets
/// go.
inline void slideMail(GameSession& game, const std::string& path, float dx) {
    auto [x, y] = game.screenPoint(path);
    game.run("pointer down " + std::to_string(x) + " " + std::to_string(y));
    game.step();
    const int steps = 6;
    for (int s = 1; s <= steps; ++s) {
        game.run("pointer move " + std::to_string(x + dx * float(s) / steps) + " " +
                 std::to_string(y));
        game.step();
    }
    game.run("pointer up " + std::to_string(x + dx) + " " + std::to_string(y));
    game.step(12); // the row closes up (0.15 s)
}

/// Plays the inbox at `level`: answers the mails slid away.
inline int playMail(GameSession& game, const std::string& level) {
    int slid = 0;
    for (int guard = 0; guard < 40; ++guard) {
        if (game.fields(level, "MailManager")["decided"].get<bool>()) break;
        const auto mails = inboxMails(game, level);
        auto it = std::find_if(mails.begin(), mails.end(), [](const auto& m) { return !m.work; });
        if (it == mails.end()) break;
        slideMail(game, it->path, -300);
        ++slid;
    }
    return slid;
}

/// The inbox's entry in the players' list: its variants are the inbox sizes.
inline KindPlayer mailPlayer() {
    KindPlayer p;
    p.component = "MailManager";
    p.levelKey = "MailLevel";
    p.lastRepeats = true;
    p.variants = [](GameSession& game, const std::string& level) {
        std::vector<std::string> out;
        const auto sizes = game.fields(level, "MailManager")["Levels"];
        for (const auto& n : sizes)
            out.push_back(std::to_string(n.get<int>()) + " random mails");
        return out;
    };
    p.win = [](GameSession& game, const std::string& level) {
        playMail(game, level);
        EXPECT_EQ(game.fields(level, "MailManager")["numberOfOther"], 0);
        return game.stepUntil(
            [&] {
                return game.run("get " + level + "/UI/WinScreen")["object"]["activeInHierarchy"]
                    .get<bool>();
            },
            180);
    };
    return p;
}

} // namespace pp::test
