// DrawLine: the cable maze. One of the authored mazes (`Levels`) is activated by the level
// key "currentMaze"; the player presses the plug head (allowMovement) and drags the cable
// through the maze. Every recorded point grows the line and drops a copy of the point
// template (`circle`, which carries DetectCollision). Touching a "Wall" loses, touching the
// "Plug" socket wins; the first judged touch decides and later ones change nothing.
//
// Wall checks: a fast stroke records points far apart, and a point's body only touches
// what lies under it, so each new segment is swept first with a circle cast of the point's
// radius (the template's CircleShape2D) from the last point: the nearest "Wall" or "Plug"
// along it is judged as a touch there. Only the newest point keeps a physical body (the
// older copies are deactivated, so bodies never pile up over a long stroke); what the
// older ones could touch was already swept.
//
// The plug head comes back at the cable's end when the finger lifts, turned to point the
// way the cable last ran (along its last 0.3 world units), as a plug drawn along by its
// cable would.
//
// Variant rule: a stored key past the list plays a random maze (the key is not changed),
// a negative one plays maze 0. A win stores the played index + 1.
//
// Ownership: the copies of `circle` are the scene's (top level), made and deactivated
// here; they go with the next scene load.
#pragma once

#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class DrawLine;
class LineStrip;

/// Process-wide: the cable of the loaded level (empty once its object is gone).
struct DrawLineValues {
    Ref<DrawLine> instance;

    static void describe(Describe<DrawLineValues>& d) {
        d.type("DrawLineValues").runtime("instance", &DrawLineValues::instance);
    }
};

class DrawLine final : public Component {
public:
    // ---- authored ----
    Ref<GameObject> firstPosition; // where the cable starts
    Ref<LineStrip> lineRenderer;   // the drawn cable; grows by one point per recorded point
    Ref<GameObject> circle;        // the point template (a CircleShape2D and DetectCollision)
    Ref<GameObject> winScreen;
    Ref<GameObject> lostScreen;
    std::vector<Ref<GameObject>> Levels; // the mazes, all inactive in the file
    Ref<GameObject> plug;            // the plug head (its sprite pointing up): hidden while drawing
    Ref<GameObject> hand;            // the hint, hidden by the first stroke
    Ref<GameObject> UI;              // the level's interface group, shown at start
    SoundRef drawSound{"line_draw"}; // each stroke's start
    // ---- runtime ----
    std::vector<Vec2> fingerPositions; // the recorded path, in order
    int currentLevel = 0;              // the played maze
    bool once = false;                 // the outcome is decided
    bool active = false;               // a stroke is in progress
    bool canDraw = false;              // set by a press on the plug head, cleared at release
    Ref<GameObject> lastPoint;         // the newest copy of `circle`, the one with a body

    void started() override;
    void frame() override;

    /// The loaded level's cable, or nullptr.
    static DrawLine* instance(Engine& engine);

    /// Judges a touch of `other` (a "Wall" loses, a "Plug" wins) unless decided; answers
    /// whether it decided now. The haptic pulse comes first.
    bool touched(const GameObject& other);

    // ---- entries ----
    void win();
    void lost();
    /// Records one point (world units): sweeps the segment from the last point first.
    void updateLine(Vec2 p);

    static void describe(Describe<DrawLine>& d);

private:
    Sequence winScreenOn();
    float pointRadius() const;
    void placePlug();
};

} // namespace pp
