// How the overlay panels (settings, rating, special level, chat master) open and close:
// the panel's card (its child "Card") grows from nothing or shrinks away while its dim
// backdrop (its child "Backdrop") fades in or out, so the dark layer never grows and
// shrinks with the card. A panel without a card scales as a whole, as before.
//
// The panel's root stands at scale 1 while it moves (an authored closed panel has scale 0:
// its card then starts from nothing). The backdrop fades through a FadeGroup of its own,
// added when it has none, so its authored colour is kept. Every motion first cancels the
// running ones of the panel, its card and its backdrop, so a panel reopened while it
// closes opens, from where it stands, and its closing completion never runs.
#pragma once

#include "platform/math/vec.h"
#include "platform/tween/ease.h"
#include "platform/tween/tweens.h"

namespace pp {

class Engine;
class GameObject;

/// Opens (`open`) or closes `panel` over `seconds`, the card on `ease`; returns the card's
/// tween (the root's for a panel without a card) to hang a completion action on.
Tween<Vec3> popPanel(Engine& engine, GameObject& panel, bool open, float seconds,
                     Ease ease = Ease::OutQuad);

} // namespace pp
