/*
 * Decides at start whether today's gift is waiting, hops while it is, and on a tap pays it out
 * once and fades the image. The waiting flag steers frame(), look() and open(); open() clears it
 * before calling look(), which picks the tint from it.
 */
#include "core/daily_gift.h"

#include "core/outcome.h"
#include "core/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "platform/time/clock.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_image.h"

namespace pp {

void DailyGift::started() {
    image_ = object().getComponent<UiImage>();
    if (image_) authoredColour_ = image_->colour;
    const std::int64_t today = engine().clock().calendarDay();
    waiting = std::int64_t(engine().settings().getInt(keys::giftDay)) != today;
    look();
}

void DailyGift::look() {
    if (image_) image_->colour = waiting ? authoredColour_ : taken;
}

void DailyGift::frame() {
    if (!waiting || hopEvery <= 0) return;
    // With hopEvery 3 and 2.5 s gathered, the frame asks to be woken in 0.5 s; right after a hop
    // it asks for the full 3.
    sinceHop_ += engine().clock().deltaTime();
    if (sinceHop_ >= hopEvery) {
        sinceHop_ = 0;
        engine().tweens().punchScale(object(), {0.12f, 0.12f, 0}, 0.5f, 6, 0.5f);
    }
    // an idle window sleeps until then
    engine().wakeIn(hopEvery - sinceHop_);
}

void DailyGift::open() {
    Tweens& tweens = engine().tweens();
    // A tap can land mid-hop; without the cancel and the reset to scale 1 the new punch would
    // start from a stretched gift.
    tweens.cancel(object());
    object().setLocalScale({1, 1, 1});
    if (!waiting) {
        // a nudge says "come back tomorrow" without a reward
        tweens.punchScale(object(), {-0.08f, 0.08f, 0}, 0.3f, 4, 0.5f);
        engine().services().haptics->light();
        return;
    }
    waiting = false;
    // the day fits in an int for millions of years; the store keeps ints
    engine().settings().setInt(keys::giftDay, int(engine().clock().calendarDay()));
    engine().services().haptics->success();
    tweens.punchScale(object(), {0.3f, 0.3f, 0}, 0.5f, 8, 0.6f);
    startFollowerChange(*this, amount);
    look();
}

} // namespace pp
