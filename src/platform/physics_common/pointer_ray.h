// Where a pointer press on the screen looks into the scene, shared by the physics worlds
// when no mapping of their own was given.
//
// Answers nothing while the interface has the pointer there or the scene has no main
// camera. Screen positions are in pixels; the ray is in world units.
#pragma once

#include <optional>

#include "platform/engine/engine.h"
#include "platform/math/vec.h"
#include "platform/render/camera.h"

namespace pp::physics {

/// The main camera's ray through `screen`, unless the interface takes the pointer there.
std::optional<ScreenRay> pointerRay(Engine& engine, Vec2 screen);

} // namespace pp::physics
