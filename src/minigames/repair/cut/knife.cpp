/*
 * Moves the cutting blade along with the camera and turns its trigger contacts into cuts, stuns or
 * the win. Each frame scrolls the camera, sets the knife's x from it, reads the pointer into Up
 * and eases raised towards that wish; y follows from raised. Contacts act on the same state: a
 * wall sets Up and stun, and stun keeps the pointer from lowering the blade until the stun
 * sequence clears it. The finish sets win, after which frame does nothing but lift the knife.
 */
#include "minigames/repair/cut/knife.h"

#include <algorithm>
#include <cmath>

#include "minigames/repair/cut/cut_mobile.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/physics3d/body3d.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/tween/tweens.h"
#include "platform/ui/pointer_router.h"

namespace pp {

namespace {
constexpr std::string_view kSliceTag = "Mobile";
constexpr std::string_view kFinishTag = "Finish";
constexpr std::string_view kWallTag = "Wall";
constexpr float kRiseAfterWin = 1; // world units a frame: it leaves the screen at once
} // namespace

void Knife::describe(Describe<Knife>& d) {
    d.type("Knife")
        .authored("cam", &Knife::cam)
        .authored("speed", &Knife::speed)
        .authored("hit", &Knife::hit)
        .authored("badHit", &Knife::badHit)
        .authored("lift", &Knife::lift)
        .authored("bladeSpeed", &Knife::bladeSpeed)
        .authored("stunSeconds", &Knife::stunSeconds)
        .authored("cutVelocity", &Knife::cutVelocity)
        .authored("sliceMass", &Knife::sliceMass)
        .authored("sliceDrag", &Knife::sliceDrag)
        .authored("cutSound", &Knife::cutSound)
        .authored("stunSound", &Knife::stunSound)
        .authored("stunColour", &Knife::stunColour)
        .authored("stunShake", &Knife::stunShake)
        .runtime("offset", &Knife::offset)
        .runtime("downY", &Knife::downY)
        .runtime("raised", &Knife::raised)
        .runtime("Up", &Knife::Up)
        .runtime("win", &Knife::win)
        .runtime("stun", &Knife::stun)
        .runtime("cuts", &Knife::cuts)
        .runtime("stuns", &Knife::stuns)
        .runtime("pressOnInterface", &Knife::pressOnInterface)
        .runtime("parts", &Knife::parts)
        .entry("stunned", &Knife::stunned)
        .check([](const Knife& k, std::vector<std::string>& problems) {
            if (k.speed <= 0)
                problems.push_back("\"speed\" must be above 0: the phone never comes");
            // frame divides by lift to turn bladeSpeed into a change of raised, so zero cannot be
            // allowed.
            if (k.lift <= 0) problems.push_back("\"lift\" must be above 0");
            if (k.bladeSpeed <= 0) problems.push_back("\"bladeSpeed\" must be above 0");
            if (k.sliceMass <= 0) problems.push_back("\"sliceMass\" must be above 0");
            for (std::size_t i = 0; i < k.hit.size(); ++i)
                if (!k.hit[i])
                    problems.push_back("\"hit\" entry " + std::to_string(i) + " names no object");
        });
}

void Knife::started() {
    if (!cam) cam = Ref<Camera>(Camera::findMain(engine().scene()));
    const Vec3 p = object().position();
    if (cam) offset = p.x - cam->object().position().x;
    downY = p.y;
    if (auto* blade = object().getComponent<Tintable>()) bladeColour_ = blade->tint();
    // raised until the first touch
    object().setPosition({p.x, downY + lift * raised, p.z});
}

void Knife::frame() {
    Engine& e = engine();
    if (win) {
        // The step is turned by the knife's own rotation, so a tilted blade leaves along its own
        // up axis. It is a step per frame, not scaled by deltaTime.
        object().setPosition(object().position() +
                             object().rotation().rotate({0, kRiseAfterWin, 0}));
        return;
    }
    const float dt = float(e.clock().deltaTime());
    Vec3 p = object().position();
    if (cam) {
        GameObject& camera = cam->object();
        Vec3 c = camera.position();
        c.x += speed * dt;
        camera.setPosition(c);
        p.x = c.x + offset;
    }
    const Input& in = e.input();
    if (in.pointerPressed()) {
        // a press on the interface (settings, skip) is not a cut
        auto* router = e.system<PointerRouter>();
        // Decided at the press and kept until the next one, so a finger that slides off a button
        // still does not lower the blade while it is held.
        pressOnInterface = router && router->interfaceHasPointer(in.pointerPosition());
    }
    if (in.pointerReleased()) Up = true;
    // A press lowers the blade; so does a finger held while Up is set, which is how the blade
    // comes down again after a stun without a new press. During a stun the test fails and Up stays
    // true.
    if ((in.pointerPressed() || (in.pointerHeld() && Up)) && !stun && !pressOnInterface) Up = false;
    const float target = Up ? 1.f : 0.f;
    // raised runs from 0 to 1, so the speed is divided by lift: 20 / 2 gives 10 a second, a full
    // travel in 0.1 s, or about 0.17 a frame at 60 frames a second. The clamps below stop it
    // exactly at the target.
    const float step = bladeSpeed / lift * dt;
    raised = raised < target ? std::min(target, raised + step) : std::max(target, raised - step);
    p.y = downY + lift * raised;
    // With a camera, x is rebuilt from it each frame, so the shake swings about the true place and
    // does not build up.
    if (stun) p.x += stunShake * float(std::sin(e.clock().realTime() * 70.0));
    object().setPosition(p);
}

void Knife::triggerEntered3D(const TriggerContact& contact) {
    GameObject* other = contact.other;
    if (!other) return;
    const std::string& tag = other->tag();
    if (tag == kSliceTag) {
        cut(*other);
    } else if (tag == kFinishTag) {
        finish();
    } else if (tag == kWallTag) {
        wall();
    }
}

void Knife::cut(GameObject& slice) {
    // A slice may meet the trigger again after its cut; the list makes it count, show its effect
    // and get its push once.
    for (const auto& part : parts)
        if (part.get() == &slice) return;
    Engine& e = engine();
    parts.emplace_back(&slice);
    cuts += 1;
    Body3D& body =
        slice.getComponent<Body3D>() ? *slice.getComponent<Body3D>() : slice.addComponent<Body3D>();
    if (!hit.empty()) {
        const int pick = e.random().range(0, int(hit.size()));
        if (GameObject* effect = hit[std::size_t(pick)].get())
            e.scene().instantiate(*effect, nullptr, slice.position(), Quat{});
    }
    body.setUseGravity(true);
    body.setMass(sliceMass);
    body.setDrag(sliceDrag);
    body.addVelocityChange(cutVelocity);
    e.services().playSound(cutSound);
}

void Knife::finish() {
    if (win) return;
    Engine& e = engine();
    e.services().haptics->success();
    win = true;
    Up = true;
    if (CutMobile* mobile = CutMobile::instance(e))
        mobile->Win();
    else
        e.log().line("Knife \"" + object().path() + "\": at the finish, but no CutMobile runs");
}

void Knife::wall() {
    if (win) return; // risen off the course: nothing left to hit
    Engine& e = engine();
    e.services().haptics->failure();
    e.services().playSound(stunSound);
    stuns += 1;
    if (badHit) {
        GameObject* tip = object().childCount() > 0 ? object().child(0) : &object();
        e.scene().instantiate(*badHit, nullptr, tip->position(), Quat{});
    }
    stunned();
}

void Knife::showStun(bool on) {
    if (auto* blade = object().getComponent<Tintable>())
        blade->setTint(on ? stunColour : bladeColour_);
}

void Knife::stunned() {
    stun = true;
    showStun(true);
    Up = true;
    // a later touch lengthens the stun, never shortens it
    stunEnds = std::max(stunEnds, engine().clock().realTime() + double(stunSeconds));
    if (!stunRunning_) startSequence(stunSequence());
}

Sequence Knife::stunSequence() {
    stunRunning_ = true;
    // The time left is worked out again after each wait, so one sequence serves overlapping stuns.
    // A wall at 10.0 s sets stunEnds to 10.5 and another at 10.3 moves it to 10.8; waking at 10.5,
    // the loop finds 0.3 s to go and waits once more before the stun is cleared.
    for (double left = stunEnds - engine().clock().realTime(); left > 0;
         left = stunEnds - engine().clock().realTime())
        co_await waitRealSeconds(float(left));
    stun = false;
    showStun(false);
    stunRunning_ = false;
}

} // namespace pp
