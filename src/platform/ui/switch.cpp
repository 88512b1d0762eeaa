/*
 * Keeps a two-state value and mirrors it in a knob's position and a track's colour. Button clicks,
 * content and code reach the state through setOn(), and show() then draws whatever on_ holds, at
 * once or by tween.
 */
#include "platform/ui/switch.h"

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"

namespace pp {

void Switch::created() {
    if (auto* button = object().getComponent<Button>())
        button->onClick.add(lifeToken(), [this] { toggle(); });
    else
        engine().log().line("Switch \"" + object().path() + "\" has no Button: taps miss it");
    show(false);
}

void Switch::setOn(bool on) {
    if (!wasCreated()) {
        on_ = on; // read from content or copied: shown when created
        return;
    }
    if (on == on_) return;
    // Stored before show() and onChange run, because both read on_.
    on_ = on;
    show(true);
    onChange.run(engine(), on_ ? 1 : 0);
}

void Switch::setOnWithoutNotify(bool on) {
    on_ = on;
    if (wasCreated()) show(false);
}

void Switch::show(bool animate) {
    Tweens& tweens = engine().tweens();
    const Colour colour = on_ ? onColour : offColour;
    if (knob) {
        GameObject& k = knob->object();
        // A slide still running from an earlier flip would otherwise go on moving the knob against
        // the new target.
        tweens.cancel(k);
        // With knobOffset 40 the target x is 40 or -40; y is kept.
        const Vec2 to{on_ ? knobOffset : -knobOffset, knob->anchoredPosition().y};
        if (animate && seconds > 0)
            tweens.anchoredPosition(k, to, seconds).ease(Ease::OutQuad);
        else
            knob->setAnchoredPosition(to);
    }
    if (track) {
        tweens.cancel(track->object());
        if (animate && seconds > 0)
            tweens.colour(*track, colour, seconds).ease(Ease::OutQuad);
        else
            track->colour = colour;
    }
}

} // namespace pp
