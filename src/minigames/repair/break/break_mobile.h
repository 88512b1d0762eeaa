// BreakMobile: the phone of one break variant. Each tap on its collider lands a hit effect
// where the camera's ray through the finger meets a collider, shows the next, more broken
// look (`stages`, whole to burst; exactly one shown) and pushes the phone up; reaching the
// last look bursts it (its shards fly apart under 3D physics) and starts the manager's win.
//
// Layout: the phone's object holds its Body3D (`rb`), a solid BoxShape3D the taps hit and
// a ShapeMesh; the stages are objects below it (crack overlays, and in the last one the
// shards, each a Body3D with a box). Shards sit inside the phone's own collider, so they
// are authored on a layer that does not collide with the phone's (project.json's matrix):
// otherwise the solver would throw them apart the moment they join the world.
//
// Units: `force` is newtons acting for one fixed step (so the jump it gives depends on the
// phone's mass, which the content tunes with it); speeds in world units per second.
//
// A stage list of fewer than two looks is a content error: the phone would be broken
// before the first tap and the level could never be won. Should one load anyway, a tap
// wins it at once rather than leave the level stuck.
#pragma once

#include <vector>

#include "platform/content/asset_refs.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class Body3D;
class BreakMobileManager;
class Camera;
class ParticleEmitter;

class BreakMobile final : public Component {
public:
    // ---- authored ----
    std::vector<Ref<GameObject>> stages; // one look per stage, whole to burst
    Ref<Body3D> rb;                      // the phone's body (unset: the one on its object)
    int force = 300;                     // newtons up per tap, for one fixed step
    Ref<GameObject> ps;                  // hit effect template, made at the ray's hit
    Ref<ParticleEmitter> boom;           // played at the burst
    Ref<Camera> camera;                  // unset: the scene's main camera
    Ref<BreakMobileManager> manager;     // told at the burst (unset: the nearest above)
    float burstSpeed = 6;                // shards' speed away from the phone's centre
    float burstLift = 4;                 // and upward, at the burst
    SoundRef crackSound{"crack"};        // each tap
    // ---- runtime ----
    int currentStage = 0;
    bool broken = false; // the last look is shown

    void created() override;
    void started() override;
    void colliderPressed(const PointerEvent& event) override;

    /// One tap at a screen point (pixels): what a press on the collider does.
    void tap(Vec2 screen);
    /// The same, as the console calls it (x and y in pixels, origin bottom-left).
    void tapAt(float x, float y) { tap({x, y}); }
    /// The shards of the last stage (its descendants' bodies).
    std::vector<Body3D*> shards() const;

    static void describe(Describe<BreakMobile>& d);

private:
    void show(int stage);
    void burst();
};

} // namespace pp
