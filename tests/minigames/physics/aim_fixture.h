// Shared scene pieces of the aim and basket tests: a headless engine with the 2D world, a
// main camera of the game's shape (100 screen pixels per unit, origin at the screen's
// centre), an aim with its dots and indicator, balls and walls.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "minigames/physics/aim/trajectory_aim.h"
#include "minigames/physics/basket/basket.h"
#include "minigames/physics/basket/projectile.h"
#include "minigames/physics/register_physics_games.h"
#include "platform/physics2d/physics2d.h"
#include "platform/register.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/scene/game_object.h"
#include "support/physics_fixture.h"

namespace pp::test {

inline void registerAimTestTypes(Registry& registry) {
    registerPlatformTypes(registry);
    registerPhysicsGameTypes(registry);
}

class AimTest : public PhysicsTest<PhysicsWorld2D, registerAimTestTypes> {
protected:
    /// An aim with `count` dots (white sprites under "Dots") and, unless told otherwise, an
    /// indicator. Its started() runs at the next frame.
    TrajectoryAim& makeAim(int count = 8, bool indicator = true) {
        GameObject& o = scene().createObject("Aim");
        auto& aim = o.addComponent<TrajectoryAim>();
        GameObject& parent = scene().createObject("Dots", &o);
        for (int i = 0; i < count; ++i)
            scene().createObject("Dot" + std::to_string(i), &parent).addComponent<SpriteView>();
        aim.dotsParent = &parent;
        aim.dots = count;
        aim.autoUpdateLayerMask = false;
        aim.layerMask = kAllLayers;
        if (indicator) {
            GameObject& ind = scene().createObject("Indicator", &o);
            ind.addComponent<SpriteView>();
            aim.collisionIndicator = &ind;
        }
        return aim;
    }
    /// A ball that stays put unless thrown (kinematic until a test says otherwise).
    GameObject& makeBall(const std::string& name, Vec2 at, float radius = 0.5f) {
        GameObject& o = scene().createObject(name);
        o.setPosition({at.x, at.y, 0});
        auto& body = o.addComponent<Body2D>();
        body.setType(BodyType2D::Kinematic);
        o.addComponent<CircleShape2D>().setRadius(radius);
        o.addComponent<SpriteView>().size = {2 * radius, 2 * radius};
        return o;
    }
    GameObject& makeWall(const std::string& name, Vec2 centre, Vec2 size) {
        GameObject& o = scene().createObject(name);
        o.setPosition({centre.x, centre.y, 0});
        o.addComponent<BoxShape2D>().setSize(size);
        return o;
    }
    void addCamera() {
        GameObject& cam = scene().createObject("Camera");
        cam.setPosition({0, 0, -10});
        cam.addComponent<Camera>().size = 9.6f;
    }
    /// Screen pixels of a world point under the camera of addCamera().
    static Vec2 screenOf(Vec2 world) { return {540 + world.x * 100, 960 + world.y * 100}; }
    void pointer(PointerAction action, Vec2 world) {
        engine->input().queuePointer(action, screenOf(world));
    }
    bool active(const TrajectoryAim& aim, int dot) const {
        return aim.dotList[std::size_t(dot)].object->activeSelf();
    }
    int activeDots(const TrajectoryAim& aim) const {
        int n = 0;
        for (std::size_t i = 0; i < aim.dotList.size(); ++i)
            n += active(aim, int(i)) ? 1 : 0;
        return n;
    }
    Vec2 dotAt(const TrajectoryAim& aim, int dot) const {
        return aim.dotList[std::size_t(dot)].object->position().xy();
    }
};

inline void expectNear(Vec2 a, Vec2 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

} // namespace pp::test
