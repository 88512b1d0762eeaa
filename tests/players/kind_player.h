// The scripted players' one interface. Each kind of mini-game has one player in
// tests/players/<kind>/, described by a KindPlayer: the component that tells a level of
// that kind, the stored key that chooses its variant, the variants as authored, and "play
// the variant shown to a win through the console". tests/players/players.h lists them; the
// whole-loop player and the every-variant test iterate over that list, so a new kind's
// player is its folder and one entry there.
//
// A player wins with taps, drags and touches only (`tap`, `pointer`, `touch`), reading what
// a person would see through `get`, `tree` and `find`; it never calls the game's entries to
// win. LevelList is the one place the players read the level list.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/game_session.h"

namespace pp::test {

struct KindPlayer {
    std::string component;    // the mini-game component that tells a level's kind ("Lock")
    std::string levelKey;     // the stored key that chooses the variant ("currentLock");
                              // "" for a kind whose variants are its entries in the level
                              // list, each authoring its own values (no key chooses them)
    bool lastRepeats = false; // a win of the last variant leaves the key on it
    int keyStride = 1;        // the key of variant v is keyBase + v * keyStride (a block of
    int keyBase = 0;          // problems; a requirement that starts at 4)
    bool lastWraps = false;   // a win of the last variant stores 0
    /// The variants as authored, by name, in the order of the level key, read through the
    /// console from the level object at `level` (shown or not); without a level key, the
    /// names of the list's entries of this kind, in list order.
    std::function<std::vector<std::string>(GameSession&, const std::string& level)> variants;
    /// Plays the variant the level at `level` shows now to a win; answers whether the
    /// level showed it won (the shell's counting and win screen are the caller's to check).
    std::function<bool(GameSession&, const std::string& level)> win;
};

/// The level list as the console shows it: the GameManager's "Levels" field (object ids in
/// playing order) and its "currentLevel", each entry's object read with `get`.
class LevelList {
public:
    static constexpr const char* kManager = "/Managers";

    explicit LevelList(GameSession& game) : game_(game) {}

    /// The path of the level at `position` as the game's own main scene authors the list,
    /// for tests that set a game up before it starts ("" past the list).
    static std::string authoredPath(int position) {
        const auto levels = authoredLevelList();
        if (position < 0 || position >= int(levels.size())) return "";
        return "/" + levels[std::size_t(position)];
    }

    /// The entries' object paths, in playing order.
    std::vector<std::string> paths() {
        std::vector<std::string> out;
        const auto levels = manager()["Levels"];
        for (const auto& id : levels)
            out.push_back(game_.run("get " + id.dump())["object"]["path"]);
        return out;
    }
    int size() { return int(manager()["Levels"].size()); }
    /// The list position being played.
    int position() { return manager()["currentLevel"].get<int>(); }
    /// The path of the level object at `position`.
    std::string path(int position) {
        const auto levels = manager()["Levels"];
        if (position < 0 || position >= int(levels.size())) return "";
        return game_.run("get " + levels[std::size_t(position)].dump())["object"]["path"];
    }
    /// The level object shown now: the one at the played position, active.
    std::string active() {
        const std::string level = path(position());
        if (level.empty() || !game_.run("get " + level)["object"]["activeInHierarchy"].get<bool>())
            return "";
        return level;
    }

    /// Whether the level object at `level` holds a `component`, on itself or below it;
    /// `activeOnly`: on an object active in the hierarchy.
    bool holds(const std::string& level, const std::string& component, bool activeOnly = false) {
        const auto ids = game_.run("find type " + component)["ids"];
        for (const auto& id : ids) {
            const auto o = game_.run("get " + id.dump())["object"];
            const std::string at = o["path"];
            if ((at == level || at.rfind(level + "/", 0) == 0) &&
                (!activeOnly || o["activeInHierarchy"].get<bool>()))
                return true;
        }
        return false;
    }
    /// Every list position whose level holds `component`, in list order.
    std::vector<int> allHolding(const std::string& component) {
        std::vector<int> out;
        const auto all = paths();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (holds(all[i], component)) out.push_back(int(i));
        return out;
    }
    /// The first list position whose level holds `component`, or -1.
    int firstHolding(const std::string& component) {
        const auto all = paths();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (holds(all[i], component)) return int(i);
        return -1;
    }

private:
    GameSession::Json manager() { return game_.fields(kManager, "GameManager"); }
    GameSession& game_;
};

/// The player whose kind the level at `level` is (by its active components), or nullptr.
inline const KindPlayer* kindOf(GameSession& game, const std::vector<KindPlayer>& players,
                                const std::string& level) {
    LevelList list(game);
    for (const auto& p : players)
        if (list.holds(level, p.component, true)) return &p;
    return nullptr;
}

} // namespace pp::test
