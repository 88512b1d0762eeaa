/*
 * Shows the dirty phone a stored index selects and, on the first win, stores the next index,
 * reports to GameManager and sees that the win screen follows. The screen sequence is reached
 * either directly from Win or by a later call to winScreenOn, which is why won and
 * winScreenStarted are separate flags: the second step may come well after the first.
 */
#include "minigames/repair/clean/clean_mobile.h"

#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/stored_keys.h"
#include "minigames/repair/clean/dirt.h"
#include "platform/anim/particle_emitter.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"

namespace pp {

namespace {
constexpr std::string_view kLevelKey = keys::cleanLevel;
constexpr float kWinScreenDelay = 0.3f;
} // namespace

void CleanMobile::describe(Describe<CleanMobile>& d) {
    d.type("CleanMobile")
        .authored("phones", &CleanMobile::phones)
        .authored("cleanMobileUI", &CleanMobile::cleanMobileUI)
        .authored("sparks", &CleanMobile::sparks)
        .authored("WinScreen", &CleanMobile::WinScreen)
        .runtime("level", &CleanMobile::level)
        .runtime("stepsToComplete", &CleanMobile::stepsToComplete)
        .runtime("won", &CleanMobile::won)
        .runtime("winScreenStarted", &CleanMobile::winScreenStarted)
        .entry("Win", &CleanMobile::Win)
        .entry("winScreenOn", &CleanMobile::winScreenOn)
        .check([](const CleanMobile& c, std::vector<std::string>& problems) {
            if (c.phones.empty()) problems.push_back("\"phones\" lists no dirty phone");
            for (std::size_t i = 0; i < c.phones.size(); ++i)
                if (!c.phones[i])
                    problems.push_back("\"phones\" entry " + std::to_string(i) +
                                       " names no object");
            if (!c.WinScreen) problems.push_back("\"WinScreen\" names no object");
        });
}

void CleanMobile::started() {
    Engine& e = engine();
    if (cleanMobileUI) cleanMobileUI->setActive(true);
    const int count = int(phones.size());
    level = e.settings().getInt(kLevelKey);
    // Win stores level + 1 without wrapping, so the wrap happens here: with three phones, winning
    // variant 2 stores 3, and the next start reads 3, plays 0 and writes 0 back. An empty list
    // also ends up here, as any index is then out of range.
    if (level >= count || level < 0) {
        level = 0;
        e.settings().setInt(kLevelKey, 0);
    }
    if (count == 0) {
        // a content fault the validator reports; nothing to clean, nothing to win
        e.log().line("CleanMobile \"" + object().path() + "\": \"phones\" is empty");
        return;
    }
    if (GameObject* phone = phones[std::size_t(level)].get()) {
        phone->setActive(true);
        // A phone without a DirtyPhone on its own object leaves stepsToComplete at 0; children are
        // not searched.
        if (auto* dirty = phone->getComponent<DirtyPhone>()) stepsToComplete = dirty->steps;
    } else {
        e.log().line("CleanMobile \"" + object().path() + "\": \"phones\" entry " +
                     std::to_string(level) + " names no object");
    }
}

void CleanMobile::Win() {
    if (won) return;
    won = true;
    Engine& e = engine();
    Settings& store = e.settings();
    // Read once, before GameManager's Win runs, so both tests of it below agree: the screen is
    // started either at once or by the prompt check at the end.
    const bool rated = store.getInt(keys::rated) == 1;
    if (rated) winScreenOn();
    e.services().haptics->success();
    GameManager* manager = GameManager::live(e);
    // Has to run before the prompt check below, because this call is what brings the rating prompt
    // up.
    if (manager) manager->Win();
    store.setInt(kLevelKey, level + 1);
    if (sparks) sparks->play();
    if (!rated) {
        // the prompt hands on to the win screen; without a prompt on screen nobody would
        const bool promptShown = manager && manager->rating && manager->rating->activeInHierarchy();
        // Reached with no manager, no rating object, or one that is inactive itself or under an
        // inactive parent. Should the prompt call winScreenOn later all the same, that call does
        // nothing.
        if (!promptShown) {
            e.log().line("CleanMobile: won while \"rated\" is 0 but no rating prompt is up; "
                         "the win screen follows without it");
            winScreenOn();
        }
    }
}

void CleanMobile::winScreenOn() {
    if (winScreenStarted) return;
    // Set before the sequence starts, so a second call during the 0.3 s wait cannot start another
    // one and add the followers twice.
    winScreenStarted = true;
    startSequence(winScreenSequence());
}

Sequence CleanMobile::winScreenSequence() {
    co_await waitSeconds(kWinScreenDelay);
    // Looked up after the wait, so no manager pointer is held across it; with none live, the
    // screen and the followers still come.
    if (GameManager* manager = GameManager::live(engine())) manager->playConfetti();
    if (WinScreen) WinScreen->setActive(true);
    startFollowerChange(*this, rules::kFollowersForWin);
}

} // namespace pp
