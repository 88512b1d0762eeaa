// ColliderPointer: the one dispatcher of the pointer over colliders, 2D and 3D alike (frame
// phase 3, after the interface's PointerRouter). While it is in the engine the two physics
// worlds send no pointer hooks of their own; it owns nothing but the current gesture.
//
// A press the interface did not catch gathers candidates from both worlds: the 2D
// colliders containing the world point under the pointer (PhysicsWorld2D::pointerPoint and
// pointAll) and the 3D colliders along the pointer's ray (pointerRay and raycastAll), each
// through its world's pointer layers. One object wins:
//   1. drawn on top: higher sorting layer, then higher order in layer (render's
//      drawOrderOf; an object without a world drawable counts as layer 0, order 0);
//   2. nearer to the camera: camera-space depth of a 2D collider's object position, of
//      the hit point for a 3D collider;
//   3. 2D before 3D, then the order of joining (2D) or along the ray (3D).
// The winner gets colliderPressed (every enabled component overriding the collider
// pointer hooks), then colliderDragged every frame the pointer is held, wherever it is,
// and colliderReleased when it is lifted; nobody else hears that gesture. Without a main
// camera depths are taken from a default view (the camera's default place).
//
// Not allowed: keeping the pointer of a gesture across a scene change (it is dropped).
#pragma once

#include "platform/engine/engine.h"
#include "platform/math/vec.h"
#include "platform/physics_common/collider_press.h"

namespace pp {

class ColliderPointer final : public EngineSystem {
public:
    /// Takes the pointer hooks over from the physics worlds already in the engine (and
    /// from any added later, on its next pointer phase).
    explicit ColliderPointer(Engine& engine);

    void pointerEvents() override;
    void sceneUnloading() override;

    /// The object holding the current press, or nullptr.
    GameObject* pressedObject() const { return press_.pressed(); }
    /// The object a press at `screen` would go to now, or nullptr.
    GameObject* objectAt(Vec2 screen);

private:
    void takeOverWorlds();

    Engine& engine_;
    physics::ColliderPress press_;
};

/// Adds the collider pointer to the engine (once; a second call answers the first).
ColliderPointer& addColliderPointer(Engine& engine);

} // namespace pp
