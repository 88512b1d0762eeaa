// UiImage: a sprite or a plain colour filling its object's UiRect.
//
// The sprite is rasterized by the renderer at the rectangle's size in screen pixels (the
// object's own scale is not part of it, so a scale punch never rasterizes again). Without a
// sprite the rectangle is filled with the colour. A Button on the same object tints the
// image with its pressed and disabled looks.
#pragma once

#include "platform/content/asset_refs.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/tween/tweens.h"

namespace pp {

class UiImage final : public Component, public Tintable {
public:
    SpriteRef sprite;
    Colour colour;                // multiplies the sprite; without one, fills the rectangle
    bool catchesPointer = true;   // presses on the image reach it and its ancestors
    bool keepProportions = false; // fit the sprite's own proportions inside the rectangle
    /// Shows the left part of the image only (progress bars), 0..1.
    float fill = 1;

    Colour tint() const override { return colour; }
    void setTint(Colour c) override { colour = c; }

    static void describe(Describe<UiImage>& d) {
        d.type("UiImage")
            .authored("sprite", &UiImage::sprite)
            .authored("colour", &UiImage::colour)
            .authored("catchesPointer", &UiImage::catchesPointer)
            .authored("keepProportions", &UiImage::keepProportions)
            .authored("fill", &UiImage::fill);
    }
};

} // namespace pp
