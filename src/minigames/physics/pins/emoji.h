// emoji: one ball of the pin puzzles (its object is tagged "Emoji", with a sprite, a 2D
// body and collider). A ball that is not ready shows `sleepingFace` tinted
// `colorNotReady`; touching a ready ball makes it ready for good (readiness spreads in a
// chain), and it shows the face picked at start, tinted `colorReady`. Face and tint both
// change, so ready and not ready tell apart without colour.
#pragma once

#include <vector>

#include "platform/content/asset_refs.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class emoji final : public Component {
public:
    // ---- authored ----
    bool ready = false;            // may become true in play, never false again
    std::vector<SpriteRef> emojis; // faces of a ready ball; one is picked at start
    SpriteRef sleepingFace;        // the face of a ball not ready (empty: keep the pick)
    Colour colorNotReady{0.7f, 0.72f, 0.75f, 1}; // tint while not ready
    Colour colorReady{1, 1, 1, 1};               // tint once ready
    // ---- runtime ----
    SpriteRef face; // the picked face

    void started() override;
    void contactBegan2D(const Contact2D& c) override;
    void contactStayed2D(const Contact2D& c) override;

    /// Makes the ball ready (once), with its face and tint.
    void becomeReady();

    static void describe(Describe<emoji>& d);

private:
    void touched(const GameObject* other);
};

} // namespace pp
