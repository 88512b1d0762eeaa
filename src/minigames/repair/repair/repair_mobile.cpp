/*
 * Runs the repair level: picks the variant, counts its fixes down and plays the win. started
 * switches on the stored variant and sets neededFixes from its place in the list. A tap on a
 * misplaced RepairButton slides it home, and at the end of the slide its check reports to
 * RepairMobile::fixed. The last report calls win, which stores the next level, sends the cover off
 * and back and starts the closing sequence. Once won is set, later reports and calls change
 * nothing.
 */
#include "minigames/repair/repair/repair_mobile.h"

#include <algorithm>

#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/rewarded.h"
#include "core/stored_keys.h"
#include "core/variant_pick.h"
#include "minigames/repair/components/phone_component.h"
#include "minigames/repair/cover/cover.h"
#include "platform/anim/state_animator.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "platform/tween/tweens.h"

namespace pp {

namespace {
constexpr std::string_view kLevelKey = keys::repairLevel;
constexpr float kCoverLegSeconds = 0.5f;
constexpr float kWinFirstWait = 1.5f;
} // namespace

// ---------------------------------------------------------------------------------------
// RepairMobile

void RepairMobile::describe(Describe<RepairMobile>& d) {
    // The cover field goes by "kryt" in authored data, so a level must use that name.
    d.type("RepairMobile")
        .authored("Levels", &RepairMobile::Levels)
        .authored("kryt", &RepairMobile::cover)
        .authored("winScreen", &RepairMobile::winScreen)
        .authored("skipbuttonPanel", &RepairMobile::skipbuttonPanel)
        .authored("coverAway", &RepairMobile::coverAway)
        .authored("fixSound", &RepairMobile::fixSound)
        .runtime("currentLevel", &RepairMobile::currentLevel)
        .runtime("neededFixes", &RepairMobile::neededFixes)
        .runtime("won", &RepairMobile::won)
        .entry("win", &RepairMobile::win)
        .check([](const RepairMobile& r, std::vector<std::string>& problems) {
            if (r.Levels.empty()) problems.push_back("\"Levels\" lists no variant");
            for (std::size_t i = 0; i < r.Levels.size(); ++i) {
                if (!r.Levels[i]) {
                    problems.push_back("\"Levels\" entry " + std::to_string(i) +
                                       " names no object");
                    continue;
                }
                // the fix count is fixed by the variant's place, so its faults must match
                const int want = i == 0 ? kFixesFirst : kFixesLater;
                int faults = 0;
                // The variants are authored inactive, so both searches pass true to take in
                // inactive objects. Too few faults would leave neededFixes above 0 with nothing
                // left to fix; too many would win before all are fixed. In a later variant, one
                // misplaced button and one part that is not broken make the 2 it wants.
                for (auto* b : r.Levels[i]->getComponentsInChildren<RepairButton>(true))
                    if (b->WrongPosition) ++faults;
                for (auto* p : r.Levels[i]->getComponentsInChildren<PhoneComponent>(true))
                    if (!p->broken) ++faults; // a new part to place
                if (faults != want)
                    problems.push_back("\"Levels\" entry " + std::to_string(i) + " has " +
                                       std::to_string(faults) + " faults; it must have " +
                                       std::to_string(want));
            }
            if (!r.cover) problems.push_back("\"kryt\" names no cover");
            if (!r.winScreen) problems.push_back("\"winScreen\" names no object");
        });
}

void RepairMobile::started() {
    Engine& e = engine();
    registerSkipKey(e, std::string(kLevelKey));
    // a level file cannot name the shell's objects: unauthored, the panel is the shell's skip
    if (!skipbuttonPanel)
        if (auto* skip = e.scene().findComponent<SkipButton>(true))
            skipbuttonPanel = &skip->object();
    if (skipbuttonPanel) skipbuttonPanel->setActive(true);
    const int count = int(Levels.size());
    const int stored = e.settings().getInt(kLevelKey);
    // With three variants a stored 3 plays variant 2. The key is left as stored; the log line
    // below reports the difference.
    currentLevel = variantIndex(stored, count, PastEnd::Last, e.random());
    if (stored != currentLevel)
        e.log().line("RepairMobile: stored \"" + std::string(kLevelKey) + "\" is " +
                     std::to_string(stored) + "; playing variant " + std::to_string(currentLevel));
    neededFixes = currentLevel == 0 ? kFixesFirst : kFixesLater;
    if (currentLevel < count && Levels[std::size_t(currentLevel)])
        Levels[std::size_t(currentLevel)]->setActive(true);
    else
        e.log().line("RepairMobile \"" + object().path() + "\": no variant to play");
}

void RepairMobile::fixed() {
    // A report after the win, or with nothing left to count, must not take the count below 0.
    if (won || neededFixes <= 0) return;
    neededFixes -= 1;
    engine().services().playSound(fixSound);
    if (neededFixes == 0) win();
}

void RepairMobile::win() {
    if (won) return;
    won = true;
    Engine& e = engine();
    const int last = std::max(int(Levels.size()) - 1, 0);
    // A win on the last variant leaves the key alone: with three variants a win on 1 stores 2, and
    // a win on 2 stores nothing. An empty list makes last 0, so nothing is stored then either.
    if (currentLevel < last) e.settings().setInt(kLevelKey, currentLevel + 1);
    e.log().line("Win");
    if (auto* gm = GameManager::live(e)) gm->Win();
    // the level is counted: a rewarded skip now would count it twice
    if (skipbuttonPanel) skipbuttonPanel->setActive(false);
    if (cover) {
        if (cover->anim) cover->anim->setEnabled(false);
        // The first leg goes to a world point, the second to the zero of the parent's space, 0.5 s
        // each. Together they take 1 s, less than the 1.5 s first wait that winC asks for. The
        // callback tests the cover again, since it may be gone by the time the first leg ends.
        e.tweens().position(cover->object(), coverAway, kCoverLegSeconds).onComplete([this] {
            if (cover) engine().tweens().localPosition(cover->object(), Vec3{}, kCoverLegSeconds);
        });
    }
    startSequence(winC());
}

Sequence RepairMobile::winC() {
    if (auto* gm = GameManager::live(engine())) gm->playConfetti();
    OutcomeSteps steps;
    steps.firstWait = kWinFirstWait;
    steps.extraWait = true;
    steps.closing = [this] {
        if (winScreen) winScreen->setActive(true);
        startFollowerChange(*this, rules::kFollowersForWin);
    };
    co_await outcomeSequence(engine(), std::move(steps));
}

// ---------------------------------------------------------------------------------------
// RepairButton

void RepairButton::describe(Describe<RepairButton>& d) {
    d.type("RepairButton")
        .authored("WrongPosition", &RepairButton::WrongPosition)
        .authored("green", &RepairButton::green)
        .authored("hand", &RepairButton::hand)
        .authored("fixedPosition", &RepairButton::fixedPosition)
        .authored("slideSeconds", &RepairButton::slideSeconds)
        .runtime("sliding", &RepairButton::sliding);
}

void RepairButton::colliderPressed(const PointerEvent&) {
    if (!WrongPosition) return; // in place, or already sliding
    // Cleared at the tap, not at the end of the slide, so a second tap on a moving part returns
    // above and the fix is counted once.
    WrongPosition = false;
    sliding = true;
    Engine& e = engine();
    e.services().haptics->light();
    if (hand) hand->setActive(false);
    e.tweens().localPosition(object(), fixedPosition, slideSeconds).onComplete([this] { check(); });
}

void RepairButton::check() {
    sliding = false;
    // Without an authored green the part keeps its material, and the fix still counts.
    if (auto* mesh = object().getComponent<ShapeMesh>(); mesh && !green.path.empty())
        mesh->material = green;
    if (auto* mobile = engine().scene().findComponent<RepairMobile>()) mobile->fixed();
}

} // namespace pp
