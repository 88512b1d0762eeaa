// TextTexture: one piece of text kept as a texture, laid out and uploaded again only when
// its text or style changes, or the renderer's pixel scale (a steady frame does no layout).
// For overlays and any other drawer that keeps a label of its own. The style's sizes are
// logical pixels; the text is rasterized at the renderer's pixelScale() times them, so it
// stays sharp in a large or dense window.
//
// Ownership: the texture belongs to the renderer it was made with; the TextTexture releases
// it when it changes, on release(), and when destroyed, so that renderer must outlive it
// (or call forget() before the renderer goes).
#pragma once

#include <string>

#include "platform/render/renderer.h"
#include "platform/text/text.h"

namespace pp {

class TextTexture {
public:
    TextTexture() = default;
    ~TextTexture() { release(); }
    TextTexture(const TextTexture&) = delete;
    TextTexture& operator=(const TextTexture&) = delete;

    /// The texture of `text` in `style` (0 for no text); re-made only when either changed,
    /// the renderer is another one or its pixel scale changed.
    TextureId update(Renderer& renderer, TextShaper& shaper, const std::string& text,
                     const TextStyle& style);
    TextureId texture() const { return texture_; }
    /// The text's size in logical pixels (the image's over the scale it was made for): the
    /// size to draw it at.
    Vec2 size() const { return size_; }
    const TextLayoutInfo& info() const { return info_; }

    /// Releases the texture now.
    void release();
    /// Drops the texture without releasing it (its renderer is gone).
    void forget();

private:
    Renderer* renderer_ = nullptr; // the renderer that holds texture_; never owned
    TextureId texture_ = 0;
    Vec2 size_;
    float scale_ = 1; // the renderer's pixel scale the image was made for
    TextLayoutInfo info_;
    std::string text_;
    TextStyle style_;
    bool valid_ = false;
};

} // namespace pp
