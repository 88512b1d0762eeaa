/*
 * Runs the shared end of a level as a coroutine and offers its parts, such as the failure report
 * and the win closing, for endings that are built differently. Follower changes run as sequences
 * of the calling component.
 */
#include "core/outcome.h"

#include "core/followers.h"
#include "core/game_manager.h"
#include "core/interstitial.h"
#include "core/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"

namespace pp {

// steps is taken by value because the coroutine outlives the call that built it; a reference could
// dangle after the first wait. With firstWait 1 and the extra wait on, closing runs after 1.5 s.
Sequence outcomeSequence(Engine& engine, OutcomeSteps steps) {
    if (steps.prelude) steps.prelude();
    if (steps.firstWait > 0) {
        if (steps.realTime)
            co_await waitRealSeconds(steps.firstWait);
        else
            co_await waitSeconds(steps.firstWait);
    }
    // read when the first wait is over: a ready report during it still counts
    if (steps.extraWait && interstitialsAB(engine)) co_await waitSeconds(0.5f);
    if (steps.closing) steps.closing();
}

bool interstitialsAB(Engine& engine) {
    return engine.processValue<AdHostValues>().ABinterstitial == 4;
}

void notifyLevelFailed(Engine& engine) {
    GameManager* gm = GameManager::live(engine);
    // without a live GameManager (a test scene) the level number is the stored one
    int level = gm ? gm->CurrentLevelText : engine.settings().getInt(keys::currentLevelText);
    engine.services().publisher->levelFailed(level);
}

void startFollowerChange(Component& owner, int amount) {
    Engine& engine = owner.engine();
    Followers* followers = engine.scene().findComponent<Followers>();
    if (!followers) {
        engine.log().line("followers: no follower display in the scene; change of " +
                          std::to_string(amount) + " not counted");
        return;
    }
    owner.startSequence(followers->addFollowers(amount));
}

void closeWon(Component& owner, GameObject* winScreen) {
    // Without a live GameManager only the confetti is left out; the win screen and the follower
    // gain still follow.
    if (auto* gm = GameManager::live(owner.engine())) gm->playConfetti();
    if (winScreen) winScreen->setActive(true);
    startFollowerChange(owner, rules::kFollowersForWin);
}

} // namespace pp
