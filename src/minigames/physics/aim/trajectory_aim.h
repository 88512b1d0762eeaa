// TrajectoryAim: the dotted flight path shown while a ball is pulled back in the basket
// level. The ball (Projectile) hands it the launch velocity and point every aiming frame;
// the aim lays a row of dot sprites along the parabola a body launched that way follows
// under the 2D world's gravity (times the ball's gravity scale), cuts the row at the first
// obstacle and puts a collision indicator (a ghost of the ball's sprite) where the ball
// would first touch it. Dots are coloured along a gradient.
//
// Ownership: the dots and the indicator are scene objects (usually under the aim's own
// object, so hiding the aim hides them); the aim keeps checked handles to them and never
// destroys one. New dots are copies of the first, made only when `Dots` grows past the
// count the aim started with.
//
// Units: world units and seconds. Dot k (1-based) shows the body after k * dotSpread
// physics fixed steps.
//
// The path keeps to the playing area: an obstacle (a collider on `layerMask`) ends it with
// the indicator at the contact, and so does, without an indicator, the first dot that would
// be drawn over one of the interface rectangles in `keepClearOf` (the level's instruction
// text), so the dots never run over what the player reads.
//
// Values with reactions change only through their setters (setDots, setCollisions, ...):
// each returns early when unchanged, stores, then raises its notification. Listeners run
// synchronously; a listener must not destroy the aim's dots. Content, copies and the
// console's `set` reach those values through the same setters (registered as properties),
// so a dot count from any of them is clamped like one set in code. The projectile is a
// reference resolved once its file is built, so it is a plain field: the aim takes up a
// projectile set that way at its next UpdateAim.
//
// One aim per level: it publishes itself as TrajectoryAimValues::instance when created
// (the last created wins); balls reach it only through that value.
#pragma once

#include <vector>

#include "platform/math/gradient.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/signal.h"

namespace pp {

class Body2D;
class Camera;
class SpriteView;
class TrajectoryAim;
class UiRect;

/// Process-wide: the aim of the loaded level (empty once its object is gone).
struct TrajectoryAimValues {
    Ref<TrajectoryAim> instance;

    static void describe(Describe<TrajectoryAimValues>& d) {
        d.type("TrajectoryAimValues").runtime("instance", &TrajectoryAimValues::instance);
    }
};

class TrajectoryAim final : public Component {
public:
    /// One dot of the path: its scene object (placement, activity) and its sprite (colour).
    struct Dot {
        Ref<GameObject> object;
        Ref<SpriteView> sprite;

        explicit Dot(GameObject& o);
        bool active() const;
        void setActive(bool on) const;
        void place(Vec2 at) const;
        void setScale(float s) const;
        void setColour(Colour c) const;
    };

    static constexpr int kMinDots = 1;
    static constexpr int kMaxDots = 1000;
    static constexpr float kMinDotSpread = 0.001f;

    // ---- authored (read them freely; change them through the setters below) ----
    Ref<GameObject> projectile; // the ball being aimed; carries a SpriteView and a Body2D
    bool straightLineMode = false;
    int dots = 8;
    float dotSpread = 1;        // physics fixed steps between dots
    Ref<GameObject> dotsParent; // its active descendants are the dots
    pp::Gradient gradient;
    bool checkForCollisions = false;
    Ref<GameObject> collisionIndicator; // carries a SpriteView
    float projectileScale = 1;          // diameter of the swept circle
    int collisionAccuracy = 1;          // casts spent on the colliding segment
    LayerMask layerMask;
    bool autoUpdateLayerMask = true; // layerMask follows the projectile's layer row
    float dotSize = 0.5f;
    std::vector<Ref<UiRect>> keepClearOf; // interface rectangles no dot is drawn over

    // ---- runtime ----
    int last_dots = 0;
    bool singleColorGradient = false;
    int dotsVisible = 0;
    std::vector<Dot> dotList;
    Ref<Body2D> projectileRB;
    float rbGravityScale = 1;

    // ---- change notifications (raised after the value is stored) ----
    Signal<int> OnDotsChange;               // the stored (clamped) count
    Signal<int, int> OnDotsVisibleChange;   // old, new
    Signal<GameObject*> OnProjectileChange; // the new projectile (may be null)
    Signal<bool> OnCollisionsChange;
    Signal<float> OnDotSizeChange;
    Signal<const pp::Gradient&> OnGradientChange;

    /// The aim of the loaded level, or nullptr.
    static TrajectoryAim* live(Engine& engine);

    void created() override;
    void started() override;

    // ---- setters (and the getters the registry reads them through) ----
    /// Compared before clamping; stored clamped to 1..1000.
    void setDots(int value);
    int getDots() const { return dots; }
    void setProjectile(GameObject* value);
    void setCollisions(bool value);
    bool getCollisions() const { return checkForCollisions; }
    void setDotSize(float value);
    float getDotSize() const { return dotSize; }
    void setGradient(pp::Gradient value);
    pp::Gradient getGradient() const { return gradient; }
    /// Raised to at least 0.001; no notification.
    void setDotSpread(float value);
    float getDotSpread() const { return dotSpread; }

    // ---- operations ----
    void Show();
    void Hide();
    /// Lays the path for a launch from `projectilePosition` with `shotVelocity` (units/s).
    void UpdateAim(Vec2 shotVelocity, Vec2 projectilePosition);
    /// The path's point at dot number `time` (dot k sits at time k).
    Vec2 GetParabolaPosition(Vec2 initialPosition, Vec2 direction, float time) const;
    void UpdateGradient();
    void UpdateDotsSize();
    void UpdateDotList();
    /// Authoring preview: every dot placed, no obstacle test (the running game never calls it).
    void VisualizeParabolaInEditMode(Vec2 shotVelocity, Vec2 projectilePosition);

    static void describe(Describe<TrajectoryAim>& d);

private:
    void setDotsVisible(int value);
    bool CollisionCheck(int n, Vec2 a, Vec2 b, Vec2 p0, Vec2 v);
    void HideDotsBeyond(int first);
    void ShowDotsUpTo(int last);
    void ShowAllDots() { ShowDotsUpTo(dots); }
    void HideCollisionIndicator();
    void ShowCollisionIndicator();
    void UpdateDotAmount();
    void UpdateProjectile();
    void placeIndicator(Vec2 at);
    /// Whether a dot at `at` would be drawn over a rectangle of keepClearOf (screen boxes
    /// gathered in clearBoxes_ by gatherClearBoxes for this update).
    bool overInterface(const Dot& dot, Vec2 at, const Camera& camera) const;
    void gatherClearBoxes();

    struct ScreenBox {
        Vec2 min, max;
    };
    std::vector<ScreenBox> clearBoxes_; // reused every update: no allocation while aiming

    Ref<GameObject> projectileTaken_; // the projectile UpdateProjectile last took up

    void DotsChangeHandler(int value);
    void DotsVisibleChangeHandler(int oldValue, int newValue);
    void ProjectileChangeHandler(GameObject* value);
    void CollisionsChangeHandler(bool value);
    void DotSizeChangeHandler(float value);
    void GradientChangeHandler(const pp::Gradient& value);
};

} // namespace pp
