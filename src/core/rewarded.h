// Rewarded videos of the playing scene: the top bar's skip ("RV_SKIP_MiniGame"), the lost
// screen's continue ("RV_SKIP_LEVEL") and the special level ("RV_SPECIAL_LEVEL"). A skip
// counts the level (GameManager::winSkip) and advances the level key that the mini-game of
// the level registered (registerSkipKey), so its next variant comes when the kind is played
// again. The special level only reloads: its Win had already advanced the counters.
//
// One handled reward per scene load (`once`, `once2`); a reward for an earlier load's
// component never arrives, since its connection dies with it.
#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class Rewarded final : public Component {
public:
    std::string currentLevel; // key to advance on a skip; "" none. Authored, then mini-games
    bool once = false;        // a reward report was handled in this load
    bool once2 = false;       // a reward was acted on (skip or special level)

    void created() override;
    void started() override;

    // ---- entries: actions of authored buttons ----
    void ShowAdd();
    void ShowAddContinue();
    void showAddSpeciallevel();

    /// The reward report of the ad service.
    void rewardReceived(const std::string& placement);

    static void describe(Describe<Rewarded>& d) {
        d.type("Rewarded")
            .authored("currentLevel", &Rewarded::currentLevel)
            .runtime("once", &Rewarded::once)
            .runtime("once2", &Rewarded::once2)
            .entry("ShowAdd", &Rewarded::ShowAdd)
            .entry("ShowAddContinue", &Rewarded::ShowAddContinue)
            .entry("showAddSpeciallevel", &Rewarded::showAddSpeciallevel);
    }

private:
    void ask(const char* placement);
    void skipLevel();
};

/// Writes a mini-game's level key into the scene's Rewarded (when the mini-game starts).
void registerSkipKey(Engine& engine, std::string key);

/// A button that grows into view 2 s after its screen appeared (authored at scale zero).
class tryagainButton final : public Component {
public:
    void started() override;
    static void describe(Describe<tryagainButton>& d) { d.type("tryagainButton"); }

private:
    Sequence grow();
};

/// Marks the top bar's rewarded skip button; no behaviour of its own.
class SkipButton final : public Component {
public:
    static void describe(Describe<SkipButton>& d) { d.type("SkipButton"); }
};

} // namespace pp
