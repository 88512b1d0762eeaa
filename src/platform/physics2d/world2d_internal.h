// The inside of PhysicsWorld2D, shared by the physics2d module's .cpp files only: Box2D
// appears here, so no header outside this folder's .cpp files may include this one.
//
// Ownership: World owns the Box2D world, one ObjectRecord per object in the world (an
// object with a Body2D or shapes), and in each record one ShapeRecord per shape. Records
// point at their object and components; a component points back at its record while it is
// in the world. Components leave (destroyed(), objectLeaving) before they are deleted, so
// those pointers never dangle. Box2D's fixtures carry their ShapeRecord as user data.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include "platform/physics2d/physics_world2d.h"
#include "platform/physics_common/collider_press.h"
#include "platform/physics_common/pair_tracker.h"

namespace pp::p2d {

inline b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}
inline Vec2 fromB2(b2Vec2 v) {
    return {v.x, v.y};
}

struct ObjectRecord;
class World;

struct ShapeRecord {
    Shape2D* shape = nullptr;
    ObjectRecord* owner = nullptr;
    std::uint32_t serial = 0;         // order of joining the world
    std::vector<b2Fixture*> fixtures; // several for chains and split polygons
    bool dirty = true;                // geometry to rebuild before the next step or query
    bool built = false;               // built for an enabled shape (fixtures may be none)
};

struct ObjectRecord {
    World* world = nullptr;
    GameObject* object = nullptr;
    b2Body* body = nullptr;
    Body2D* bodyComponent = nullptr;
    std::vector<std::unique_ptr<ShapeRecord>> shapes;
    // the object's transform as last written or read, to notice moves by game code
    Vec3 syncedPosition;
    Quat syncedRotation;
    Vec3 builtScale{1, 1, 1};
    // the body's pose as last written or read, to notice moves by the simulation
    b2Vec2 bodyPosition{0, 0};
    float bodyAngle = 0;
    b2Vec2 velocityBefore{0, 0}; // at the start of the step
    HookMask listens = 0;        // hooks of the object's components, refreshed each step
    bool enabled = true;         // the body is in the simulation
};

enum class PairKind : std::uint8_t { Contact, Trigger };
using physics::Phase;

/// Two touching shapes of which at least one object listens. `a` joined first.
struct Pair {
    std::uint64_t key = 0; // a's serial << 32 | b's serial
    // The records identify the pair and are never read through (one may have left the
    // world during the callbacks); the components and objects live to the end of the frame.
    const ShapeRecord* a = nullptr;
    const ShapeRecord* b = nullptr;
    Shape2D* shapeA = nullptr;
    Shape2D* shapeB = nullptr;
    GameObject* objectA = nullptr;
    GameObject* objectB = nullptr;
    PairKind kind = PairKind::Contact;
    std::uint8_t told = 0; // bit 0: a was told it began; bit 1: b
    bool dead = false;     // a shape left the world: deliver nothing more
    std::uint8_t pointCount = 0;
    std::array<ContactPoint2D, 4> points{}; // normals from a towards b
    b2Vec2 velocityA{0, 0}, velocityB{0, 0};
    b2Vec2 velocityABefore{0, 0}, velocityBBefore{0, 0};
};

/// An end owed to a partner of a collider that left the world.
struct OwedExit {
    PairKind kind;
    Ref<Shape2D> receiver;
    Ref<Shape2D> other;
    Ref<GameObject> otherObject;
};

class World final : public b2ContactFilter {
public:
    explicit World(Engine& engine);
    ~World() override;

    // ---- membership (physics_world2d.cpp) ----
    void addBody(Body2D& body);
    void removeBody(Body2D& body);
    void addShape(Shape2D& shape);
    void removeShape(Shape2D& shape);
    void objectLeaving(GameObject& object);
    void layerChanged(GameObject& object);
    void adoptScene();
    void applyBodySettings(ObjectRecord& r);
    void markDirty(ShapeRecord& s);

    // ---- stepping (physics_world2d.cpp) ----
    void step(float seconds);
    /// Applies pending shape builds (cheap when there are none).
    void flushDirty();
    /// Flushes, then takes over every change of the scene (moves, activity, scale).
    void syncFromScene();
    void writeToScene();
    void publish();

    // ---- fixtures (fixtures2d.cpp) ----
    void rebuild(ShapeRecord& s);
    void destroyFixtures(ShapeRecord& s);
    void updateMaterial(ShapeRecord& s);
    static void wakeTouching(b2Body* body);

    // ---- contacts (contacts2d.cpp) ----
    void collectPairs();
    void dispatch();
    void flushOwedExits();
    /// A shape is leaving: its pairs die, partners that were told are owed an end.
    void forgetPairs(ShapeRecord& s);
    void dropOwedExits() { owed_.clear(); }

    // ---- queries (queries2d.cpp) ----
    Shape2D* pointAt(Vec2 point, LayerMask mask);
    std::vector<Shape2D*> pointAll(Vec2 point, LayerMask mask);
    void raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask, bool all,
                 std::vector<Hit2D>& out);
    void circleCast(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask,
                    bool all, std::vector<Hit2D>& out);

    // ---- pointer (contacts2d.cpp) ----
    void pointerEvents();
    std::optional<Vec2> pointerToWorld(Vec2 screen);

    /// Box2D's contact filter: our layer matrix.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    static ShapeRecord* recordOf(const b2Fixture* f) {
        return reinterpret_cast<ShapeRecord*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
    }
    void log(const std::string& line);

    Engine& engine;
    b2World world;
    std::vector<std::unique_ptr<ObjectRecord>> objects; // in order of joining
    std::vector<ShapeRecord*> dirty;
    std::uint32_t nextSerial = 1;

    PhysicsWorld2D::ScreenToWorld pointerMapping;
    LayerMask pointerLayers = kAllLayers;
    bool sendsPointerHooks = true;

private:
    ObjectRecord* recordOf(GameObject& object) const;
    ObjectRecord& ensureRecord(GameObject& object);
    void dropIfEmpty(ObjectRecord* r);
    void deliver(const Pair& p, Phase phase, int side, GameObject& self);

    physics::PairTracker<Pair> tracker_;
    std::vector<OwedExit> owed_;
    Contact2D contact_; // reused: its points keep their capacity
    physics::ColliderPress press_;
};

} // namespace pp::p2d
