// Knife: the blade of the cut level. The camera scrolls along x at `speed` and the knife
// keeps its place on the screen, so the phone passes beneath it. A finger down lowers the
// blade, lifting it raises the blade; the lowered blade knocks off every slice it meets
// (tag "Mobile": each gets a body and flies off once), a touch of a "Wall" stuns the knife
// for half a second of real time (blade up, however the finger is), and the "Finish" wins
// through CutMobile. The contacts are the 3D trigger on the knife's own object.
//
// The blade: "Up" is the state asked for (true: raised), and the knife moves its own y
// towards it at `bladeSpeed`, `lift` world units between the lowered (authored) place and
// the raised one. The knife starts raised, so nothing is cut before the first touch. After
// a stun, a finger still down lowers the blade again by itself. A finger that went down on
// an interface element (the settings, the skip) does not lower it.
//
// A stun shows: the blade turns red and trembles, with a clang at its tip.
//
// Stuns: a wall met during a stun lengthens it to half a second after that touch; it never
// ends the stun early. Finish: counted once (the knife and CutMobile::Win both check).
// Once won the knife rises one unit a frame and the camera stops.
#pragma once

#include <vector>

#include "platform/content/asset_refs.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class Camera;

class Knife final : public Component {
public:
    // ---- authored ----
    Ref<Camera> cam;                  // the scrolling camera (unset: the scene's main one)
    float speed = 3;                  // camera scroll, world units per second along x
    std::vector<Ref<GameObject>> hit; // cut effects; one drawn at random per slice
    Ref<GameObject> badHit;           // the effect of a wall touch, at the blade tip
    float lift = 2;                   // world units between lowered and raised
    float bladeSpeed = 20;            // world units per second the blade travels
    float stunSeconds = 0.5f;         // real time
    Vec3 cutVelocity{-50, 50, 0};     // velocity change of a slice knocked off
    float sliceMass = 150;
    float sliceDrag = 5;
    SoundRef cutSound{"cut"};
    SoundRef stunSound{"lock_wrong"};
    Colour stunColour = Colour::rgba8(0xD6, 0x30, 0x31); // the blade's tint while stunned
    float stunShake = 0.06f;                             // world units it trembles, in x
    // ---- runtime ----
    float offset = 0;                   // knife x minus camera x, taken at start
    float downY = 0;                    // the lowered blade's y, taken at start
    float raised = 1;                   // 0 lowered .. 1 raised
    bool Up = true;                     // the blade is asked up
    bool win = false;                   // the finish was reached
    bool stun = false;                  // stunned now
    int cuts = 0;                       // slices knocked off
    int stuns = 0;                      // wall touches
    bool pressOnInterface = false;      // the finger went down on an interface element
    double stunEnds = 0;                // real time the stun is over
    std::vector<Ref<GameObject>> parts; // slices already cut

    void started() override;
    void frame() override;
    void triggerEntered3D(const TriggerContact& contact) override;

    // ---- entries ----
    /// The stun: blade up, for `stunSeconds` of real time from now.
    void stunned();

    static void describe(Describe<Knife>& d);

private:
    void cut(GameObject& slice);
    void finish();
    void wall();
    Sequence stunSequence();
    void showStun(bool on);
    bool stunRunning_ = false;
    Colour bladeColour_; // the blade's own tint, taken at start
};

} // namespace pp
