/*
 * Both hooks look the cable up at the moment of the event and do nothing without one; the press
 * merely permits drawing, and the contact is passed on whatever its tag, since DrawLine::touched
 * does the filtering.
 */
#include "minigames/physics/line/line_touch.h"

#include "minigames/physics/line/draw_line.h"
#include "platform/scene/game_object.h"
#include "platform/scene/hooks.h"

namespace pp {

void allowMovement::describe(Describe<allowMovement>& d) {
    d.type("allowMovement");
}

void allowMovement::colliderPressed(const PointerEvent&) {
    if (DrawLine* line = DrawLine::instance(engine())) line->canDraw = true;
}

void DetectCollision::describe(Describe<DetectCollision>& d) {
    d.type("DetectCollision");
}

void DetectCollision::contactBegan2D(const Contact2D& c) {
    if (!c.other) return;
    if (DrawLine* line = DrawLine::instance(engine())) line->touched(*c.other);
}

} // namespace pp
