/*
 * Keeps one rasterized string as a texture: update() compares its inputs with those it stored and,
 * on a difference, releases, rasterizes and uploads again.
 */
#include "platform/text/text_texture.h"

namespace pp {

TextureId TextTexture::update(Renderer& renderer, TextShaper& shaper, const std::string& text,
                              const TextStyle& style) {
    const float scale = renderer.pixelScale() > 0 ? renderer.pixelScale() : 1;
    if (valid_ && renderer_ == &renderer && text == text_ && style == style_ && scale == scale_)
        return texture_;
    release();
    text_ = text;
    style_ = style;
    scale_ = scale;
    valid_ = true;
    renderer_ = &renderer;
    // Empty text is cached too, since valid_ is already set.
    if (text.empty()) return 0;
    TextStyle shown = style;
    // At scale 2, size 44 is shaped at 88 and a 300-pixel-wide image reports 150.
    shown.size *= scale;
    if (shown.wrapWidth > 0) shown.wrapWidth *= scale;
    ImageRGBA image = shaper.rasterize(text, shown, &info_);
    texture_ = renderer.createTexture(image);
    size_ = Vec2{float(image.width), float(image.height)} / scale;
    info_.size = info_.size / scale;
    return texture_;
}

void TextTexture::release() {
    if (renderer_ && texture_) renderer_->releaseTexture(texture_);
    forget();
}

void TextTexture::forget() {
    renderer_ = nullptr;
    texture_ = 0;
    size_ = {};
    info_ = {};
    valid_ = false;
}

} // namespace pp
