/*
 * Turns a swipe into a pull, then moves the pin frame by frame until it is out of view. A press
 * sets `swiping`, frame() hands the touches to readSwipeTouches, and the OnSwipe methods go
 * through swipe(), which compares directions and sets `swiped`. From then on frame() moves the
 * object along the `dir` computed in started() and asks offScreen() whether to switch it off.
 */
#include "minigames/physics/pins/pin.h"

#include <array>

#include "core/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/shapes2d.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"

namespace pp {

void Pin::describe(Describe<Pin>& d) {
    d.type("Pin")
        .authored("Kruho", &Pin::Kruho)
        .authored("kruhoDirection", &Pin::kruhoDirection)
        .authored("hand", &Pin::hand)
        .authored("pullSound", &Pin::pullSound)
        .runtime("dir", &Pin::dir)
        .runtime("swiping", &Pin::swiping)
        .runtime("swiped", &Pin::swiped)
        .runtime("tutorial", &Pin::tutorial);
    describeSwipeFields(d);
    d.check([](const Pin& p, std::vector<std::string>& problems) {
        if (!p.Kruho) problems.push_back("\"Kruho\" names no point to slide to");
        if (p.kruhoDirection != "Up" && p.kruhoDirection != "Down" && p.kruhoDirection != "Left" &&
            p.kruhoDirection != "Right")
            problems.push_back("\"kruhoDirection\" is \"" + p.kruhoDirection +
                               "\"; it must be Up, Down, Left or Right, or the pin never pulls");
    });
}

void Pin::started() {
    if (!Kruho) return;
    const Vec3 d = Kruho->position() - object().position();
    const float l = d.length();
    // Kruho 3 units right and 4 up gives length 5 and dir (0.6, 0.8, 0), so a 0.02 s frame moves
    // the pin 0.2 units. A pin already at Kruho gets a zero dir, which avoids a division by zero.
    dir = l > 0 ? d * (1 / l) : Vec3{};
}

void Pin::colliderPressed(const PointerEvent&) {
    swiping = true;
}

void Pin::frame() {
    Engine& e = engine();
    // pulled during an earlier frame's touches: the pull's own frame does not move it
    if (swiped) {
        object().setPosition(object().position() + dir * (kSpeed * e.clock().deltaTime()));
        if (offScreen()) {
            object().setActive(false);
            return;
        }
    }
    readSwipeTouches(*this, e, SwipeForm::FourWay, swiping);
}

void Pin::OnSwipeRight() {
    swipe("Right");
    if (!swiped || tutorial != 0) return;
    const int stored = engine().settings().getInt(keys::pinLevel);
    if ((stored == 0 || stored == 1) && hand) {
        hand->setActive(false);
        tutorial = 1;
    }
}

void Pin::swipe(const char* direction) {
    engine().log().line("dd");
    if (kruhoDirection != direction) return;
    // The sound belongs to the first pull; a repeated matching swipe gives only the haptic tick.
    if (!swiped) engine().services().playSound(pullSound);
    swiped = true;
    engine().services().haptics->light();
}

// Without a main camera the pin counts as visible and keeps sliding.
bool Pin::offScreen() const {
    const Camera* camera = Camera::findMain(engine().scene());
    if (!camera) return false;
    // With no box the four corners collapse onto the object's position, and that point alone
    // decides.
    const auto* box = object().getComponent<BoxShape2D>();
    const Vec2 half = box ? box->size() * 0.5f : Vec2{};
    const Vec2 c = box ? box->offset() : Vec2{};
    bool left = true, right = true, below = true, above = true;
    for (Vec2 s : std::array<Vec2, 4>{Vec2{-1, -1}, Vec2{1, -1}, Vec2{1, 1}, Vec2{-1, 1}}) {
        const Vec3 v = camera->worldToViewport(
            object().localToWorld({c.x + s.x * half.x, c.y + s.y * half.y, 0}));
        // A flag survives only if all four corners are past its edge: viewport x of 1.1, 1.3, 1.3
        // and 1.1 keeps `right`, while 0.9 at one corner clears it.
        left = left && v.x < 0;
        right = right && v.x > 1;
        below = below && v.y < 0;
        above = above && v.y > 1;
    }
    return left || right || below || above;
}

} // namespace pp
