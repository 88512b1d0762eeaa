/*
 * Keeps two numbers, the stored counter and the one on screen, and lets frame() walk the second
 * towards the first. addFollowers() saves a change, announces it on a floating label and then sets
 * ready, which lets frame() begin. started() sets both numbers equal, so a freshly loaded display
 * has nothing to count.
 */
#include "core/followers.h"

#include <string>

#include "core/stored_keys.h"
#include "platform/anim/particle_emitter.h"
#include "platform/anim/state_animator.h"
#include "platform/engine/engine.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "platform/tween/tweens.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"

namespace pp {

namespace {
// the change floats this far up from its place in the pill and fades out on the way
constexpr float kFloatRise = 80; // canvas units
constexpr float kFloatSeconds = 0.9f;
} // namespace

void Followers::describe(Describe<Followers>& d) {
    d.type("Followers")
        .authored("addedFollowers", &Followers::addedFollowers)
        .authored("currentFollowersText", &Followers::currentFollowersText)
        .authored("hearts", &Followers::hearts)
        .authored("green", &Followers::green)
        .authored("red", &Followers::red)
        .authored("crossPromo", &Followers::crossPromo)
        .authored("anim", &Followers::anim)
        .runtime("currentFollowers", &Followers::currentFollowers)
        .runtime("startFollowers", &Followers::startFollowers)
        .runtime("ready", &Followers::ready)
        .runtime("playhearts", &Followers::playhearts);
}

void Followers::started() {
    if (crossPromo) crossPromo->setActive(true);
    currentFollowers = engine().settings().getInt(keys::currentFollowers);
    show(currentFollowers);
    startFollowers = currentFollowers;
}

void Followers::floatAway() {
    GameObject& label = addedFollowers->object();
    Tweens& tweens = engine().tweens();
    tweens.cancel(label);
    addedFollowers->colour.a = 1;
    if (auto* rect = label.getComponent<UiRect>()) {
        // Read once, since a float cut short by the next change leaves the label partway up, and a
        // later reading would make it drift.
        if (!addedHome_) addedHome_ = rect->anchoredPosition();
        tweens.anchoredPosition(label, *addedHome_ + Vec2{0, kFloatRise}, kFloatSeconds)
            .from(*addedHome_)
            .ease(Ease::OutQuad);
    }
    // The fade waits 0.36 s and then takes 0.54 s, so it ends together with the rise at 0.9 s.
    tweens.alpha(*addedFollowers, 0.f, kFloatSeconds * 0.6f).delay(kFloatSeconds * 0.4f);
}

void Followers::show(int value) {
    if (currentFollowersText) currentFollowersText->text = std::to_string(value);
}

void Followers::frame() {
    if (!ready) return;
    Haptics& haptics = *engine().services().haptics;
    // A gain of 10 takes ten frames; the tenth step makes the numbers equal, so the hearts test
    // below can pass in that same frame.
    if (startFollowers < currentFollowers) {
        haptics.light();
        show(++startFollowers);
    }
    if (currentFollowers < startFollowers) {
        haptics.light();
        show(--startFollowers);
    }
    if (startFollowers == currentFollowers && playhearts) {
        if (hearts) hearts->play();
        playhearts = false;
    }
}

Sequence Followers::addFollowers(int amount) {
    Ref<Followers> self(this);
    co_await waitSeconds(0.1f);
    // The display may be destroyed during a wait, so the handle is tested after each one before
    // any member is touched.
    if (!self) co_return;
    self->currentFollowers = saturatingAdd(self->currentFollowers, amount);
    // Saved before the announcement, so that a scene load during the later waits does not lose the
    // change.
    self->engine().settings().setInt(keys::currentFollowers, self->currentFollowers);
    co_await waitSeconds(0.4f);
    if (!self) co_return;
    if (amount > 0) {
        self->playhearts = true;
        if (self->addedFollowers) self->addedFollowers->colour = self->green;
    } else if (amount < 0) {
        if (self->addedFollowers) self->addedFollowers->colour = self->red;
    }
    if (self->addedFollowers) {
        if (amount > 0)
            self->addedFollowers->showMessage(
                {.id = "+%d", .context = "followers gained", .idPlural = "+%d", .number = amount});
        else
            self->addedFollowers->text = std::to_string(amount);
        self->floatAway();
    }
    co_await waitSeconds(0.75f);
    if (!self) co_return;
    // Set 1.25 s after the first change began; nothing here clears it, so a later change starts
    // counting right after its 0.1 s wait.
    self->ready = true;
}

} // namespace pp
