// Small physics behaviours that levels attach to objects:
//   EdgeColliders  walls in the visible screen: at start, four objects at the scene's top
//                  level ("upperEdge", "lowerEdge", "leftEdge", "rightEdge"), each with a
//                  two-point EdgeShape2D along one side of what the main camera shows (the
//                  viewport's corners at the camera's near distance). They are made once and
//                  live until the scene reloads; a later change of screen or camera does not
//                  move them. The love-ball levels use them so no ball leaves the screen.
//   AddForceUp     throws its object into the air once: at start the object leaves its
//                  parent (keeping its world placement) and its own Body3D gets the force
//                  (x, 200, z) for one physics step, x and z each a random integer in
//                  [-200, 200); the speed it reaches depends on the body's mass.
//   IsColliding    an empty marker; nothing reads it.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class Body3D;
class Camera;

class EdgeColliders final : public Component {
public:
    // ---- runtime ----
    Ref<Camera> camera; // the main camera, taken at start

    void started() override;

    static void describe(Describe<EdgeColliders>& d);
};

class AddForceUp final : public Component {
public:
    // ---- runtime ----
    Ref<Body3D> rb; // the object's own body, taken at start
    Vec3 force;     // the force given (kg·units/s²)

    void started() override;

    static void describe(Describe<AddForceUp>& d);
};

class IsColliding final : public Component {
public:
    static void describe(Describe<IsColliding>& d) { d.type("IsColliding"); }
};

} // namespace pp
