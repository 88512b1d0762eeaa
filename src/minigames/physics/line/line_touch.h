// The cable's two small helpers. allowMovement sits on the plug head: a press on its
// collider lets the next stroke draw. DetectCollision sits on the point template: a
// non-trigger contact of a point with a "Wall" or the "Plug" is judged by the cable.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/registry.h"

namespace pp {

class allowMovement final : public Component {
public:
    void colliderPressed(const PointerEvent&) override;
    static void describe(Describe<allowMovement>& d);
};

class DetectCollision final : public Component {
public:
    void contactBegan2D(const Contact2D& c) override;
    static void describe(Describe<DetectCollision>& d);
};

} // namespace pp
