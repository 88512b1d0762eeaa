// Gathering and weighing the pointer's candidates from both physics worlds.
#include "platform/pointer/collider_pointer.h"

#include <optional>
#include <vector>

#include "platform/physics2d/physics_world2d.h"
#include "platform/physics3d/physics_world3d.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/ui/pointer_router.h"

namespace pp {

namespace {

// as far as a press reaches into the 3D world, units
constexpr float kPointerReach = 1e4f;

struct Candidate {
    GameObject* object = nullptr;
    int layer = 0, order = 0;
    float depth = 0;
};

// Candidates come in tie-break order, so only a strictly better one replaces the best.
bool better(const Candidate& a, const Candidate& b) {
    // Depth counts only when layer and order are equal: layer 1 at depth 50 beats layer 0 at depth
    // 2.
    if (a.layer != b.layer) return a.layer > b.layer;
    if (a.order != b.order) return a.order > b.order;
    return a.depth < b.depth;
}

using physics::receives;

} // namespace

ColliderPointer::ColliderPointer(Engine& engine) : engine_(engine) {
    takeOverWorlds();
}

void ColliderPointer::takeOverWorlds() {
    if (auto* w = engine_.system<PhysicsWorld2D>()) w->setSendsPointerHooks(false);
    if (auto* w = engine_.system<PhysicsWorld3D>()) w->setSendsPointerHooks(false);
}

GameObject* ColliderPointer::objectAt(Vec2 screen) {
    if (auto* router = engine_.system<PointerRouter>();
        router && router->interfaceHasPointer(screen))
        return nullptr;
    OrthoView view;
    // Matters only without a main camera, whose view replaces this one whole.
    view.screen = engine_.options().screen;
    if (const Camera* camera = Camera::findMain(engine_.scene())) view = camera->view();
    // Depth is measured along the view direction, not as distance: from (0, 0, -10) looking along
    // +z, the point (3, 4, 2) has depth 12.
    auto depthOf = [&](Vec3 p) { return (p - view.position).dot(view.forward()); };

    std::optional<Candidate> best;
    auto consider = [&](GameObject& o, float depth) {
        // Dropped before the comparison, so an object that cannot take callbacks does not hide one
        // behind it.
        if (!receives(o)) return;
        Candidate c{&o, 0, 0, depth};
        if (auto d = drawOrderOf(o, view)) {
            c.layer = d->layer;
            c.order = d->order;
        }
        // On a full tie the earlier candidate stays, which is why the 2D world is asked before the
        // 3D one.
        if (!best || better(c, *best)) best = c;
    };
    if (auto* w = engine_.system<PhysicsWorld2D>())
        if (auto point = w->pointerPoint(screen))
            for (Shape2D* s : w->pointAll(*point, w->pointerLayers()))
                consider(s->object(), depthOf(s->object().position()));
    // All hits are weighed, not just the nearest, because a farther object on a higher layer may
    // win.
    if (auto* w = engine_.system<PhysicsWorld3D>())
        if (auto ray = w->pointerRay(screen))
            for (const Hit3D& h : w->raycastAll(*ray, kPointerReach, w->pointerLayers()))
                if (h.object) consider(*h.object, depthOf(h.point));
    return best ? best->object : nullptr;
}

void ColliderPointer::pointerEvents() {
    takeOverWorlds();
    press_.update(engine_.input(), [this](Vec2 screen) { return objectAt(screen); });
}

void ColliderPointer::sceneUnloading() {
    // Forgets the object without sending it colliderReleased.
    press_.reset();
}

ColliderPointer& addColliderPointer(Engine& engine) {
    // A second dispatcher would send each gesture twice.
    if (auto* existing = engine.system<ColliderPointer>()) return *existing;
    auto system = std::make_unique<ColliderPointer>(engine);
    // Taken before the move; moving the unique_ptr leaves the object at its address, so the
    // reference stays good while the engine keeps the system.
    ColliderPointer& ref = *system;
    engine.addSystem(std::move(system));
    return ref;
}

} // namespace pp
