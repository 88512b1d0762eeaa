// GameManager: the spine of the game. Each load of "MainScene" activates exactly one level
// object of the authored list, at the stored list position; a mini-game's win counts the
// level (both stored counters advance) and the buttons of the result screens reload the
// scene to move on. It also owns the shell's panels: rating, special level, chat master,
// settings with its privacy links, and the two confetti effects of the win screens.
//
// The special-level offer earned by a win waits for the next scene load (SpecialLevelOffer),
// so that the win card, its "+10" and the offer are never on screen at once.
//
// Stored: "currentLevel" (list position, wraps at load), "currentLevelText" (completed
// levels, never wraps), "rated", "chatMaster", "messengerLevel" (the chat-master rule).
//
// One level has one outcome: `levelCounted` is set by the first Win or winSkip of a scene
// load; afterwards Win does nothing and the skips only reload (a skip pressed on a win
// screen, or a rewarded continue after a loss some mini-games count as a pass, must not
// count the same level twice).
//
// The level list is written once: the children of the object `levelList` names ("Levels" in
// the main scene), in child order, are the levels. `Levels` is that list as references,
// following it from when the manager is created, so the console and the mini-games see it as
// a list; an entry is made when read (a load makes only the level it plays).
// Add a level by adding one child (usually an include of a level file) to that object.
//
// One live instance per scene load (the first one created); mini-games reach it through
// GameManager::live(engine).
#pragma once

#include <string>
#include <vector>

#include "platform/scene/child_list.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class ParticleEmitter;

/// Process-wide: a special-level offer earned by the last win, shown when the scene loads
/// again (after its win card has gone), so that it never opens over the win card.
struct SpecialLevelOffer {
    bool due = false;

    static void describe(Describe<SpecialLevelOffer>& d) {
        d.type("SpecialLevelOffer").runtime("due", &SpecialLevelOffer::due);
    }
};

class GameManager final : public Component {
public:
    // ---- authored ----
    bool Off = false;          // only the publisher handlers; nothing else
    Ref<GameObject> levelList; // its children are the levels, in playing order, all inactive
    Ref<ParticleEmitter> confettiPS, confettiPS2;
    Ref<GameObject> rating;             // rating panel; unset until the clean level has it
    Ref<GameObject> settings;           // inactive, scale 0 until opened
    Ref<GameObject> specialLevel;       // inactive, scale 0 until opened
    Ref<GameObject> chatMasterPanel;    // inactive until shown
    Ref<GameObject> crossPromo;         // hidden while the settings panel is open
    SoundRef levelMusic{"music_level"}; // the loop while a level plays (the result cards ask
                                        // for the main screen's); null = none
    // ---- runtime ----
    ChildList Levels;          // levelList's children, followed when created
    int currentLevel = 0;      // copy of "currentLevel", wrapped into the list at load
    int CurrentLevelText = 0;  // copy of "currentLevelText"
    bool once = false;         // a winSkip happened in this scene load
    bool levelCounted = false; // Win or winSkip counted this load's level

    /// The live instance of the loaded scene, or nullptr.
    static GameManager* live(Engine& engine);

    void created() override;
    void started() override;

    // ---- entries ----
    void Win();
    void winSkip();
    void skip();
    void TryAgain();
    void Restart();
    void Continue();
    void playConfetti();
    void openSpecialLevel();
    void openSettings();
    void closeSettings();
    void openPrivacyPolicy();
    void openPrivacySettings();

    static void describe(Describe<GameManager>& d);

private:
    /// Steps 1 to 5 of a win: notifications, rating rule, counters, special-level rule.
    void countLevel();
    void reload();
    /// A content fault the player would otherwise meet as a blank phone.
    void showOnScreen(const std::string& message);
};

/// The label "Level N Completed" of a win screen, N the stored completed levels when the
/// label starts (so a win screen shown after the win shows the level just completed).
class ShowLevel final : public Component {
public:
    int Level = 0; // runtime: the number shown

    void started() override;

    static void describe(Describe<ShowLevel>& d) {
        d.type("ShowLevel").runtime("Level", &ShowLevel::Level);
    }
};

/// The top bar's "Level N": the level being played, counted from 1, read when it starts.
class LevelNumberLabel final : public Component {
public:
    void started() override;
    static void describe(Describe<LevelNumberLabel>& d) { d.type("LevelNumberLabel"); }
};

} // namespace pp
