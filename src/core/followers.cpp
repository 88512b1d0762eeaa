#include "core/followers.h"

#include <string>

#include "core/stored_keys.h"
#include "platform/anim/particle_emitter.h"
#include "platform/anim/state_animator.h"
#include "platform/engine/engine.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "platform/ui/text_label.h"

namespace pp {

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

void Followers::show(int value) {
    if (currentFollowersText) currentFollowersText->text = std::to_string(value);
}

void Followers::frame() {
    if (!ready) return;
    Haptics& haptics = *engine().services().haptics;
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
    if (!self) co_return;
    self->currentFollowers = saturatingAdd(self->currentFollowers, amount);
    self->engine().settings().setInt(keys::currentFollowers, self->currentFollowers);
    co_await waitSeconds(0.4f);
    if (!self) co_return;
    if (amount > 0) {
        self->playhearts = true;
        if (self->addedFollowers) self->addedFollowers->colour = self->green;
    } else if (amount < 0) {
        if (self->addedFollowers) self->addedFollowers->colour = self->red;
    }
    if (self->addedFollowers) self->addedFollowers->text = std::to_string(amount);
    co_await waitSeconds(0.75f);
    if (!self) co_return;
    self->ready = true;
}

} // namespace pp
