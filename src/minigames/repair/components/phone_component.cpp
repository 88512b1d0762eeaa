/*
 * Drags a part over the table and judges at the release whether it may stay there. PhoneComponent
 * turns the pointer into points on the table plane, shifts the part by the difference and, once
 * let go, looks for a box or spot that overlaps it; if none accepts it, it returns to startPos.
 * The startPos of a broken part doubles as the place where its replacement lands. The physics
 * callbacks keep flags up to date, but the release relies on boxesOverlap and spot::occupiedNow.
 */
#include "minigames/repair/components/phone_component.h"

#include <cmath>

#include "core/stored_keys.h"
#include "minigames/repair/repair/repair_mobile.h"
#include "platform/engine/engine.h"
#include "platform/physics3d/body3d.h"
#include "platform/physics3d/physics_world3d.h"
#include "platform/physics3d/shapes3d.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"

namespace pp {

namespace {
constexpr std::string_view kComponentTag = "Component";
constexpr std::string_view kSpotTag = "Spot";
constexpr std::string_view kBoxTag = "Krabica";
// the part drops into the box at this speed, away from the camera (world gravity is the
// 2D levels' and pulls down the screen)
constexpr float kDropSpeed = 6;

Vec3 times(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

const BoxShape3D* boxOf(const GameObject& o) {
    return o.getComponent<BoxShape3D>();
}

/// The first object tagged `tag` whose box overlaps `part` now, that `accept` takes.
template <class Accept>
GameObject* overlapsTagged(Engine& e, const GameObject& part, std::string_view tag,
                           Accept&& accept) {
    for (GameObject* o : e.scene().findAllByTag(tag))
        if (o != &part && boxesOverlap(part, *o) && accept(*o)) return o;
    return nullptr;
}
} // namespace

bool boxesOverlap(const GameObject& a, const GameObject& b) {
    const BoxShape3D* ba = boxOf(a);
    const BoxShape3D* bb = boxOf(b);
    if (!ba || !bb || !ba->enabled() || !bb->enabled()) return false;
    // The gap between the centres is turned into b's frame, but a's half sizes are used as they
    // are, so the test fits boxes that are turned alike.
    const Quat toB = b.rotation().inverse();
    const Vec3 sa = a.lossyScale(), sb = b.lossyScale();
    const Vec3 ca = a.position() + a.rotation().rotate(times(ba->centre(), sa));
    const Vec3 cb = b.position() + b.rotation().rotate(times(bb->centre(), sb));
    const Vec3 d = toB.rotate(ca - cb);
    const Vec3 ha = times(ba->size(), sa) * 0.5f, hb = times(bb->size(), sb) * 0.5f;
    // Touching faces do not count: half widths of 1 and 0.5 overlap at a gap of 1.4, not at 1.5.
    // Depth counts too, and a part is still lifted by liftHeight at its release, so the boxes must
    // be deep enough to meet across that.
    return std::fabs(d.x) < ha.x + hb.x && std::fabs(d.y) < ha.y + hb.y &&
           std::fabs(d.z) < ha.z + hb.z;
}

// ---------------------------------------------------------------------------------------
// PhoneComponent

void PhoneComponent::describe(Describe<PhoneComponent>& d) {
    d.type("PhoneComponent")
        .authored("broken", &PhoneComponent::broken)
        .authored("Object", &PhoneComponent::Object)
        .authored("moveable", &PhoneComponent::moveable)
        .authored("tutorial", &PhoneComponent::tutorial)
        .authored("shadow", &PhoneComponent::shadow)
        .authored("liftHeight", &PhoneComponent::liftHeight)
        .runtime("startPos", &PhoneComponent::startPos)
        .runtime("dragPose", &PhoneComponent::dragPose)
        .runtime("startIntersect", &PhoneComponent::startIntersect)
        .runtime("held", &PhoneComponent::held)
        .runtime("inKrabica", &PhoneComponent::inKrabica)
        .runtime("inCorrectSpot", &PhoneComponent::inCorrectSpot)
        .runtime("correctSpot", &PhoneComponent::correctSpot)
        .check([](const PhoneComponent& p, std::vector<std::string>& problems) {
            if (!p.object().getComponent<Body3D>())
                problems.push_back("the part has no Body3D to drag");
            if (!boxOf(p.object())) problems.push_back("the part has no BoxShape3D");
            // occupiedNow finds broken parts by this tag; without it a part would not block its
            // spot.
            if (p.object().tag() != kComponentTag)
                problems.push_back("the part must be tagged \"Component\"");
        });
}

void PhoneComponent::started() {
    rb = object().getComponent<Body3D>();
    // Keeps physics from moving the part while it lies on the table or is dragged; dropIntoBox
    // ends this.
    if (rb) rb->setKinematic(true);
    startPos = object().position();
    if (shadow) shadow->setActive(false);
}

bool PhoneComponent::tablePoint(Vec2 screen, Vec3& out) {
    // The camera is looked up once and kept. Without one, or when the ray misses the plane, the
    // answer is false and `out` stays as it was.
    if (!camera) camera = Camera::findMain(engine().scene());
    if (!camera) return false;
    const ScreenRay r = camera->screenPointToRay(screen);
    const Ray3D ray{r.origin, r.direction};
    const auto at = intersectRayPlane(ray, {0, 0, -1}, {0, 0, 0});
    if (!at) return false;
    out = r.at(*at);
    return true;
}

void PhoneComponent::colliderPressed(const PointerEvent& e) {
    if (!moveable) return;
    Engine& eng = engine();
    // Taken before the lift, so a return puts the part back on the table. With z at 0 and a
    // liftHeight of 0.2 it is dragged at z -0.2, nearer the camera.
    startPos = object().position();
    dragPose = startPos + Vec3{0, 0, -liftHeight};
    eng.services().haptics->light();
    // Without a point on the plane there is nothing to measure a drag from, so the part stays down
    // and the drags and release that follow are ignored.
    held = tablePoint(e.position, startIntersect);
    if (held) object().setPosition(dragPose);
    if (shadow) shadow->setActive(held);
    if (broken && tutorial && eng.settings().getInt(keys::repairLevel) <= 0)
        tutorial->setActive(false);
}

void PhoneComponent::colliderDragged(const PointerEvent& e) {
    if (!moveable || !held) return;
    Vec3 hit;
    // Measured from the press and not from the last move, so no error adds up. Pressed at (1, 0)
    // and now at (3, 1), the part sits (2, 1) from dragPose.
    if (tablePoint(e.position, hit)) object().setPosition(dragPose + (hit - startIntersect));
}

void PhoneComponent::colliderReleased(const PointerEvent& e) {
    if (!moveable || !held) return;
    colliderDragged(e); // a release in the frame of its last move lands where the finger is
    held = false;
    if (shadow) shadow->setActive(false);
    Engine& eng = engine();
    if (broken) {
        if (overlapsTagged(eng, object(), kBoxTag, [](GameObject&) { return true; })) {
            dropIntoBox();
            return;
        }
    } else {
        auto free = [this](GameObject& o) {
            const spot* s = o.getComponent<spot>();
            // The number must match, firstObject must exist because its startPos is the landing
            // place, and no broken part may still overlap the spot.
            return s && s->Object == Object && s->firstObject && !s->occupiedNow();
        };
        if (GameObject* at = overlapsTagged(eng, object(), kSpotTag, free)) {
            correctSpot = at->getComponent<spot>()->firstObject->startPos;
            object().setPosition(correctSpot);
            moveable = false;
            eng.services().haptics->light();
            // the level hears the fit (RepairMobile::fixSound)
            if (auto* mobile = eng.scene().findComponent<RepairMobile>()) mobile->fixed();
            return;
        }
    }
    // Nothing took the part; this also undoes the lift.
    object().setPosition(startPos);
}

void PhoneComponent::dropIntoBox() {
    moveable = false;
    engine().services().haptics->light();
    if (rb) {
        // A kinematic body is not carried by physics, so this has to be off for the velocity to
        // move it.
        rb->setKinematic(false);
        rb->setUseGravity(false);
        rb->setVelocity({0, 0, kDropSpeed});
    }
}

void PhoneComponent::triggerEntered3D(const TriggerContact& c) {
    if (!c.other) return;
    if (c.other->tag() == kBoxTag) inKrabica = true;
    if (!broken && c.other->tag() == kSpotTag)
        if (const spot* s = c.other->getComponent<spot>();
            s && s->Object == Object && !s->obsadene && s->firstObject) {
            inCorrectSpot = true;
            correctSpot = s->firstObject->startPos;
        }
}

void PhoneComponent::triggerExited3D(const TriggerContact& c) {
    if (!c.other) return;
    if (c.other->tag() == kBoxTag) inKrabica = false;
    if (!broken && c.other->tag() == kSpotTag) inCorrectSpot = false;
}

// ---------------------------------------------------------------------------------------
// spot

void spot::describe(Describe<spot>& d) {
    d.type("spot")
        .authored("Object", &spot::Object)
        .authored("firstObject", &spot::firstObject)
        .runtime("obsadene", &spot::obsadene)
        .check([](const spot& s, std::vector<std::string>& problems) {
            if (!s.firstObject)
                problems.push_back("\"firstObject\" names no part: a new part has no place");
            else if (!s.firstObject->broken)
                problems.push_back("\"firstObject\" must be the broken part on the spot");
            if (s.object().tag() != kSpotTag) problems.push_back("a spot must be tagged \"Spot\"");
            if (!boxOf(s.object())) problems.push_back("the spot has no BoxShape3D trigger");
        });
}

namespace {
bool brokenPart(const TriggerContact& c) {
    if (!c.other || c.other->tag() != kComponentTag) return false;
    const auto* p = c.other->getComponent<PhoneComponent>();
    // New parts do not count, or one held over a free spot would mark it as taken.
    return p && p->broken;
}
} // namespace

void spot::triggerEntered3D(const TriggerContact& c) {
    if (brokenPart(c)) obsadene = true;
}
void spot::triggerStayed3D(const TriggerContact& c) {
    // Repeats the mark while contact lasts: if two broken parts overlap the spot and one leaves,
    // its exit clears the flag and the other sets it again.
    if (brokenPart(c)) obsadene = true;
}
void spot::triggerExited3D(const TriggerContact& c) {
    if (brokenPart(c)) obsadene = false;
}

bool spot::occupiedNow() const {
    // Any broken part counts, not just firstObject, so one lying over a foreign spot blocks it as
    // well. Inactive parts are passed over.
    for (GameObject* o : engine().scene().findAllByTag(kComponentTag))
        if (const auto* p = o->getComponent<PhoneComponent>();
            p && p->broken && o->activeInHierarchy() && boxesOverlap(*o, object()))
            return true;
    return false;
}

} // namespace pp
