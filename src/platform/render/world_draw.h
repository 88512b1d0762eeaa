// What the render system draws through the camera: components that implement
// WorldDrawable (SpriteView, LineStrip, ParticleEmitter, ShapeMesh). Each frame the system
// asks every enabled one on an active object for its DrawOrder, sorts (sorting layer, then
// order in layer, then farther first, then hierarchy order) and calls draw().
//
// Not allowed in drawOrder()/draw(): changing the scene (they run inside the render pass).
#pragma once

#include <vector>

#include "platform/math/vec.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_files.h"
#include "platform/render/stroke.h"

namespace pp {

struct DrawOrder {
    int layer = 0;   // sorting layer: higher draws on top
    int order = 0;   // order within the layer: higher draws on top
    float depth = 0; // distance from the camera along its view: farther draws first
};

/// Buffers the drawables fill, kept from frame to frame so that a steady frame does not
/// allocate.
struct DrawScratch {
    std::vector<Vec2> positions, uvs;
    std::vector<Colour> colours;
    StrokeMesh stroke;
};

/// One drawing's context.
struct WorldView {
    Renderer& renderer;
    SpriteSizes& sprites;
    OrthoView camera;
    DrawScratch& scratch;
    std::vector<Vec2>& positions = scratch.positions;
    std::vector<Vec2>& uvs = scratch.uvs;
    std::vector<Colour>& colours = scratch.colours;
    StrokeMesh& stroke = scratch.stroke;

    Vec2 toScreen(Vec3 world) const { return camera.worldToScreen(world).xy(); }
    float depthOf(Vec3 world) const { return (world - camera.position).dot(camera.forward()); }
    bool depthVisible(float depth) const {
        return depth >= camera.nearClip && depth <= camera.farClip;
    }
    void clearScratch() {
        positions.clear();
        uvs.clear();
        colours.clear();
    }
};

/// Screen bounds, pixels (y up).
struct ScreenRect {
    Vec2 min, max;
    Vec2 centre() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

class WorldDrawable {
public:
    virtual ~WorldDrawable() = default;
    virtual DrawOrder drawOrder(const OrthoView& view) const = 0;
    virtual void draw(WorldView& view) = 0;
    /// Where it shows on screen, for picking and the console; false when it shows nothing.
    virtual bool screenBounds(const OrthoView& /*view*/, SpriteSizes& /*sprites*/,
                              ScreenRect& /*out*/) {
        return false;
    }
    /// Whether a screen point falls on it (default: inside its screen bounds).
    virtual bool hitTest(const OrthoView& view, SpriteSizes& sprites, Vec2 screen) {
        ScreenRect r;
        return screenBounds(view, sprites, r) && r.contains(screen);
    }
};

} // namespace pp
