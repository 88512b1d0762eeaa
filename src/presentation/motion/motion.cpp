/*
 * Starts tweens when a component starts or is told to close, and chains later steps through
 * completion callbacks or a timed sequence. The callbacks run after the function that set them has
 * returned, so they hold Ref handles and test them before use. Only the spin works frame by frame.
 */
#include "presentation/motion/motion.h"

#include "core/followers.h"
#include "core/panel_pop.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/time/clock.h"
#include "platform/tween/tweens.h"
#include "platform/ui/text_label.h"

namespace pp {

Sequence WinAnimation::animon() {
    co_await waitSeconds(0.5f);
    // a result screen kept in its own file cannot name the top bar: it finds the counter
    if (!FollowersNumber)
        if (auto* followers = engine().scene().findComponent<Followers>())
            if (followers->currentFollowersText)
                FollowersNumber = &followers->currentFollowersText->object();
    // With either object still missing after the search, the sequence ends and nothing moves.
    if (!FollowersAdded || !FollowersNumber) co_return;
    Tweens& tweens = engine().tweens();
    Ref<GameObject> number = FollowersNumber;
    Ref<GameObject> added = FollowersAdded;
    tweens.position(*added, number->position(), 0.75f).onComplete([number, &tweens] {
        if (number) tweens.scale(*number, {1.2f, 1.2f, 1.2f}, 0.3f).loops(1, LoopType::PingPong);
    });
    // Swelling for 0.2 s, waiting 0.3 s and shrinking for 0.25 s add up to 0.75 s, so the label
    // vanishes just as it reaches the counter.
    tweens.scale(*added, {1.2f, 1.2f, 1.2f}, 0.2f).onComplete([added, &tweens] {
        if (added) tweens.scale(*added, {0, 0, 0}, 0.25f).delay(0.3f);
    });
}

void AnimClose::close() {
    Ref<AnimClose> self(this);
    popPanel(engine(), object(), false, 0.5f, inType).onComplete([self] {
        if (!self) return;
        if (self->arrow1) self->arrow1->setActive(true);
        if (self->arrow2) self->arrow2->setActive(true);
        self->object().destroy();
    });
}

void ButtonScaleUp::started() {
    engine().tweens().scale(object(), {1, 1, 1}, 0.5f).ease(Ease::OutElastic);
}

void Pulzate::started() {
    if (auto* label = object().getComponent<TextLabel>())
        engine().tweens().alpha(*label, 100, 1).loops(-1, LoopType::PingPong);
}

void Scale::started() {
    engine().tweens().scale(object(), {0, 0, 0}, 1);
}

void Rotate::frame() {
    // about the world's z axis, keeping any tilt the object has about the others
    const float turn = DegreesPerSecond * engine().clock().deltaTime();
    // At 90 degrees per second a 0.02 s frame turns by 1.8 degrees.
    object().setRotation(Quat::fromZDegrees(turn) * object().rotation());
}

} // namespace pp
