// SpriteView: a sprite drawn in the world. An SVG (rasterized at the size it is drawn, see
// Renderer::spriteTexture) or PNG, tinted, flipped, sized in world units, sorted by layer
// and order.
//
// Size: `size` in world units before the object's scale; {0,0} takes the file's natural
// size at `pixelsPerUnit` (100 natural pixels = 1 world unit by default). The pivot is the
// point of the sprite at the object's position, (0,0) bottom-left to (1,1) top-right.
#pragma once

#include "platform/content/asset_refs.h"
#include "platform/render/world_draw.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/tween/tweens.h"

namespace pp {

class SpriteView : public Component, public Tintable, public WorldDrawable {
public:
    SpriteRef sprite; // empty: draws nothing
    Colour colour;    // tint, with alpha
    bool flipX = false, flipY = false;
    Vec2 size; // world units; {0,0} = natural size / pixelsPerUnit
    float pixelsPerUnit = 100;
    Vec2 pivot{0.5f, 0.5f};
    int sortingLayer = 0; // higher layers draw on top
    int sortingOrder = 0; // within a layer, higher draws on top

    Colour tint() const override { return colour; }
    void setTint(Colour c) override { colour = c; }

    /// The drawn size in world units before the object's scale.
    Vec2 drawnSize(SpriteSizes& sprites) const;
    /// The four corners in world units: bottom-left, bottom-right, top-right, top-left.
    std::array<Vec3, 4> worldCorners(SpriteSizes& sprites) const;

    DrawOrder drawOrder(const OrthoView& view) const override;
    void draw(WorldView& view) override;
    bool screenBounds(const OrthoView& view, SpriteSizes& sprites, ScreenRect& out) override;
    bool hitTest(const OrthoView& view, SpriteSizes& sprites, Vec2 screen) override;

    static void describe(Describe<SpriteView>& d) {
        d.type("SpriteView")
            .authored("sprite", &SpriteView::sprite)
            .authored("colour", &SpriteView::colour)
            .authored("flipX", &SpriteView::flipX)
            .authored("flipY", &SpriteView::flipY)
            .authored("size", &SpriteView::size)
            .authored("pixelsPerUnit", &SpriteView::pixelsPerUnit)
            .authored("pivot", &SpriteView::pivot)
            .authored("sortingLayer", &SpriteView::sortingLayer)
            .authored("sortingOrder", &SpriteView::sortingOrder);
    }
};

} // namespace pp
