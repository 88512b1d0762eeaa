// MatchManager: the love-ball level. Two balls (LoveBall, tagged "LoveBall") lie apart on
// blocks; the player brings them together by TAPPING BLOCKS AWAY (TapBlock): a tapped
// block vanishes and the balls roll and fall by gravity alone. Nothing else moves them:
// no drag, no tilt. The first variant teaches the move with a hand over the one block to
// tap (`hint`, hidden at the first removal).
//
// One of the authored variants (`levels`) is activated by the level key "MatchLevel";
// the balls decide the ending and report it here: their meeting is `win` ("It is a
// Match !", the key advances, GameManager counts the level, after 1 s plus the extra wait
// confetti, the win screen, +10 followers); a ball touching a "MatchLost" object is
// `Lost` (failure pulse, the level-failed notification, the lost screen, -10 followers).
// The level has one outcome: the first report decides, every later one is ignored.
//
// Balls at rest apart with no block left to tap cannot meet any more: after `restSeconds`
// of that the level is lost as if a hazard was touched, instead of waiting for ever. While
// a block is left the player can still act, so the level waits.
//
// Variant rule: a negative stored key reads as 0; one at or past the number of variants
// plays a variant drawn uniformly from all of them, and its win stores that index plus one.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class Body2D;
class TextLabel;

class MatchManager final : public Component {
public:
    // ---- authored ----
    std::vector<Ref<GameObject>> levels; // the variants, all inactive in the file
    Ref<GameObject> matchUI;             // the level's overlay, shown at start
    Ref<TextLabel> MatchText;            // the headline: "It is a Match !" on the win
    Ref<GameObject> winScreen;
    Ref<GameObject> lostScreen;
    Ref<GameObject> hint;              // the teaching hand; hidden at the first removal
    float restSeconds = 2.5f;          // balls at rest apart, no block left: lost after this
    float restSpeed = 0.05f;           // units per second below which a ball counts as at rest
    SoundRef matchSound{"love_match"}; // the balls meet (the lost card has its own sound)
    // ---- runtime ----
    int currentLevel = 0; // index of the variant shown
    bool ended = false;   // win or Lost has run: later reports change nothing
    bool won = false;     // the ending was the win
    int blocksLeft = 0;   // tappable blocks still standing in the shown variant
    int removed = 0;      // blocks tapped away
    float restTimer = 0;  // seconds the balls have rested apart with no block left

    void started() override;
    void frame() override;

    // ---- entries ----
    void win();
    void Lost();
    /// A TapBlock of the shown variant was tapped away.
    void blockRemoved();

    static void describe(Describe<MatchManager>& d);

private:
    Sequence winC();
    Sequence lostC();
    bool ballsAtRest();

    std::vector<Ref<Body2D>> ballBodies_; // the shown variant's balls, gathered at start
};

} // namespace pp
