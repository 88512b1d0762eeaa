// Camera: the orthographic camera the world is drawn through, and its conversions between
// world units, screen pixels (origin bottom-left, y up) and the viewport (0..1).
//
// The camera looks along its object's local +z; local +x is screen right and local +y is
// screen up. A 2D scene keeps the default orientation (camera at z = -10 looking at z = 0);
// the 3D table levels turn it (rotation (90, 0, 0) looks straight down, screen up = world +z).
// `size` is half the visible height in world units; the visible width follows the logical
// screen's aspect. Moving or turning the camera's object moves the view.
//
// Depths are distances along the view direction from the camera's position, in world units.
// The main camera is the first enabled Camera on an active object in hierarchy order.
#pragma once

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"

namespace pp {

class Scene;

/// A ray in world units (direction of length 1).
struct ScreenRay {
    Vec3 origin;
    Vec3 direction{0, 0, 1};
    Vec3 at(float distance) const { return origin + direction * distance; }
};

/// The camera's placement and projection as plain values, for drawing and conversions.
struct OrthoView {
    Vec3 position{0, 0, -10};
    Quat rotation;
    float size = 5; // half the visible height, world units
    Vec2i screen{1080, 1920};
    float nearClip = 0.3f, farClip = 1000;

    Vec3 right() const { return rotation.rotate({1, 0, 0}); }
    Vec3 up() const { return rotation.rotate({0, 1, 0}); }
    Vec3 forward() const { return rotation.rotate({0, 0, 1}); }
    /// Screen pixels per world unit.
    float pixelsPerUnit() const;

    /// World point -> (screen x, screen y, depth).
    Vec3 worldToScreen(Vec3 world) const;
    /// (screen x, screen y, depth) -> world point.
    Vec3 screenToWorld(Vec3 screen) const;
    /// World point -> (viewport x, viewport y, depth); (0,0) bottom-left, (1,1) top-right.
    Vec3 worldToViewport(Vec3 world) const;
    Vec3 viewportToWorld(Vec3 viewport) const;
    /// The ray through a screen point, starting on the near plane, along the view.
    ScreenRay screenPointToRay(Vec2 screen) const;
};

class Camera : public Component {
public:
    float size = 5;                                         // half the visible height, world units
    float nearClip = 0.3f;                                  // nothing nearer than this is drawn
    float farClip = 1000;                                   // nor farther than this
    Colour backgroundTop = Colour::rgba8(0x6C, 0x5C, 0xE7); // the art's background
    Colour backgroundBottom = Colour::rgba8(0xA2, 0x9B, 0xFE); // gradient, top to bottom

    /// The view for the engine's logical screen.
    OrthoView view() const;

    Vec3 worldToScreen(Vec3 world) const { return view().worldToScreen(world); }
    /// A screen point at `depth` in front of the camera (0: on the camera's plane).
    Vec3 screenToWorld(Vec2 screen, float depth = 0) const {
        return view().screenToWorld({screen, depth});
    }
    Vec3 viewportToWorld(Vec3 viewport) const { return view().viewportToWorld(viewport); }
    Vec3 worldToViewport(Vec3 world) const { return view().worldToViewport(world); }
    ScreenRay screenPointToRay(Vec2 screen) const { return view().screenPointToRay(screen); }

    /// The main camera of a scene, or nullptr.
    static Camera* findMain(const Scene& scene);

    static void describe(Describe<Camera>& d) {
        d.type("Camera")
            .authored("size", &Camera::size)
            .authored("nearClip", &Camera::nearClip)
            .authored("farClip", &Camera::farClip)
            .authored("backgroundTop", &Camera::backgroundTop)
            .authored("backgroundBottom", &Camera::backgroundBottom);
    }
};

} // namespace pp
