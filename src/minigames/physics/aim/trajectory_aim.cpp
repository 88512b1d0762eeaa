/*
 * Predicts the flight of a launched body and shows it as a row of dots, cut short where an
 * obstacle or an interface rectangle gets in the way. started() collects the dots and connects the
 * handlers, so it has to run before UpdateAim has anything to lay out. UpdateAim walks the path
 * point by point, tests each step, places the dots and reports through setDotsVisible how many
 * fit. Apart from setDotSpread, the setters store a value and raise a signal whose handler carries
 * out the change. dots is the wanted count, dotsVisible the shown one, both counted from the front
 * of dotList.
 */
#include "minigames/physics/aim/trajectory_aim.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics2d/physics_world2d.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/scene/game_object.h"
#include "platform/ui/ui_rect.h"

namespace pp {

namespace {

/// The float tolerance the game's setters use: relative for large values, a few epsilons
/// near zero.
bool approximately(float a, float b) {
    // The relative part takes over once magnitudes pass about 0.95: 1000 and 1000.0005 differ by
    // less than the tolerance of 0.001 and count as equal. Near 0.5 the floor of about 9.5e-7
    // applies. NaN fails the comparison, so it counts as different from everything.
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), FLT_EPSILON * 8);
}

// Walks depth first, a parent before its children, and this order becomes the order of the dots
// along the path. An inactive child is skipped with its whole subtree, so active objects beneath
// it are not collected.
void collectActive(GameObject& parent, std::vector<TrajectoryAim::Dot>& out) {
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        GameObject* c = parent.child(i);
        if (!c->activeSelf() || c->destroyRequested()) continue;
        out.emplace_back(*c);
        collectActive(*c, out);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Dot

TrajectoryAim::Dot::Dot(GameObject& o) : object(&o), sprite(o.getComponent<SpriteView>()) {}

// Reads the object's own flag, not the state inherited from its parents, so hiding the whole aim
// leaves the flag of each dot as it was.
bool TrajectoryAim::Dot::active() const {
    return object && object->activeSelf();
}

void TrajectoryAim::Dot::setActive(bool on) const {
    if (object) object->setActive(on);
}

void TrajectoryAim::Dot::place(Vec2 at) const {
    if (object) object->setPosition({at.x, at.y, 0});
}

void TrajectoryAim::Dot::setScale(float s) const {
    if (object) object->setLocalScale({s, s, 0});
}

// The sprite is checked on its own: an object without a SpriteView can still be placed, scaled and
// hidden, but takes no colour.
void TrajectoryAim::Dot::setColour(Colour c) const {
    if (sprite) sprite->colour = c;
}

// ---------------------------------------------------------------------------------------
// TrajectoryAim: registration and lifecycle

void TrajectoryAim::describe(Describe<TrajectoryAim>& d) {
    d.type("TrajectoryAim")
        .authored("projectile", &TrajectoryAim::projectile)
        .authored("straightLineMode", &TrajectoryAim::straightLineMode)
        .property("dots", &TrajectoryAim::getDots, &TrajectoryAim::setDots)
        .property("dotSpread", &TrajectoryAim::getDotSpread, &TrajectoryAim::setDotSpread)
        .authored("dotsParent", &TrajectoryAim::dotsParent)
        .property("gradient", &TrajectoryAim::getGradient, &TrajectoryAim::setGradient)
        .property("checkForCollisions", &TrajectoryAim::getCollisions,
                  &TrajectoryAim::setCollisions)
        .authored("collisionIndicator", &TrajectoryAim::collisionIndicator)
        .authored("projectileScale", &TrajectoryAim::projectileScale)
        .authored("collisionAccuracy", &TrajectoryAim::collisionAccuracy)
        .authored("layerMask", &TrajectoryAim::layerMask)
        .authored("autoUpdateLayerMask", &TrajectoryAim::autoUpdateLayerMask)
        .property("dotSize", &TrajectoryAim::getDotSize, &TrajectoryAim::setDotSize)
        .authored("keepClearOf", &TrajectoryAim::keepClearOf)
        .runtime("last_dots", &TrajectoryAim::last_dots)
        .runtime("singleColorGradient", &TrajectoryAim::singleColorGradient)
        .runtime("dotsVisible", &TrajectoryAim::dotsVisible)
        .runtime("projectileRB", &TrajectoryAim::projectileRB)
        .runtime("rbGravityScale", &TrajectoryAim::rbGravityScale)
        .entry("Show", &TrajectoryAim::Show)
        .entry("Hide", &TrajectoryAim::Hide)
        .check([](const TrajectoryAim& aim, std::vector<std::string>& problems) {
            if (!aim.dotsParent)
                problems.push_back("\"dotsParent\" is not set: the aim has no dots");
            if (aim.collisionAccuracy < 1)
                problems.push_back("\"collisionAccuracy\" must be at least 1");
            // Written as a negated comparison so that NaN is reported too, not just zero and
            // negative values.
            if (!(aim.projectileScale > 0))
                problems.push_back(
                    "\"projectileScale\" must be above 0 (the swept circle's diameter)");
        });
}

TrajectoryAim* TrajectoryAim::live(Engine& engine) {
    return engine.processValue<TrajectoryAimValues>().instance.get();
}

void TrajectoryAim::created() {
    engine().processValue<TrajectoryAimValues>().instance = this;
}

// The order matters. last_dots takes the starting count before UpdateDotAmount compares against
// it, so set-up only hides surplus dots and makes no copies, and the list is filled before it is
// counted and coloured.
void TrajectoryAim::started() {
    setDotsVisible(dots); // nobody listens yet: only stored
    last_dots = dots;
    UpdateProjectile();
    UpdateDotList();
    UpdateDotAmount();
    if (dotList.empty()) return; // logged by UpdateDotAmount; the aim stays inert
    UpdateGradient();
    // Without an indicator the obstacle test starts switched off. The field is written directly,
    // which raises no signal, and setCollisions can still turn the test on later.
    if (!collisionIndicator)
        checkForCollisions = false;
    else
        HideCollisionIndicator();
    const LifeTokenPtr& me = lifeToken();
    OnDotsChange.connect(me, [this](int v) { DotsChangeHandler(v); });
    OnProjectileChange.connect(me, [this](GameObject* p) { ProjectileChangeHandler(p); });
    OnDotsVisibleChange.connect(me, [this](int o, int n) { DotsVisibleChangeHandler(o, n); });
    OnCollisionsChange.connect(me, [this](bool v) { CollisionsChangeHandler(v); });
    OnDotSizeChange.connect(me, [this](float v) { DotSizeChangeHandler(v); });
    OnGradientChange.connect(me, [this](const pp::Gradient& g) { GradientChangeHandler(g); });
    Hide();
}

// ---------------------------------------------------------------------------------------
// Setters

void TrajectoryAim::setDots(int value) {
    if (value == dots) return;
    // Listeners get the clamped count: setDots(5000) stores and reports 1000, setDots(0) stores
    // and reports 1.
    dots = std::clamp(value, kMinDots, kMaxDots);
    OnDotsChange.emit(dots);
}

void TrajectoryAim::setDotsVisible(int value) {
    if (value == dotsVisible) return;
    const int old = dotsVisible;
    dotsVisible = value;
    OnDotsVisibleChange.emit(old, value);
}

void TrajectoryAim::setProjectile(GameObject* value) {
    // An empty handle does not count as unchanged, so setting null over null still raises the
    // notification.
    if (projectile && projectile.get() == value) return;
    projectile = value;
    OnProjectileChange.emit(value);
}

void TrajectoryAim::setCollisions(bool value) {
    if (value == checkForCollisions) return;
    checkForCollisions = value;
    OnCollisionsChange.emit(value);
}

void TrajectoryAim::setDotSize(float value) {
    if (approximately(value, dotSize)) return;
    dotSize = value;
    OnDotSizeChange.emit(value);
}

void TrajectoryAim::setGradient(pp::Gradient value) {
    if (value == gradient) return;
    gradient = std::move(value);
    // Passes the stored member, because value has been moved from by now.
    OnGradientChange.emit(gradient);
}

void TrajectoryAim::setDotSpread(float value) {
    if (!(value >= kMinDotSpread)) value = kMinDotSpread; // NaN too
    // No signal is needed, because GetParabolaPosition reads dotSpread afresh for each point.
    if (!approximately(value, dotSpread)) dotSpread = value;
}

// ---------------------------------------------------------------------------------------
// Handlers

void TrajectoryAim::DotsChangeHandler(int /*value*/) {
    UpdateDotAmount();
    // A gradient of several colours is spread over the count and has to be laid out again. With a
    // single colour that can be skipped: added dots are copies of the first, which already has it.
    if (!singleColorGradient) UpdateGradient();
}

void TrajectoryAim::DotsVisibleChangeHandler(int oldValue, int newValue) {
    if (checkForCollisions) {
        // A full row means nothing was hit. Any shorter count is taken for an obstacle here, and
        // UpdateAim hides the indicator again when it was the interface that made the cut.
        if (newValue == dots)
            HideCollisionIndicator();
        else
            ShowCollisionIndicator();
    }
    // A rise only activates dots that were hidden, a fall only deactivates those past the new end:
    // going from 8 to 5 hides indices 5, 6 and 7.
    if (oldValue < newValue)
        ShowDotsUpTo(dotsVisible);
    else
        HideDotsBeyond(dotsVisible);
    if (!singleColorGradient) UpdateGradient();
}

void TrajectoryAim::ProjectileChangeHandler(GameObject* /*value*/) {
    UpdateProjectile();
}

void TrajectoryAim::CollisionsChangeHandler(bool value) {
    // Switching the test on needs no work at once, since the next UpdateAim makes the casts.
    if (value) return;
    HideCollisionIndicator();
    ShowAllDots();
}

void TrajectoryAim::DotSizeChangeHandler(float /*value*/) {
    UpdateDotsSize();
}

void TrajectoryAim::GradientChangeHandler(const pp::Gradient& /*value*/) {
    UpdateGradient();
}

// ---------------------------------------------------------------------------------------
// The path

void TrajectoryAim::Show() {
    object().setActive(true);
}

void TrajectoryAim::Hide() {
    object().setActive(false);
}

// Turns the dot number into seconds of flight, then adds the fall to straight motion. With
// dotSpread 1 and a fixed step of 0.02, time 3 gives k = 0.06 s, and a gravity of -9.8 at scale 1
// lowers the point by about 0.018 units. Only the vertical part of gravity is used, taken from the
// project settings when there is no 2D world.
Vec2 TrajectoryAim::GetParabolaPosition(Vec2 initialPosition, Vec2 direction, float time) const {
    Engine& e = engine();
    const auto* world = e.system<PhysicsWorld2D>();
    const float g = world ? world->gravity().y : e.project().gravity.y;
    const float k = dotSpread * time * e.project().fixedStep;
    Vec2 p{initialPosition.x + direction.x * k, initialPosition.y + direction.y * k};
    if (!straightLineMode) p.y += 0.5f * g * rbGravityScale * k * k;
    return p;
}

void TrajectoryAim::UpdateAim(Vec2 shotVelocity, Vec2 projectilePosition) {
    if (projectile.get() != projectileTaken_.get()) UpdateProjectile(); // set as a field
    // Read on every update, so a gravity scale changed on the body while aiming bends the path at
    // once.
    if (projectileRB) rbGravityScale = projectileRB->gravityScale();
    // Without an indicator there is nowhere to copy the ball's sprite to: the copy is
    // skipped, and an obstacle test (switched on later through setCollisions) still cuts
    // the row of dots, only without a marker.
    if (collisionIndicator && projectile) {
        auto* ghost = collisionIndicator->getComponent<SpriteView>();
        auto* ball = projectile->getComponent<SpriteView>();
        if (ghost && ball) {
            ghost->sprite = ball->sprite;
            ghost->size = ball->size;
            ghost->pixelsPerUnit = ball->pixelsPerUnit;
        }
    }
    gatherClearBoxes();
    // The camera is looked up only when there is a box to test against; without one the interface
    // test is skipped.
    const Camera* camera = clearBoxes_.empty() ? nullptr : Camera::findMain(engine().scene());
    // The first segment starts at the projectile itself, so an obstacle before dot 1 is found too.
    Vec2 last = projectilePosition;
    const int count = std::min(dots, int(dotList.size()));
    for (int i = 0; i < count; ++i) {
        const Vec2 q = GetParabolaPosition(projectilePosition, shotVelocity, float(i + 1));
        // The obstacle test comes before the interface test, so a step that meets both ends with a
        // contact mark. A dot is placed only after both let it through.
        if (checkForCollisions &&
            CollisionCheck(i + 1, last, q, projectilePosition, shotVelocity)) {
            // i is the number of dots that fit before the cut: a hit on the way to dot 4 (i = 3)
            // leaves dots 1 to 3 shown.
            setDotsVisible(i);
            ShowCollisionIndicator(); // also when the count is the one an interface cut left
            return;
        }
        if (camera && overInterface(dotList[std::size_t(i)], q, *camera)) {
            // the path runs on behind the text: it ends here, with no contact to mark
            setDotsVisible(i);
            // Has to follow setDotsVisible, whose handler shows the indicator for a shortened row
            // when collision checks are on.
            HideCollisionIndicator();
            return;
        }
        dotList[std::size_t(i)].place(q);
        last = q;
    }
    // Nothing cut the path, so a row shortened by an earlier update gets its full count back. With
    // neither test in use the count is left alone.
    if (checkForCollisions || !keepClearOf.empty()) setDotsVisible(dots);
}

void TrajectoryAim::gatherClearBoxes() {
    clearBoxes_.clear();
    for (const Ref<UiRect>& rect : keepClearOf) {
        if (!rect || !rect->object().activeInHierarchy()) continue;
        const auto corners = rect->screenCorners();
        // Starts as a point at the first corner and grows to the extremes of them all. A rotated
        // rectangle thus gets its upright bounding box, which covers more than the rectangle
        // itself.
        ScreenBox box{corners[0], corners[0]};
        for (const Vec2& c : corners) {
            box.min = {std::min(box.min.x, c.x), std::min(box.min.y, c.y)};
            box.max = {std::max(box.max.x, c.x), std::max(box.max.y, c.y)};
        }
        clearBoxes_.push_back(box);
    }
}

bool TrajectoryAim::overInterface(const Dot& dot, Vec2 at, const Camera& camera) const {
    float radius = 0; // world units: the dot's drawn half size
    if (dot.sprite && dot.object)
        radius = dot.sprite->size.x * std::fabs(dot.object->localScale().x) * 0.5f;
    const Vec3 centre = camera.worldToScreen({at.x, at.y, 0});
    // Projecting a second point one radius to the right gives the dot's half size on screen, with
    // the camera's zoom included.
    const float r = std::fabs(camera.worldToScreen({at.x + radius, at.y, 0}).x - centre.x);
    // The dot is tested as a square of half side r, and the strict comparisons let it touch an
    // edge without counting. Against a box starting at x 100, a centre at 90 overlaps horizontally
    // with r 12 (102 > 100) but not with r 10.
    for (const ScreenBox& box : clearBoxes_)
        if (centre.x + r > box.min.x && centre.x - r < box.max.x && centre.y + r > box.min.y &&
            centre.y - r < box.max.y)
            return true;
    return false;
}

// Sweeps a circle as wide as projectileScale from a (dot n - 1) to b (dot n) and, on contact,
// moves the indicator to the circle's centre there. p0 and v are needed to recompute points of the
// curve between the two. Without a physics world it reports no hit.
bool TrajectoryAim::CollisionCheck(int n, Vec2 a, Vec2 b, Vec2 p0, Vec2 v) {
    auto* world = engine().system<PhysicsWorld2D>();
    if (!world) return false;
    const float radius = projectileScale * 0.5f;
    GameObject* own = projectile.get();
    // The ball's own collider sits where every path starts: it is never the obstacle,
    // neither for the segment's test nor for the refinement casts below.
    auto firstOther = [&](Vec2 from, Vec2 dir, float length, Vec2& centre) {
        // The single cast is enough unless it hits the projectile itself; only then is the full
        // list searched for another object.
        auto first = world->circleCast(from, radius, dir, length, layerMask);
        if (!first) return false;
        if (!own || first->object != own) {
            centre = first->centre;
            return true;
        }
        for (const Hit2D& h : world->circleCastAll(from, radius, dir, length, layerMask))
            if (h.object != own) {
                centre = h.centre;
                return true;
            }
        return false;
    };

    const Vec2 d = b - a;
    Vec2 contact;
    if (!firstOther(a, d, d.length(), contact)) return false;

    // The straight segment only approximates the curve, so the remaining casts halve the time
    // interval around the contact. With n = 4 and an accuracy of 3, the first probe goes to time
    // 3.5; after a hit the next goes to 3.25, after a miss it starts from 3.5 and goes to 3.75. If
    // no probe hits, the contact found on the whole segment stands.
    if (collisionAccuracy > 1) {
        float lower = float(n - 1), upper = float(n);
        Vec2 start = a;
        for (int step = 1; step < collisionAccuracy; ++step) {
            const float mid = (lower + upper) * 0.5f;
            const Vec2 m = GetParabolaPosition(p0, v, mid);
            const Vec2 toMid = m - start;
            Vec2 centre;
            if (firstOther(start, toMid, toMid.length(), centre)) {
                contact = centre;
                upper = mid;
            } else {
                start = m;
                lower = mid;
            }
        }
    }
    placeIndicator(contact);
    return true;
}

void TrajectoryAim::placeIndicator(Vec2 at) {
    if (collisionIndicator) collisionIndicator->setPosition({at.x, at.y, 0});
}

// Rebuilds the list on each call, so it does not depend on started() and picks up changed
// children. The indicator goes one step past the row: with 8 dots it sits at time 9.
void TrajectoryAim::VisualizeParabolaInEditMode(Vec2 shotVelocity, Vec2 projectilePosition) {
    if (!dotsParent) return;
    UpdateDotList();
    const int count = std::min(dots, int(dotList.size()));
    for (int k = 1; k <= count; ++k)
        dotList[std::size_t(k - 1)].place(
            GetParabolaPosition(projectilePosition, shotVelocity, float(k)));
    if (checkForCollisions && collisionIndicator)
        placeIndicator(GetParabolaPosition(projectilePosition, shotVelocity, float(dots + 1)));
}

// ---------------------------------------------------------------------------------------
// Dots

void TrajectoryAim::HideDotsBeyond(int first) {
    first = std::clamp(first, 0, int(dotList.size()));
    for (std::size_t i = std::size_t(first); i < dotList.size(); ++i) {
        // Stopping here relies on the shown dots forming an unbroken run from the front. If one in
        // the middle were hidden by other means, the later ones would stay visible.
        if (!dotList[i].active()) break; // the rest were hidden already
        dotList[i].setActive(false);
    }
}

void TrajectoryAim::ShowDotsUpTo(int last) {
    // Bounded by both counts: the list is longer than dots after the count was lowered, and
    // shorter when the parent has too few children.
    last = std::clamp(last, 0, std::min(dots, int(dotList.size())));
    for (std::size_t i = 0; i < std::size_t(last); ++i)
        if (!dotList[i].active()) dotList[i].setActive(true);
}

void TrajectoryAim::HideCollisionIndicator() {
    if (collisionIndicator && collisionIndicator->activeSelf())
        collisionIndicator->setActive(false);
}

void TrajectoryAim::ShowCollisionIndicator() {
    if (collisionIndicator && !collisionIndicator->activeSelf())
        collisionIndicator->setActive(true);
}

// Surplus dots are hidden but stay in the list for reuse. Started with 8, setDots(12) adds four
// copies, setDots(8) hides them, and a second setDots(12) finds them in the list and only shows
// them.
void TrajectoryAim::UpdateDotAmount() {
    if (dotList.empty() || !dotList.front().object) {
        engine().log().line(
            "Trajectory Aim Error: the 'Dot Parent' doesn't have any children. There "
            "must be at least 1 child under the 'Dot Parent' at all times.");
    } else if (dots > last_dots) {
        const GameObject& first = *dotList.front().object;
        while (int(dotList.size()) < dots)
            dotList.emplace_back(engine().scene().instantiate(first, dotsParent.get()));
        ShowDotsUpTo(dots);
    } else {
        HideDotsBeyond(dots);
    }
    // Treats the row as uncut under the new count; the next UpdateAim shortens it again if
    // something is in the way.
    setDotsVisible(dots);
}

// Compares every key with the first to see whether one colour is enough; with one key or none the
// flag stays true.
void TrajectoryAim::UpdateGradient() {
    singleColorGradient = true;
    const auto& alphas = gradient.alphaKeys;
    const auto& colours = gradient.colourKeys;
    for (std::size_t i = 1; i < alphas.size() && singleColorGradient; ++i)
        if (alphas[i].alpha != alphas[0].alpha) singleColorGradient = false;
    for (std::size_t i = 1; i < colours.size() && singleColorGradient; ++i) {
        const Colour &c = colours[i].colour, &f = colours[0].colour;
        if (c.r != f.r || c.g != f.g || c.b != f.b) singleColorGradient = false;
    }
    const int count = std::min(dots, int(dotList.size()));
    for (int j = 0; j < count; ++j) {
        // Divides by the wanted count, not the visible one, so a cut row keeps its colours. With 8
        // dots t runs 0, 0.125 and so on up to 0.875, so the gradient's very end is not reached.
        const float t = singleColorGradient ? 0.f : float(j) / float(dots);
        dotList[std::size_t(j)].setColour(gradient.evaluate(t));
    }
}

void TrajectoryAim::UpdateDotsSize() {
    for (const Dot& dot : dotList)
        dot.setScale(dotSize);
}

// Dots that are hidden at the time of the call drop out of the list, because only active objects
// are collected.
void TrajectoryAim::UpdateDotList() {
    dotList.clear();
    if (dotsParent) collectActive(*dotsParent, dotList);
}

void TrajectoryAim::UpdateProjectile() {
    // Recorded before the null check, so UpdateAim sees an emptied projectile as already taken up
    // and does not call here on every update.
    projectileTaken_ = projectile;
    if (!projectile) return;
    projectileRB = projectile->getComponent<Body2D>();
    // Overwrites the authored layerMask with the layers the projectile collides with, so the path
    // stops at what the projectile itself would hit.
    if (autoUpdateLayerMask) {
        const auto* world = engine().system<PhysicsWorld2D>();
        const int layer = projectile->layer();
        layerMask = world ? world->collisionMask(layer)
                          : LayerMask{engine().project().collisionMask(layer)};
    }
}

} // namespace pp
