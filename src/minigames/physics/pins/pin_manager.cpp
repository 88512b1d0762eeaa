/*
 * Chooses the puzzle and its hint at start, then runs one ending. started() picks an index, shows
 * that entry of `Levels` and reads its balls; later PinCup calls win() or lost(). Both share
 * `once`, and both hand an OutcomeSteps to outcomeSequence, with the work special to that ending
 * in its prelude and closing.
 */
#include "minigames/physics/pins/pin_manager.h"

#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/rewarded.h"
#include "core/stored_keys.h"
#include "core/variant_pick.h"
#include "minigames/physics/pins/emoji.h"
#include "platform/engine/engine.h"
#include "platform/random/random.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"

namespace pp {

namespace {
constexpr std::string_view kLevelKey = keys::pinLevel;
constexpr VariantPick kPick{
    .owner = "PinManager", .key = kLevelKey, .noun = "puzzle", .pastEnd = PastEnd::Random};
} // namespace

void PinManager::describe(Describe<PinManager>& d) {
    d.type("PinManager")
        .authored("PinUI", &PinManager::PinUI)
        .authored("winScreen", &PinManager::winScreen)
        .authored("looseScreen", &PinManager::looseScreen)
        .authored("Levels", &PinManager::Levels)
        .authored("swipeHint", &PinManager::swipeHint)
        .authored("sleepyHint", &PinManager::sleepyHint)
        .runtime("currentLevel", &PinManager::currentLevel)
        .runtime("once", &PinManager::once)
        .entry("win", &PinManager::win)
        .entry("lost", &PinManager::lost)
        .check([](const PinManager& m, std::vector<std::string>& problems) {
            if (m.Levels.empty()) problems.push_back("\"Levels\" lists no puzzle");
            for (std::size_t i = 0; i < m.Levels.size(); ++i)
                if (!m.Levels[i])
                    problems.push_back("\"Levels\" entry " + std::to_string(i) + " is not set");
            if (!m.winScreen || !m.looseScreen)
                problems.push_back("\"winScreen\" and \"looseScreen\" must both be set");
        });
}

void PinManager::started() {
    Engine& e = engine();
    registerSkipKey(e, std::string(kLevelKey));
    if (PinUI) PinUI->setActive(true);
    currentLevel = pickVariant(e, kPick, int(Levels.size()));
    GameObject* puzzle = showVariant(e, kPick, object().path(), Levels, currentLevel);
    // read before any contact: a sleepy ball touching a ready one wakes in the first step
    bool sleepy = false;
    // One sleepy ball is enough: `ready` values of true, false, true make `sleepy` true. With no
    // puzzle shown the flag stays false and the swipe hint is used.
    if (puzzle)
        for (const emoji* ball : puzzle->getComponentsInChildren<emoji>())
            sleepy = sleepy || !ball->ready;
    if (swipeHint) swipeHint->setActive(!sleepy);
    if (sleepyHint) sleepyHint->setActive(sleepy);
}

void PinManager::win() {
    // Shared with lost(): if a ready ball completes the count and a sleepy one falls in
    // afterwards, the loss is ignored.
    if (once) return;
    once = true;
    OutcomeSteps steps;
    steps.prelude = [this] {
        Engine& e = engine();
        // With five puzzles, winning index 4 stores 5, which is past the list, so the next start
        // picks at random; winning a random puzzle 2 stores 3 and the order resumes there.
        e.settings().setInt(kLevelKey, currentLevel + 1);
        if (auto* gm = GameManager::live(e)) gm->Win();
    };
    steps.firstWait = 1.0f; // two waits of 0.5 s
    steps.extraWait = true;
    steps.closing = [this] { closeWon(*this, winScreen.get()); };
    startSequence(outcomeSequence(engine(), std::move(steps)));
}

void PinManager::lost() {
    if (once) return;
    once = true;
    // The loss sequence plays out over time; notifyLevelFailed is called now, without waiting for
    // the lost screen.
    startSequence(lostE());
    notifyLevelFailed(engine());
}

Sequence PinManager::lostE() {
    OutcomeSteps steps;
    steps.prelude = [this] { engine().services().haptics->failure(); };
    steps.firstWait = 0.5f;
    steps.extraWait = true;
    // The screen may be unset here; the follower change starts either way.
    steps.closing = [this] {
        if (looseScreen) looseScreen->setActive(true);
        startFollowerChange(*this, rules::kFollowersForLoss);
    };
    co_await outcomeSequence(engine(), std::move(steps));
}

} // namespace pp
