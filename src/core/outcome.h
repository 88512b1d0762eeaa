// The common ending of a level, shared by every mini-game: the win sequence and the loss
// sequence are one mechanism with four steps, each mini-game giving its own values:
//
//   1. prelude   done at once (haptic pulse, level key, GameManager::Win, labels...)
//   2. first wait, in game time or real time (0 = none)
//   3. extra wait of 0.5 s when the remote value "Interstitials" was 4 at the publisher's
//      ready report (ABinterstitial), for sequences that have it
//   4. closing   done at once (confetti, the result screen, the follower change)
//
// A mini-game starts it as a sequence of its own component, so a scene reload cancels what
// is left:   startSequence(outcomeSequence(engine(), {.prelude = ..., .firstWait = 1, ...}));
// Mini-games whose ending has another shape use the pieces below in a sequence of their own.
#pragma once

#include <functional>

#include "platform/scene/sequence.h"

namespace pp {

class Component;
class Engine;
class GameObject;

struct OutcomeSteps {
    std::function<void()> prelude; // done at once; default none
    float firstWait = 0;           // seconds; 0 = no wait
    bool realTime = false;         // the first wait in real time (unaffected by time scale)
    bool extraWait = false;        // +0.5 s when ABinterstitial is 4
    std::function<void()> closing; // done at the end; default none
};

/// The four steps as a sequence; the waits use the engine's clock.
Sequence outcomeSequence(Engine& engine, OutcomeSteps steps);

/// The outcome-wait setting of the ad host equals 4 (the lengthened pause is on).
bool interstitialsAB(Engine& engine);

/// Tells the publisher that the level the live GameManager shows failed (read now).
void notifyLevelFailed(Engine& engine);

/// Starts Followers::addFollowers(amount) as a sequence of `owner` (so the change dies with
/// the mini-game's object or a reload). Logged and skipped when the scene has no Followers.
void startFollowerChange(Component& owner, int amount);

/// The common win closing: confetti from the live GameManager, `winScreen` shown (when
/// given), then the follower gain for a win as a sequence of `owner`.
void closeWon(Component& owner, GameObject* winScreen);

} // namespace pp
