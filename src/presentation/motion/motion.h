// Small motion behaviours that screens and levels attach to objects: the follower gain
// flying to the counter on a win screen, a panel that shrinks away and reveals two arrows,
// a button that pops in, a pulsing text, an object that shrinks away, a constant spin, and
// one empty marker. Each acts on its own object (WinAnimation on the two it names) through
// the engine's tweens, which die with their targets; none is called by game code.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"
#include "platform/tween/ease.h"

namespace pp {

/// On a win screen: after 0.5 s the gain label flies onto the follower counter in 0.75 s,
/// swelling to 1.2 for 0.2 s and shrinking away from 0.5 s on; the counter pulses on arrival.
class WinAnimation final : public Component {
public:
    Ref<GameObject> FollowersAdded;  // the label that shows the gain
    Ref<GameObject> FollowersNumber; // the counter it flies to; unset: the scene's Followers'

    void started() override { startSequence(animon()); }

    static void describe(Describe<WinAnimation>& d) {
        d.type("WinAnimation")
            .authored("FollowersAdded", &WinAnimation::FollowersAdded)
            .authored("FollowersNumber", &WinAnimation::FollowersNumber);
    }

private:
    Sequence animon();
};

/// close(): closes its panel in 0.5 s (the card shrinks and the dim fades, see
/// core/panel_pop.h; a panel without a card shrinks whole), then shows the two arrows and
/// goes.
class AnimClose final : public Component {
public:
    Ease inType = kDefaultEase;
    Ref<GameObject> arrow1, arrow2;

    void close();

    static void describe(Describe<AnimClose>& d) {
        d.type("AnimClose")
            .authored("inType", &AnimClose::inType)
            .authored("arrow1", &AnimClose::arrow1)
            .authored("arrow2", &AnimClose::arrow2)
            .entry("close", &AnimClose::close);
    }
};

/// Grows its object from its authored scale to 1 in 0.5 s with an elastic overshoot.
class ButtonScaleUp final : public Component {
public:
    void started() override;
    static void describe(Describe<ButtonScaleUp>& d) { d.type("ButtonScaleUp"); }
};

/// Pulses the alpha of its text label towards 100 and back, for ever. The target is 100,
/// not 1: a label that starts opaque shows no change, one that starts transparent is
/// transparent only briefly around the low turning point.
class Pulzate final : public Component {
public:
    void started() override;
    static void describe(Describe<Pulzate>& d) { d.type("Pulzate"); }
};

/// Shrinks its object to scale 0 in 1 s; the object stays active.
class Scale final : public Component {
public:
    void started() override;
    static void describe(Describe<Scale>& d) { d.type("Scale"); }
};

/// Spins its object about the axis facing the viewer, in game time (a paused game stands).
class Rotate final : public Component {
public:
    float DegreesPerSecond = 0;

    void frame() override;

    static void describe(Describe<Rotate>& d) {
        d.type("Rotate").authored("DegreesPerSecond", &Rotate::DegreesPerSecond);
    }
};

/// An empty marker kept for content that names it.
class UpAndDown final : public Component {
public:
    static void describe(Describe<UpAndDown>& d) { d.type("UpAndDown"); }
};

} // namespace pp
