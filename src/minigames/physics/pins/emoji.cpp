/*
 * Picks a ball's look at start and spreads readiness by contact. Both contact callbacks feed
 * touched(), which calls becomeReady() when the other ball is ready; the face picked in started()
 * waits in `face` until then.
 */
#include "minigames/physics/pins/emoji.h"

#include "platform/engine/engine.h"
#include "platform/random/random.h"
#include "platform/render/sprite_view.h"
#include "platform/scene/game_object.h"
#include "platform/scene/hooks.h"

namespace pp {

void emoji::describe(Describe<emoji>& d) {
    d.type("emoji")
        .authored("ready", &emoji::ready)
        .authored("emojis", &emoji::emojis)
        .authored("sleepingFace", &emoji::sleepingFace)
        .authored("colorNotReady", &emoji::colorNotReady)
        .authored("colorReady", &emoji::colorReady)
        .runtime("face", &emoji::face)
        .check([](const emoji& e, std::vector<std::string>& problems) {
            if (e.emojis.empty()) problems.push_back("\"emojis\" lists no face");
        });
}

void emoji::started() {
    auto* sprite = object().getComponent<SpriteView>();
    // The upper bound is exclusive: three faces give an index of 0, 1 or 2.
    if (!emojis.empty()) face = emojis[std::size_t(engine().random().range(0, int(emojis.size())))];
    if (!sprite) return;
    if (ready) {
        if (!face.empty()) sprite->sprite = face;
        return;
    }
    // A ball that starts ready has returned above with the sprite's own tint untouched.
    if (!sleepingFace.empty())
        sprite->sprite = sleepingFace;
    else if (!face.empty())
        sprite->sprite = face;
    sprite->colour = colorNotReady;
}

void emoji::becomeReady() {
    if (ready) return;
    ready = true;
    if (auto* sprite = object().getComponent<SpriteView>()) {
        if (!face.empty()) sprite->sprite = face;
        sprite->colour = colorReady;
    }
}

// Stayed contacts matter as well as new ones: two sleepy balls may already be touching when one of
// them wakes, and no new contact begins then.
void emoji::touched(const GameObject* other) {
    if (ready || !other || other->tag() != "Emoji") return;
    if (const emoji* e = other->getComponent<emoji>(); e && e->ready) becomeReady();
}

void emoji::contactBegan2D(const Contact2D& c) {
    touched(c.other);
}

void emoji::contactStayed2D(const Contact2D& c) {
    touched(c.other);
}

} // namespace pp
