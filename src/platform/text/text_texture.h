// TextTexture: one piece of text kept as a texture, laid out and uploaded again only when
// its text or style changes (a steady frame does no layout). For overlays and any other
// drawer that keeps a label of its own.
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

    /// The texture of `text` in `style` (0 for no text); re-made only when either changed
    /// or the renderer is another one.
    TextureId update(Renderer& renderer, TextShaper& shaper, const std::string& text,
                     const TextStyle& style);
    TextureId texture() const { return texture_; }
    /// The image's size in pixels.
    Vec2i size() const { return size_; }
    const TextLayoutInfo& info() const { return info_; }

    /// Releases the texture now.
    void release();
    /// Drops the texture without releasing it (its renderer is gone).
    void forget();

private:
    Renderer* renderer_ = nullptr; // the renderer that holds texture_; never owned
    TextureId texture_ = 0;
    Vec2i size_;
    TextLayoutInfo info_;
    std::string text_;
    TextStyle style_;
    bool valid_ = false;
};

} // namespace pp
