/*
 * Runs the cut level from showing one phone layout to the win screen. At start the stored level
 * key picks the layout, which is switched on after the overlay. The knife finds this controller
 * through the process-wide value set at creation and reports the finish to Win, which moves the
 * key on and then ends the level by one of two routes, at once or after a short wait. Both routes
 * meet in showWin.
 */
#include "minigames/repair/cut/cut_mobile.h"

#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/stored_keys.h"
#include "core/variant_pick.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"

namespace pp {

namespace {
constexpr std::string_view kLevelKey = keys::cutLevel;
constexpr float kInterstitialWait = 0.5f;
} // namespace

void CutMobile::describe(Describe<CutMobile>& d) {
    d.type("CutMobile")
        .authored("Levels", &CutMobile::Levels)
        .authored("UI", &CutMobile::UI)
        .authored("WinScreen", &CutMobile::WinScreen)
        .runtime("currentLevel", &CutMobile::currentLevel)
        .runtime("won", &CutMobile::won)
        .runtime("winShown", &CutMobile::winShown)
        .entry("Win", &CutMobile::Win)
        .entry("Interstitial4", &CutMobile::Interstitial4)
        .check([](const CutMobile& c, std::vector<std::string>& problems) {
            if (c.Levels.empty()) problems.push_back("\"Levels\" lists no phone");
            for (std::size_t i = 0; i < c.Levels.size(); ++i)
                if (!c.Levels[i])
                    problems.push_back("\"Levels\" entry " + std::to_string(i) +
                                       " names no object");
            if (!c.WinScreen) problems.push_back("\"WinScreen\" names no object");
        });
}

CutMobile* CutMobile::instance(Engine& engine) {
    return engine.processValue<CutMobileValues>().instance.get();
}

void CutMobile::created() {
    engine().processValue<CutMobileValues>().instance = this;
}

void CutMobile::started() {
    Engine& e = engine();
    if (UI) UI->setActive(true);
    const int count = int(Levels.size());
    const int stored = e.settings().getInt(kLevelKey);
    // With three layouts a stored 3 shows layout 0. The key is not rewritten here, so it stays 3
    // until Win stores the next one.
    currentLevel = variantIndex(stored, count, PastEnd::First, e.random());
    if (stored != currentLevel)
        e.log().line("CutMobile: stored \"" + std::string(kLevelKey) + "\" is " +
                     std::to_string(stored) + ", outside the list; read as 0");
    if (count == 0) {
        e.log().line("CutMobile \"" + object().path() + "\": \"Levels\" is empty");
        return;
    }
    if (GameObject* layout = Levels[std::size_t(currentLevel)].get())
        layout->setActive(true);
    else
        e.log().line("CutMobile \"" + object().path() + "\": \"Levels\" entry " +
                     std::to_string(currentLevel) + " names no object");
}

void CutMobile::Win() {
    if (won) return;
    won = true;
    Engine& e = engine();
    const int count = int(Levels.size());
    // From here on currentLevel names the next layout, not the one on screen. With three layouts a
    // win on 1 stores 2 and a win on 2 stores 0; an empty list also gives 0, as count - 1 is then
    // -1.
    currentLevel = currentLevel < count - 1 ? currentLevel + 1 : 0;
    e.settings().setInt(kLevelKey, currentLevel);
    e.services().haptics->success();
    if (interstitialsAB(e)) {
        Interstitial4();
        return;
    }
    if (GameManager* manager = GameManager::live(e)) manager->Win();
    showWin();
}

void CutMobile::Interstitial4() {
    // one win screen and one follower gain per load, however often it is called
    if (winShown) return;
    winShown = true;
    startSequence(interstitial4Sequence());
}

Sequence CutMobile::interstitial4Sequence() {
    // The manager hears of the win before the wait; the screen, the confetti and the follower gain
    // come 0.5 s later.
    if (GameManager* manager = GameManager::live(engine())) manager->Win();
    co_await waitSeconds(kInterstitialWait);
    showWin();
}

void CutMobile::showWin() {
    winShown = true;
    if (WinScreen) WinScreen->setActive(true);
    if (GameManager* manager = GameManager::live(engine())) manager->playConfetti();
    startFollowerChange(*this, rules::kFollowersForWin);
}

} // namespace pp
