#include "platform/text/text_texture.h"

namespace pp {

TextureId TextTexture::update(Renderer& renderer, TextShaper& shaper, const std::string& text,
                              const TextStyle& style) {
    if (valid_ && renderer_ == &renderer && text == text_ && style == style_) return texture_;
    release();
    text_ = text;
    style_ = style;
    valid_ = true;
    renderer_ = &renderer;
    if (text.empty()) return 0;
    ImageRGBA image = shaper.rasterize(text, style, &info_);
    texture_ = renderer.createTexture(image);
    size_ = {image.width, image.height};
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
