// Basket: the basket level. One of the authored variants (`Levels`) is activated by the
// level key "BasketLevel"; its balls (Projectile, tagged "Projectile") are thrown into the
// hoop's trigger. Each score plays the net's effect (the ParticleEmitter on the object
// tagged "Net"); when every ball counted at the start has scored, the level is won once:
// the key advances, GameManager counts the level, and after 0.5 s (plus the extra wait)
// confetti, the win screen and +10 followers. There is no loss: a missed ball can be
// thrown again.
//
// Variant rule: a stored key below count - 1 plays that variant; anything else (and a
// negative key) plays variant 0, so the last entry of `Levels` is never played.
#pragma once

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class ParticleEmitter;

class Basket final : public Component {
public:
    // ---- authored ----
    Ref<GameObject> BasketUI;            // the level's interface group, shown at start
    std::vector<Ref<GameObject>> Levels; // the variants, all inactive in the file
    Ref<GameObject> winScreen;
    SoundRef scoreSound{"score"}; // each ball in the net
    // ---- runtime ----
    int currentLevel = 0; // the active variant
    int BallNumber = 0;   // balls to score: active "Projectile" objects at start
    int Points = 0;       // balls scored
    bool won = false;     // the win has been counted in this scene load
    Ref<ParticleEmitter> PS;

    void started() override;

    // ---- entries ----
    void Score();
    void Win();

    static void describe(Describe<Basket>& d);

private:
    Sequence winC();
};

} // namespace pp
