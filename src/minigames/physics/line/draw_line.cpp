/*
 * Grows a cable from the pointer's path and decides the maze by the first judged thing it meets.
 * Start-up picks the maze and seeds the path; nothing is drawn until a press on the plug head sets
 * canDraw, and then each held frame may add one point. A point is swept from the one before it,
 * added to the path, the strip and the scene, and judged last. Touches found by the sweep and
 * contacts reported by the point's body meet in the same judging step, where the flag once lets a
 * single outcome through. Releasing puts the head back at the cable's end and closes drawing until
 * the next press on it.
 */
#include "minigames/physics/line/draw_line.h"
#include "minigames/physics/line/line_touch.h"

#include <cmath>

#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/rewarded.h"
#include "core/stored_keys.h"
#include "core/variant_pick.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/physics2d/physics_world2d.h"
#include "platform/physics2d/shapes2d.h"
#include "platform/random/random.h"
#include "platform/render/camera.h"
#include "platform/render/line_strip.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"

namespace pp {

namespace {
constexpr std::string_view kLevelKey = keys::currentMaze;
constexpr VariantPick kPick{
    .owner = "DrawLine", .key = kLevelKey, .noun = "maze", .pastEnd = PastEnd::Random};
constexpr float kMinStep = 0.1f; // world units a move must exceed to be recorded
// World units of cable behind its end that set the plug head's heading: a fingertip's
// last recorded step alone may be a sideways wobble.
constexpr float kAimStretch = 0.3f;
} // namespace

void DrawLine::describe(Describe<DrawLine>& d) {
    d.type("DrawLine")
        .authored("firstPosition", &DrawLine::firstPosition)
        .authored("lineRenderer", &DrawLine::lineRenderer)
        .authored("circle", &DrawLine::circle)
        .authored("winScreen", &DrawLine::winScreen)
        .authored("lostScreen", &DrawLine::lostScreen)
        .authored("Levels", &DrawLine::Levels)
        .authored("plug", &DrawLine::plug)
        .authored("hand", &DrawLine::hand)
        .authored("UI", &DrawLine::UI)
        .authored("drawSound", &DrawLine::drawSound)
        .runtime("fingerPositions", &DrawLine::fingerPositions)
        .runtime("currentLevel", &DrawLine::currentLevel)
        .runtime("once", &DrawLine::once)
        .runtime("active", &DrawLine::active)
        .runtime("canDraw", &DrawLine::canDraw)
        .runtime("lastPoint", &DrawLine::lastPoint)
        .entry("win", &DrawLine::win)
        .entry("lost", &DrawLine::lost)
        .check([](const DrawLine& l, std::vector<std::string>& problems) {
            if (l.Levels.empty()) problems.push_back("\"Levels\" lists no maze");
            for (std::size_t i = 0; i < l.Levels.size(); ++i)
                if (!l.Levels[i])
                    problems.push_back("\"Levels\" entry " + std::to_string(i) + " is not set");
            if (!l.firstPosition) problems.push_back("\"firstPosition\" names no start point");
            if (!l.lineRenderer) problems.push_back("\"lineRenderer\" names no LineStrip");
            // Both parts matter: without the CircleShape2D the point radius is 0 and updateLine
            // skips its sweep, and without the DetectCollision a body contact never reaches
            // touched.
            if (!l.circle)
                problems.push_back("\"circle\" names no point template");
            else if (!l.circle->getComponent<CircleShape2D>() ||
                     !l.circle->getComponent<DetectCollision>())
                problems.push_back("\"circle\" template needs a CircleShape2D and a "
                                   "DetectCollision, or the cable touches nothing");
            if (!l.winScreen || !l.lostScreen)
                problems.push_back("\"winScreen\" and \"lostScreen\" must both be set");
        });
}

DrawLine* DrawLine::instance(Engine& engine) {
    return engine.processValue<DrawLineValues>().instance.get();
}

void DrawLine::started() {
    Engine& e = engine();
    registerSkipKey(e, std::string(kLevelKey));
    if (UI) UI->setActive(true);
    // Registered here so that allowMovement and DetectCollision, which hold no reference to the
    // cable, can find it; a cable started later replaces this one.
    e.processValue<DrawLineValues>().instance = this;
    currentLevel = pickVariant(e, kPick, int(Levels.size()));
    showVariant(e, kPick, object().path(), Levels, currentLevel);
    const Vec2 start = firstPosition ? firstPosition->position().xy() : Vec2{};
    // The path starts as two equal points, matching the strip's two. The first stroke then has a
    // point to sweep from, and a release before any movement gives placePlug a zero direction,
    // which keeps the head's heading.
    fingerPositions = {start, start};
    if (lineRenderer) {
        lineRenderer->setPointCount(2);
        lineRenderer->setPoint(0, {start, 0});
        lineRenderer->setPoint(1, {start, 0});
    }
}

void DrawLine::frame() {
    if (!canDraw) return;
    Engine& e = engine();
    const Input& in = e.input();
    if (in.pointerHeld()) {
        // Runs once per stroke, since active stays set until the release.
        if (!active) {
            active = true;
            if (plug) plug->setActive(false);
            if (hand) hand->setActive(false);
            e.services().playSound(drawSound);
        }
        // once decided, the finger draws nothing more: the outcome is shown
        const Camera* camera = Camera::findMain(e.scene());
        if (!once && camera) {
            const Vec2 p = camera->screenToWorld(in.pointerPosition()).xy();
            // The distance is taken from the last recorded point, not from the last frame, so a
            // slow drag still adds up: at 0.04 units a frame, the first two frames record nothing
            // and the third, 0.12 away, does.
            if (fingerPositions.empty() || (p - fingerPositions.back()).length() > kMinStep)
                updateLine(p);
        }
    }
    // Tested apart from the held branch and after it, so a point recorded in this frame is already
    // the end at which the head is placed. Clearing canDraw makes the next stroke need a new press
    // on the head.
    if (in.pointerReleased()) {
        placePlug();
        active = false;
        canDraw = false;
    }
}

void DrawLine::placePlug() {
    if (!plug || fingerPositions.empty()) return;
    const Vec2 end = fingerPositions.back();
    plug->setPosition({end, 0});
    // the farthest point back within the stretch, or the first beyond it; a cable still
    // of no length keeps the heading the head has
    Vec2 from = end;
    // Starts at the point before the last and walks back. With points at x = 0, 0.2, 0.4 and 0.6
    // the end is 0.6: 0.4 is too near, 0.2 is 0.4 away and stops the walk. A single point skips
    // the loop; the empty path has returned above, so the size minus one cannot wrap.
    for (std::size_t i = fingerPositions.size() - 1; i-- > 0;) {
        from = fingerPositions[i];
        if ((end - from).length() >= kAimStretch) break;
    }
    const Vec2 d = end - from;
    // The sprite points up at rotation 0 while atan2 measures from the x axis, hence the 90
    // degrees: a cable running right gives 0 - 90 = -90, one running up gives 90 - 90 = 0.
    if (d.length() > 0) plug->setRotationZ(std::atan2(d.y, d.x) * kRadToDeg - 90);
    plug->setActive(true);
}

float DrawLine::pointRadius() const {
    if (!circle) return 0;
    const auto* shape = circle->getComponent<CircleShape2D>();
    return shape ? shape->radius() * std::fabs(circle->localScale().x) : 0;
}

// The order matters: the sweep may move p back to the place of contact before p is stored, and the
// judging waits until the point is in the path, so the cable is drawn right up to what ended it.
void DrawLine::updateLine(Vec2 p) {
    Engine& e = engine();
    const GameObject* judged = nullptr;
    if (!fingerPositions.empty() && !once) {
        const Vec2 from = fingerPositions.back();
        const Vec2 d = p - from;
        const float length = d.length();
        const float radius = pointRadius();
        auto* world = e.system<PhysicsWorld2D>();
        if (world && length > 0 && radius > 0)
            for (const Hit2D& hit : world->circleCastAll(from, radius, d, length)) {
                if (!hit.object) continue;
                const std::string& tag = hit.object->tag();
                // Hits on other tags are passed over, not treated as blocking, so the cable runs
                // on through them to a wall or socket behind.
                if (tag != "Wall" && tag != "Plug") continue;
                p = hit.centre; // the cable stops where it first touches
                judged = hit.object;
                break;
            }
    }
    fingerPositions.push_back(p);
    if (lineRenderer) {
        // The old count is the index of the new last point, valid only after the strip has been
        // grown by one.
        const int n = lineRenderer->pointCount();
        lineRenderer->setPointCount(n + 1);
        lineRenderer->setPoint(n, {p, 0});
    }
    if (circle) {
        // The old copy is switched off before the new one is made, so two points of the cable are
        // never active together.
        if (lastPoint) lastPoint->setActive(false);
        lastPoint = &e.scene().instantiate(*circle, nullptr, Vec3{p, 0}, Quat{});
    }
    // The new copy's body may report this same contact later through DetectCollision; once is set
    // by then, so it changes nothing.
    if (judged) touched(*judged);
}

bool DrawLine::touched(const GameObject& other) {
    if (once) return false;
    Engine& e = engine();
    if (other.tag() == "Wall") {
        e.services().haptics->failure();
        lost();
        return true;
    }
    if (other.tag() == "Plug") {
        e.services().haptics->success();
        win();
        return true;
    }
    // Other tags leave the cable undecided, so a later touch can still end the level.
    return false;
}

void DrawLine::win() {
    if (once) return; // one outcome, however the ending is reached
    // Set before anything else runs, so a call back into win or lost from the steps below returns
    // at once.
    once = true;
    Engine& e = engine();
    // Winning maze 3 stores 4. For a maze drawn at random this replaces the stored key that was
    // past the list.
    currentLevel += 1;
    e.settings().setInt(kLevelKey, currentLevel);
    auto* gm = GameManager::live(e);
    if (gm) {
        gm->playConfetti();
        gm->Win();
    }
    // The two endings exclude each other: here the sequence brings up the win screen through
    // closeWon, so the return keeps the direct path below from showing it as well.
    if (interstitialsAB(e)) {
        startSequence(winScreenOn());
        return;
    }
    if (winScreen) winScreen->setActive(true);
    startFollowerChange(*this, rules::kFollowersForWin);
}

Sequence DrawLine::winScreenOn() {
    OutcomeSteps steps;
    steps.firstWait = 0.5f;
    steps.extraWait = true;
    // The closing step reads winScreen when it is called, not when the sequence is set up.
    steps.closing = [this] { closeWon(*this, winScreen.get()); };
    co_await outcomeSequence(engine(), std::move(steps));
}

// Unlike win, this writes no level key, so a loss does not advance the maze.
void DrawLine::lost() {
    if (once) return;
    once = true;
    notifyLevelFailed(engine());
    if (lostScreen) lostScreen->setActive(true);
    startFollowerChange(*this, rules::kFollowersForLoss);
}

} // namespace pp
