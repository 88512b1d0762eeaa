// Popcorn: the popcorn level. While the player holds a finger on the screen the popper
// (PopcornSpawn) shoots pieces from the object pool; every piece that lands in the bowl
// (DeletePopcorn) is a like, and the level is won once the likes reach the variant's goal.
// There is no loss: pieces that miss fall away and the pool hands them out again.
//
// The variant is chosen by the level key "PopcornLevel": a stored key below count - 1
// plays that variant, anything else (a negative key too) plays variant 0, so the last entry
// of `Levels` is never played. A win stores the next variant (0 after count - 1), then
// GameManager counts the level, and after 0.5 s (plus the extra wait) confetti, the win
// screen and +10 followers. The win is started once; later likes still count on the label.
//
// Authoring rules (validate): a goal for every entry of `Levels`, each at least 1, and a
// "Popcorn" pool in the level that can deliver pieces at all; the pool recycles each
// counted piece, so a pool of at least one copy can deliver any goal in time.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class DeletePopcorn;

class Popcorn final : public Component {
public:
    static constexpr const char* kPoolTag = "Popcorn"; // the pool and the pieces' tag

    // ---- authored ----
    std::vector<Ref<GameObject>> Levels; // the variants, all inactive in the file
    std::vector<int> likeGoal;           // likes to win, one per entry of Levels
    Ref<GameObject> winScreen;
    // ---- runtime ----
    int currentLevel = 0; // the active variant
    int currentGoal = 0;  // likeGoal[currentLevel]
    int currentLikes = 0; // pieces landed in the bowl
    Ref<DeletePopcorn> lievik;
    bool Once = false; // the win has been started in this scene load

    void started() override;

    // ---- entries ----
    /// One more piece in the bowl (the bowl calls it).
    void AddLike();
    void Win();

    static void describe(Describe<Popcorn>& d);

private:
    void showCount();
    Sequence winC();
};

} // namespace pp
