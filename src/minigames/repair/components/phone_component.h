// The parts on the table: broken parts to drag into the box and new parts to drag onto the
// spots they free (the repair level's second kind of fault, repair/repair_mobile.h).
//
// A PhoneComponent is one part, broken or new, on a kinematic Body3D with a box collider
// tagged "Component". Pressed, it lifts by `liftHeight` toward the camera and follows the
// finger over the table plane (the plane through the world origin facing the camera, z =
// 0): the pointer's ray meets the plane at the press and at each drag, and the part moves
// by the difference. Released:
//   - broken, inside the box (the trigger tagged "Krabica"): it drops in under physics and
//     is no longer draggable;
//   - new, over the free spot with its number: it snaps where that spot's broken part was
//     pressed (spot::firstObject's startPos), counts one fix of the level's RepairMobile,
//     and is no longer draggable;
//   - otherwise it goes back to where it was pressed.
// Where it lies is judged at the release from the overlaps queried then (overlapsTagged),
// not from trigger flags: a frame without a physics step would leave those stale, and a
// part dragged across another spot must not clear that spot. The trigger flags (inKrabica,
// inCorrectSpot, obsadene) are kept for the console as the physics last reported them.
//
// A spot is one place on the board: a trigger tagged "Spot" with its number (`Object`) and
// the broken part that sits there at the start. It is occupied while a broken part
// overlaps it.
//
// Shadow: a part's `shadow` (a dark flat child on the table) shows while it is lifted.
#pragma once

#include <string_view>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class Body3D;
class Camera;

class PhoneComponent final : public Component {
public:
    // ---- authored ----
    bool broken = false;      // into the box; false: a new part for a spot
    int Object = 0;           // the spot it belongs to
    bool moveable = true;     // draggable; cleared once in the box or on its spot
    Ref<GameObject> tutorial; // hint hidden at the first press of a broken part, variant 0
    Ref<GameObject> shadow;   // shown while lifted; optional
    float liftHeight = 0.2f;  // world units toward the camera while dragged
    // ---- runtime ----
    Ref<Camera> camera;  // the main camera, found at the press
    Ref<Body3D> rb;      // the part's body, found at start
    Vec3 startPos;       // where it was last pressed
    Vec3 dragPose;       // startPos lifted
    Vec3 startIntersect; // where the pointer's ray met the table plane at the press
    bool held = false;   // a press of it is under way
    bool inKrabica = false;
    bool inCorrectSpot = false;
    Vec3 correctSpot;

    void started() override;
    void colliderPressed(const PointerEvent& e) override;
    void colliderDragged(const PointerEvent& e) override;
    void colliderReleased(const PointerEvent& e) override;
    void triggerEntered3D(const TriggerContact& c) override;
    void triggerExited3D(const TriggerContact& c) override;

    static void describe(Describe<PhoneComponent>& d);

private:
    bool tablePoint(Vec2 screen, Vec3& out);
    void dropIntoBox();
};

class spot final : public Component {
public:
    int Object = 0;                  // authored: the spot's number
    Ref<PhoneComponent> firstObject; // authored: the broken part on it at the start
    bool obsadene = false;           // runtime: a broken part is on it

    void triggerEntered3D(const TriggerContact& c) override;
    void triggerStayed3D(const TriggerContact& c) override;
    void triggerExited3D(const TriggerContact& c) override;
    /// Whether a broken part overlaps it now (queried, not the trigger flag).
    bool occupiedNow() const;

    static void describe(Describe<spot>& d);
};

/// Whether the box colliders of `a` and `b` overlap now, each taken as a box in `b`'s
/// frame (parts and their places lie square to the board). False without both boxes.
bool boxesOverlap(const GameObject& a, const GameObject& b);

} // namespace pp
