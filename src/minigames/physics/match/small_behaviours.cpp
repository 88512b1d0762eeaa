/*
 * Start-up code for two components that do all their work in started(). One turns the main
 * camera's view into four edge shapes; the other detaches its object and pushes its body once.
 * Each logs a line and gives up when the component it depends on is absent.
 */
#include "minigames/physics/match/small_behaviours.h"

#include "platform/engine/engine.h"
#include "platform/physics2d/shapes2d.h"
#include "platform/physics3d/body3d.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"

namespace pp {

void EdgeColliders::describe(Describe<EdgeColliders>& d) {
    d.type("EdgeColliders").runtime("camera", &EdgeColliders::camera);
}

void AddForceUp::describe(Describe<AddForceUp>& d) {
    d.type("AddForceUp").runtime("rb", &AddForceUp::rb).runtime("force", &AddForceUp::force);
}

void EdgeColliders::started() {
    Engine& e = engine();
    camera = Camera::findMain(e.scene());
    if (!camera) {
        e.log().line("EdgeColliders \"" + object().path() + "\": no main camera; no edges");
        return;
    }
    const float depth = camera->nearClip;
    const Vec3 low = camera->viewportToWorld({0, 0, depth});
    const Vec3 high = camera->viewportToWorld({1, 1, depth});
    // Two opposite corners are enough for the box: with low (-3, -5) and high (3, 5) the upper
    // edge runs from (-3, 5) to (3, 5). Depth is dropped, as the shapes are 2D.
    const float left = low.x, bottom = low.y, right = high.x, top = high.y;
    struct Edge {
        const char* name;
        Vec2 a, b;
    };
    const Edge edges[] = {{"upperEdge", {left, top}, {right, top}},
                          {"lowerEdge", {left, bottom}, {right, bottom}},
                          {"leftEdge", {left, bottom}, {left, top}},
                          {"rightEdge", {right, top}, {right, bottom}}};
    for (const Edge& edge : edges) {
        GameObject& o = e.scene().createObject(edge.name);
        o.addComponent<EdgeShape2D>().setPoints({edge.a, edge.b});
    }
}

void AddForceUp::started() {
    Engine& e = engine();
    // Comes before the body check, so the object leaves its parent even when there is no body to
    // throw.
    object().setParent(nullptr, KeepPlacement::World);
    rb = object().getComponent<Body3D>();
    if (!rb) {
        e.log().line("AddForceUp \"" + object().path() + "\": no Body3D; nothing thrown");
        return;
    }
    const int x = e.random().range(-200, 200);
    const int z = e.random().range(-200, 200);
    force = {float(x), 200.f, float(z)};
    rb->addForce(force);
}

} // namespace pp
