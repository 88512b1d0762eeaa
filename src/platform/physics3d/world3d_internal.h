// The inside of PhysicsWorld3D, shared by the physics3d module's .cpp files only: Bullet
// appears here, so no header outside this folder's .cpp files may include this one.
//
// Ownership: World owns the Bullet world and one ObjectRecord per object in it (an object
// with a Body3D or shapes); a record owns its rigid body (with a compound of the solid
// shapes) and, per shape, the shape's geometry and its own collision object (a static
// collider, or a ghost object for a trigger). Components leave the world (destroyed(),
// objectLeaving) before they are deleted, so the pointers between them never dangle.
// Collision objects carry their record as user pointer, tagged by user index.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics3d/physics_world3d.h"
#include "platform/physics_common/collider_press.h"
#include "platform/physics_common/pair_tracker.h"

namespace pp::p3d {

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

class World;
struct ObjectRecord;

// what a collision object's user pointer is
constexpr int kShapeObject = 1; // a ShapeRecord (static collider or trigger)
constexpr int kBodyObject = 2;  // an ObjectRecord (its rigid body)

struct ShapeRecord {
    Shape3D* shape = nullptr;
    ObjectRecord* owner = nullptr;
    std::uint32_t serial = 0; // order of joining the world
    std::unique_ptr<btCollisionShape> geometry;
    std::unique_ptr<btCollisionObject> own;         // static solid or trigger (a btGhostObject)
    btTransform local = btTransform::getIdentity(); // in the object, scaled
    bool builtEnabled = false;
};

struct ObjectRecord {
    World* world = nullptr;
    GameObject* object = nullptr;
    Body3D* bodyComponent = nullptr;
    std::vector<std::unique_ptr<ShapeRecord>> shapes;
    std::unique_ptr<btCollisionShape> bodyShape; // a compound of the solids, or empty
    std::unique_ptr<btRigidBody> body;
    std::vector<ShapeRecord*> children; // compound child index -> shape
    // the object's transform as last written or read, to notice moves by game code
    Vec3 syncedPosition;
    Quat syncedRotation;
    Vec3 builtScale{1, 1, 1};
    btTransform bodyTransform = btTransform::getIdentity(); // as last written or read
    HookMask listens = 0;
    bool dirty = true;        // to rebuild before the next step or query
    bool builtActive = false; // its collision objects are in the Bullet world
};

using physics::Phase;

/// A trigger and a solid overlapping, of which at least one object listens.
struct Pair {
    std::uint64_t key = 0;          // a's serial << 32 | b's serial
    const ShapeRecord* a = nullptr; // identity only (see the 2D world)
    const ShapeRecord* b = nullptr;
    Shape3D* shapeA = nullptr;
    Shape3D* shapeB = nullptr;
    GameObject* objectA = nullptr;
    GameObject* objectB = nullptr;
    std::uint8_t told = 0; // bit 0: a was told it began; bit 1: b
    bool dead = false;
};

struct OwedExit {
    Ref<Shape3D> receiver;
    Ref<Shape3D> other;
    Ref<GameObject> otherObject;
};

class World final : public btOverlapFilterCallback {
public:
    explicit World(Engine& engine);
    ~World() override;

    // ---- membership (physics_world3d.cpp) ----
    void addBody(Body3D& body);
    void removeBody(Body3D& body);
    void addShape(Shape3D& shape);
    void removeShape(Shape3D& shape);
    void objectLeaving(GameObject& object);
    void layerChanged(GameObject& object);
    void adoptScene();
    void markDirty(ObjectRecord& r) { r.dirty = true; }
    void ensureBuilt(ObjectRecord& r) {
        if (r.dirty) rebuild(r);
    }

    // ---- building (build3d.cpp) ----
    void rebuild(ObjectRecord& r);
    void takeOut(ObjectRecord& r); // its collision objects leave the Bullet world
    void applyBodySettings(ObjectRecord& r);
    void wakeTouching(const btCollisionObject* object);
    void placeOwnObjects(ObjectRecord& r, const btTransform& pose);

    // ---- stepping (physics_world3d.cpp) ----
    void step(float seconds);
    void syncFromScene();
    void writeToScene();
    void publish();

    // ---- triggers and pointer (triggers3d.cpp) ----
    void collectPairs();
    void dispatch();
    void flushOwedExits();
    void forgetPairs(ShapeRecord& s);
    void dropOwedExits() { owed_.clear(); }
    void pointerEvents();
    std::optional<Ray3D> pointerToRay(Vec2 screen);

    // ---- rays (queries3d.cpp) ----
    void raycast(const Ray3D& ray, float distance, LayerMask mask, bool all,
                 std::vector<Hit3D>& out);

    /// Broadphase filter: the default group and mask test, then our layer matrix.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    /// The object a collision object stands for, and the shape (nullptr for a body,
    /// whose shapes are its compound's children).
    static ObjectRecord* ownerOf(const btCollisionObject* o);
    static ShapeRecord* shapeOf(const btCollisionObject* o, int child);
    void log(const std::string& line);

    Engine& engine;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btGhostPairCallback ghostPairs; // before the world: it outlives the world's pairs
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<ObjectRecord>> objects; // in order of joining
    std::uint32_t nextSerial = 1;
    float fixedStep;

    PhysicsWorld3D::ScreenToRay pointerMapping;
    LayerMask pointerLayers{0xFFFFFFFFu};
    bool sendsPointerHooks = true;

private:
    ObjectRecord* recordOf(GameObject& object) const;
    ObjectRecord& ensureRecord(GameObject& object);
    void dropIfEmpty(ObjectRecord* r);

    physics::PairTracker<Pair> tracker_;
    std::vector<OwedExit> owed_;
    std::vector<int> overlapChildren_; // reused by the narrow-phase test
    physics::ColliderPress press_;
};

} // namespace pp::p3d
