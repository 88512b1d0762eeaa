/*
 * Shows one phone variant picked from a stored win count, then on the first win moves the count
 * on, reports to GameManager and starts the delayed win screen. The count is read once, in
 * started(), and win() writes from that copy in storedLevel, so started() has to come first for
 * the stored progress to carry on.
 */
#include "minigames/repair/break/break_mobile_manager.h"

#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/settings/settings.h"

namespace pp {

namespace {
constexpr std::string_view kLevelKey = keys::breakMobileLevel;
constexpr float kWinScreenWait = 1.5f;
constexpr float kWinScreenWaitAB = 0.5f; // instead, when "Interstitials" is 4
} // namespace

void BreakMobileManager::describe(Describe<BreakMobileManager>& d) {
    d.type("BreakMobileManager")
        .authored("levels", &BreakMobileManager::levels)
        .authored("BreakMobileUI", &BreakMobileManager::BreakMobileUI)
        .authored("winScreen", &BreakMobileManager::winScreen)
        .runtime("currentLevel", &BreakMobileManager::currentLevel)
        .runtime("storedLevel", &BreakMobileManager::storedLevel)
        .runtime("won", &BreakMobileManager::won)
        .entry("win", &BreakMobileManager::win)
        .check([](const BreakMobileManager& m, std::vector<std::string>& problems) {
            if (m.levels.empty()) problems.push_back("\"levels\" lists no phone");
            for (std::size_t i = 0; i < m.levels.size(); ++i)
                if (!m.levels[i])
                    problems.push_back("\"levels\" entry " + std::to_string(i) +
                                       " names no object");
            if (!m.winScreen) problems.push_back("\"winScreen\" names no object");
        });
}

void BreakMobileManager::started() {
    Engine& e = engine();
    if (BreakMobileUI) BreakMobileUI->setActive(true);
    const int count = int(levels.size());
    storedLevel = e.settings().getInt(kLevelKey);
    // Only the copy is corrected here; the store keeps its negative value until a win writes 1.
    // Left negative, it would pass the "< count" test below and index before the list.
    if (storedLevel < 0) {
        e.log().line("BreakMobileManager: stored \"" + std::string(kLevelKey) + "\" is " +
                     std::to_string(storedLevel) + "; read as 0");
        storedLevel = 0;
    }
    // Leaves before the pick, since an empty list has no entry to draw or index.
    if (count == 0) {
        e.log().line("BreakMobileManager \"" + object().path() + "\": \"levels\" is empty");
        return;
    }
    // With three phones, a stored 2 shows entry 2, while a stored 3 or 7 draws among entries 0 to
    // 2. The draw is used as an index unchecked, so it must stay below count.
    currentLevel = storedLevel < count ? storedLevel : e.random().range(0, count);
    if (GameObject* phone = levels[std::size_t(currentLevel)].get())
        phone->setActive(true);
    else
        e.log().line("BreakMobileManager \"" + object().path() + "\": \"levels\" entry " +
                     std::to_string(currentLevel) + " names no object");
}

void BreakMobileManager::win() {
    if (won) return;
    won = true;
    Engine& e = engine();
    // Counts from storedLevel, not the variant shown: a stored 7 with variant 1 drawn becomes 8.
    e.settings().setInt(kLevelKey, saturatingAdd(storedLevel, 1));
    if (GameManager* manager = GameManager::live(e)) {
        manager->Win();
        manager->playConfetti();
    }
    startSequence(winSequence());
}

Sequence BreakMobileManager::winSequence() {
    // One wait holds back both the screen and the followers; without a winScreen the followers
    // still change.
    co_await waitSeconds(interstitialsAB(engine()) ? kWinScreenWaitAB : kWinScreenWait);
    if (winScreen) winScreen->setActive(true);
    startFollowerChange(*this, rules::kFollowersForWin);
}

} // namespace pp
