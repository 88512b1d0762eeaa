/*
 * Holds the love-ball level's single outcome and watches for balls that are stuck. Start-up shows
 * a variant and counts its blocks and balls; each removed block lowers the count, and at zero the
 * frame hook begins timing how long the balls stay at rest. A meeting, a hazard or that timer ends
 * the level through win or Lost, which share the flag ended and hand the visible ending to a
 * sequence.
 */
#include "minigames/physics/match/match_manager.h"

#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/rewarded.h"
#include "core/stored_keys.h"
#include "core/variant_pick.h"
#include "minigames/physics/match/love_ball.h"
#include "minigames/physics/match/tap_block.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/body2d.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "platform/ui/text_label.h"

namespace pp {

namespace {
constexpr std::string_view kLevelKey = keys::matchLevel;
constexpr VariantPick kPick{.owner = "MatchManager", .key = kLevelKey, .pastEnd = PastEnd::Random};

/// The shown variant's blocks and balls (a walk of active objects: waiting children hold
/// nothing).
void gather(const GameObject& o, int& blocks, std::vector<Ref<Body2D>>& balls) {
    // An inactive object ends the walk for its whole branch, so blocks and balls beneath it are
    // not counted even if they are active themselves.
    if (!o.activeSelf()) return;
    if (o.getComponent<TapBlock>()) ++blocks;
    if (o.getComponent<LoveBall>())
        if (auto* body = o.getComponent<Body2D>()) balls.emplace_back(body);
    for (std::size_t i = 0; i < o.madeChildCount(); ++i)
        gather(*o.madeChild(i), blocks, balls);
}
} // namespace

void MatchManager::describe(Describe<MatchManager>& d) {
    d.type("MatchManager")
        .authored("levels", &MatchManager::levels)
        .authored("matchUI", &MatchManager::matchUI)
        .authored("MatchText", &MatchManager::MatchText)
        .authored("winScreen", &MatchManager::winScreen)
        .authored("lostScreen", &MatchManager::lostScreen)
        .authored("hint", &MatchManager::hint)
        .authored("restSeconds", &MatchManager::restSeconds)
        .authored("restSpeed", &MatchManager::restSpeed)
        .authored("matchSound", &MatchManager::matchSound)
        .runtime("currentLevel", &MatchManager::currentLevel)
        .runtime("ended", &MatchManager::ended)
        .runtime("won", &MatchManager::won)
        .runtime("blocksLeft", &MatchManager::blocksLeft)
        .runtime("removed", &MatchManager::removed)
        .runtime("restTimer", &MatchManager::restTimer)
        .entry("win", &MatchManager::win)
        .entry("Lost", &MatchManager::Lost)
        .check([](const MatchManager& m, std::vector<std::string>& problems) {
            if (m.levels.empty()) problems.push_back("\"levels\" lists no variant");
            for (std::size_t i = 0; i < m.levels.size(); ++i)
                if (!m.levels[i])
                    problems.push_back("\"levels\" entry " + std::to_string(i) + " is not set");
            if (!m.winScreen) problems.push_back("\"winScreen\" is not set");
            if (!m.lostScreen) problems.push_back("\"lostScreen\" is not set");
            // Written as a negated comparison so that a NaN is reported too.
            if (!(m.restSeconds > 0))
                problems.push_back("\"restSeconds\" must be above 0: a level at rest would "
                                   "be lost at once");
        });
}

void MatchManager::started() {
    Engine& e = engine();
    registerSkipKey(e, std::string(kLevelKey));
    if (matchUI) matchUI->setActive(true);
    currentLevel = pickVariant(e, kPick, int(levels.size()));
    if (GameObject* shown = showVariant(e, kPick, object().path(), levels, currentLevel)) {
        blocksLeft = 0;
        ballBodies_.clear();
        // gather adds to what it is given, so the count and the list are cleared first.
        gather(*shown, blocksLeft, ballBodies_);
    }
}

void MatchManager::frame() {
    // Only once nothing is left to tap can the balls be stuck for good.
    if (ended || blocksLeft > 0) return;
    // The rest must be unbroken: a ball that is still for an instant, as at the top of a bounce,
    // gains a little time and loses it when it moves again.
    if (!ballsAtRest()) {
        restTimer = 0;
        return;
    }
    restTimer += engine().clock().deltaTime();
    if (restTimer >= restSeconds) {
        engine().log().line("MatchManager: the balls rest apart with no block left; lost");
        Lost();
    } else {
        // Asks for a frame when the remaining time is up: with 2.5 seconds required and 1 already
        // rested, in 1.5 seconds. Without it the timer could stall while nothing moves.
        engine().wakeIn(restSeconds - restTimer); // sleeping bodies bring no frames
    }
}

// A speed equal to restSpeed counts as rest. Balls that no longer exist are skipped, so an empty
// list is at rest as well.
bool MatchManager::ballsAtRest() {
    for (const Ref<Body2D>& body : ballBodies_)
        if (body && body->velocity().length() > restSpeed) return false;
    return true;
}

void MatchManager::blockRemoved() {
    // The count stops at zero, since frame reads zero as nothing left to tap.
    if (blocksLeft > 0) --blocksLeft;
    ++removed;
    // The balls get the full waiting time after the last removal.
    restTimer = 0;
    if (hint) hint->setActive(false);
}

void MatchManager::win() {
    if (ended) return;
    // Set before the sound, the settings and the sequence, so the second ball's report or the rest
    // timer cannot start another ending.
    ended = true;
    won = true;
    Engine& e = engine();
    e.services().playSound(matchSound);
    if (MatchText) MatchText->showMessage({.id = "It is a Match !", .context = "match"});
    // Winning variant 4 stores 5. The key is written now, not in the delayed sequence, so the
    // progress does not depend on the ending playing out.
    currentLevel += 1;
    e.settings().setInt(kLevelKey, currentLevel);
    if (auto* gm = GameManager::live(e)) gm->Win();
    startSequence(winC());
}

// Reached from a ball's hazard contact and from the rest timer in frame; the stored key stays as
// it was.
void MatchManager::Lost() {
    if (ended) return;
    ended = true;
    startSequence(lostC());
}

Sequence MatchManager::winC() {
    OutcomeSteps steps;
    steps.firstWait = 1;
    steps.extraWait = true;
    // The win screen waits for this closing step, whereas the headline and the sound have already
    // come from win.
    steps.closing = [this] { closeWon(*this, winScreen.get()); };
    co_await outcomeSequence(engine(), std::move(steps));
}

Sequence MatchManager::lostC() {
    OutcomeSteps steps;
    // The failure pulse is the prelude, separate from the closing step that brings the
    // notification, the screen and the follower loss.
    steps.prelude = [this] { engine().services().haptics->failure(); };
    steps.closing = [this] {
        notifyLevelFailed(engine());
        if (lostScreen) lostScreen->setActive(true);
        startFollowerChange(*this, rules::kFollowersForLoss);
    };
    co_await outcomeSequence(engine(), std::move(steps));
}

} // namespace pp
