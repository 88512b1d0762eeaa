/*
 * Animates a panel open or closed by scaling its card and fading its backdrop, or by scaling the
 * whole panel when it has no card.
 */
#include "core/panel_pop.h"

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/fade_group.h"

namespace pp {

Tween<Vec3> popPanel(Engine& engine, GameObject& panel, bool open, float seconds, Ease ease) {
    Tweens& tweens = engine.tweens();
    GameObject* card = panel.findChild("Card");
    GameObject* dim = panel.findChild("Backdrop");
    tweens.cancel(panel);
    if (card) tweens.cancel(*card);
    if (dim) tweens.cancel(*dim);
    const Vec3 shown{1, 1, 1}, gone{0, 0, 0};
    if (!card) return tweens.scale(panel, open ? shown : gone, seconds).ease(ease);

    // an authored closed panel (scale 0) opens with its card from nothing
    const bool wasClosed = panel.localScale().x < 1e-4f;
    panel.setLocalScale(shown);
    if (wasClosed) card->setLocalScale(gone);
    if (dim) {
        FadeGroup* fade = dim->getComponent<FadeGroup>();
        if (!fade) fade = &dim->addComponent<FadeGroup>();
        if (wasClosed) fade->groupAlpha = 0;
        tweens.alpha(*fade, open ? 1.f : 0.f, seconds).ease(Ease::OutQuad);
    }
    return tweens.scale(*card, open ? shown : gone, seconds).ease(ease);
}

} // namespace pp
