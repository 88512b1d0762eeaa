/*
 * Turns a string and its style into a measured layout, then a raster, then a texture drawn as one
 * quad. Each entry point first calls syncMessage() to settle the text, then compares the Key of
 * the last layout with what is wanted now, and calls layOut() only on a difference. Measuring
 * works in pixels at the canvas scale, and results are divided back to canvas units. The raster in
 * image_ is a short-lived step between layOut() and drawWith(), which uploads and drops it.
 */
#include "platform/ui/text_label.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/services/services.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace pp {

namespace {
// Each shrinking step: the font goes down by a tenth until the text fits.
constexpr float kShrinkStep = 0.9f;
constexpr int kMaxShrinkSteps = 40; // 0.9^40: a fiftieth of the size
} // namespace

UiSystem* TextLabel::ui() const {
    return engine().system<UiSystem>();
}

float TextLabel::scale() const {
    return canvasScaleOf(object());
}

TextStyle TextLabel::wantedStyle() const {
    TextStyle s;
    const float k = scale();
    s.size = fontSize * k;
    s.bold = bold;
    switch (align) {
    case HAlign::Left:
        s.align = TextAlign::Left;
        break;
    case HAlign::Center:
        s.align = TextAlign::Center;
        break;
    case HAlign::Right:
        s.align = TextAlign::Right;
        break;
    }
    const UiRect* rect = object().getComponent<UiRect>();
    // The rectangle is in canvas units and the layout in pixels: a width of 300 at scale 2 wraps
    // at 600. -1 stands for no wrapping.
    s.wrapWidth = wrap && rect ? rect->rectSize().x * k : -1;
    if (!language.empty())
        s.language = language;
    else if (const UiSystem* u = ui())
        s.language = u->textLanguage();
    if (!family.empty()) s.family = family;
    s.colour = {colour.r, colour.g, colour.b, 1};
    return s;
}

// Must build its box just as keyNow() does, or an unchanged label would never match and would lay
// out on every call. Without autoShrink the box stays zero, so a change of the rectangle's height
// alone causes no new layout.
bool TextLabel::matches(const Key& k) const {
    if (k.text != shown() || !(k.style == wantedStyle())) return false;
    if (!autoShrink) return k.box == Vec2{};
    const UiRect* rect = object().getComponent<UiRect>();
    return k.box == (rect ? rect->rectSize() * scale() : Vec2{});
}

TextLabel::Key TextLabel::keyNow() const {
    Key k{shown(), wantedStyle(), {}};
    if (autoShrink)
        if (const UiRect* rect = object().getComponent<UiRect>())
            k.box = rect->rectSize() * scale();
    return k;
}

void TextLabel::layOut(bool rasterize, float pixelScale) {
    // Holds the style as wanted, while shrinking changes only the copy in `style`. Storing the
    // shrunken size would make matches() fail on every later check.
    Key key = keyNow();
    const float k = scale();
    TextStyle style = key.style;
    TextLayoutInfo info;
    UiSystem* u = ui();
    TextShaper* shaper = u ? u->textShaper() : nullptr;
    hasImage_ = false;
    image_ = {};
    if (!shown().empty() && !shaper) {
        if (u) u->noteMissingShaper();
    } else if (!shown().empty()) {
        if (autoShrink) {
            const UiRect* rect = object().getComponent<UiRect>();
            const Vec2 box = rect ? rect->rectSize() * k : Vec2{};
            // never below a pixel: a zero smallest size would shrink for ever
            const float smallest = std::max(1.f, std::min(minFontSize, fontSize) * k);
            info = shaper->measure(shown(), style);
            ++layouts_;
            // Half a pixel of slack absorbs rounding. Width matters only without wrapping, where
            // no line break can reduce it.
            auto tooBig = [&] {
                return info.size.y > box.y + 0.5f || (!wrap && info.size.x > box.x + 0.5f);
            };
            // From 44 with a minimum of 24 at scale 1, the sizes tried are 39.6, 35.6, 32.1, 28.9,
            // 26.0 and then 24, where the clamp ends the loop even if the text is still too big.
            for (int step = 0; rect && tooBig() && style.size > smallest && step < kMaxShrinkSteps;
                 ++step) {
                style.size = std::max(smallest, style.size * kShrinkStep);
                info = shaper->measure(shown(), style);
                ++layouts_;
            }
        }
        if (rasterize && pixelScale != 1) {
            // laid out at the logical size (what the game measures does not depend on the
            // window), rasterized at the output's
            if (!autoShrink) {
                info = shaper->measure(shown(), style);
                ++layouts_;
            }
            TextStyle shownStyle = style;
            shownStyle.size *= pixelScale;
            // Scaled with the font so that lines break at about the same places; the -1 for no
            // wrapping must stay as it is.
            if (shownStyle.wrapWidth > 0) shownStyle.wrapWidth *= pixelScale;
            image_ = shaper->rasterize(shown(), shownStyle);
            hasImage_ = image_.width > 0 && image_.height > 0;
            imageScale_ = pixelScale;
            ++layouts_;
        } else if (rasterize) {
            image_ = shaper->rasterize(shown(), style, &info);
            hasImage_ = image_.width > 0 && image_.height > 0;
            imageScale_ = 1;
            ++layouts_;
        } else if (!autoShrink) {
            info = shaper->measure(shown(), style);
            ++layouts_;
        }
    }
    info_ = info;
    // Recorded even when the text is empty or there is no shaper, so refresh() and ensureLaidOut()
    // don't try again until an input changes.
    laidKey_ = std::move(key);
    laidOut_ = true;
    laidScale_ = k;
    shownSize_ = style.size / k;
    lineCount_ = info.lineCount;
    textSize_ = info.size / k;
}

void TextLabel::syncMessage() {
    Strings* strings = engine().services().strings.get();
    if (translate) {
        if (!strings) {
            translated_ = text;
            return;
        }
        // The id and context are compared as well as the generation, because either can be changed
        // directly while the language stays the same.
        if (translatedGeneration_ == strings->generation() && translatedId_ == text &&
            translatedContext_ == context)
            return;
        translatedGeneration_ = strings->generation();
        translatedId_ = text;
        translatedContext_ = context;
        translated_ = strings->text(text, context);
        return;
    }
    if (message_.id.empty()) return;
    if (text != messageText_) {
        // code or the console set a plain text over the message
        message_ = {};
        return;
    }
    if (!strings || messageGeneration_ == strings->generation()) return;
    messageGeneration_ = strings->generation();
    text = strings->text(message_);
    // Remembers the text written here, so that the next call can tell it from one set by other
    // code.
    messageText_ = text;
}

void TextLabel::showMessage(Message m) {
    message_ = std::move(m);
    // `text` will hold the finished wording, which must not be looked up again as an id.
    translate = false;
    if (Strings* strings = engine().services().strings.get()) {
        messageGeneration_ = strings->generation();
        text = strings->text(message_);
    } else {
        text = Strings::fill(message_.id, message_.number);
    }
    messageText_ = text;
}

bool TextLabel::ensureLaidOut() {
    syncMessage();
    if (laidOut_ && matches(laidKey_)) return false;
    // Only measures, and drops any raster waiting for upload; drawWith() then makes a new one when
    // the label is drawn.
    layOut(false, 1);
    return true;
}

void TextLabel::refresh(bool rasterize) {
    syncMessage();
    if (laidOut_ && matches(laidKey_)) return;
    const UiSystem* u = ui();
    layOut(rasterize, u ? u->pixelScale() : 1);
}

int TextLabel::lineCount() {
    ensureLaidOut();
    return lineCount_;
}

Vec2 TextLabel::textSize() {
    ensureLaidOut();
    return textSize_;
}

float TextLabel::shownFontSize() {
    ensureLaidOut();
    return shownSize_;
}

void TextLabel::layOutNow() {
    ensureLaidOut();
}

// Places a box of this size by the two alignments, with y growing upwards. In a rectangle from x =
// -100 to 100, a width of 60 starts at -100, -30 or 40 for left, centre or right. A larger text
// isn't clamped: centred at a width of 240 it starts at -120.
TextLabel::Bounds TextLabel::boxFor(Vec2 size) const {
    Vec2 lo, hi;
    if (const UiRect* rect = object().getComponent<UiRect>()) {
        lo = rect->localMin();
        hi = rect->localMax();
    }
    Bounds b;
    switch (align) {
    case HAlign::Left:
        b.min.x = lo.x;
        break;
    case HAlign::Center:
        b.min.x = (lo.x + hi.x - size.x) / 2;
        break;
    case HAlign::Right:
        b.min.x = hi.x - size.x;
        break;
    }
    switch (verticalAlign) {
    case VAlign::Top:
        b.min.y = hi.y - size.y;
        break;
    case VAlign::Middle:
        b.min.y = (lo.y + hi.y - size.y) / 2;
        break;
    case VAlign::Bottom:
        b.min.y = lo.y;
        break;
    }
    b.max = b.min + size;
    return b;
}

TextLabel::Bounds TextLabel::textBounds() {
    ensureLaidOut();
    return boxFor(textSize_);
}

void TextLabel::drawWith(Renderer& renderer, UiSystem& ui, float alpha) {
    syncMessage();
    if (shown().empty()) return;
    const float pixels = renderer.pixelScale() > 0 ? renderer.pixelScale() : 1;
    // A layout made since the last upload moves laidKey_ ahead of textureKey_, so both the layout
    // and the texture have to be checked.
    const bool current = texture_ && textureGeneration_ == ui.rendererGeneration() && laidOut_ &&
                         matches(laidKey_) && textureKey_ == laidKey_ && textureScale_ == pixels;
    if (!current) {
        // Uses the raster refresh() left behind if it still fits the text and this renderer's
        // pixel scale; otherwise makes one here.
        if (!(hasImage_ && imageScale_ == pixels && laidOut_ && matches(laidKey_)))
            layOut(true, pixels);
        if (!hasImage_) return;
        const Vec2i size{image_.width, image_.height};
        // A texture can be refilled only at the same size and under the same renderer generation;
        // otherwise it is released and replaced.
        if (texture_ && textureGeneration_ == ui.rendererGeneration() && size == textureSize_) {
            renderer.updateTexture(texture_, image_);
        } else {
            if (texture_) ui.releaseTexture(texture_, textureGeneration_);
            texture_ = renderer.createTexture(image_);
        }
        textureSize_ = size;
        textureKey_ = laidKey_;
        textureScale_ = imageScale_;
        textureGeneration_ = ui.rendererGeneration();
        image_ = {}; // the pixels live in the texture now
        hasImage_ = false;
    }
    if (!texture_) return;
    // the raster may be wider than the text (a wrapping layout is as wide as its width)
    const Bounds b =
        boxFor(Vec2{float(textureSize_.x), float(textureSize_.y)} / (laidScale_ * textureScale_));
    const GameObject& o = object();
    Quad q;
    q.corners = {
        o.localToWorld(Vec3(b.min.x, b.min.y)).xy(), o.localToWorld(Vec3(b.max.x, b.min.y)).xy(),
        o.localToWorld(Vec3(b.max.x, b.max.y)).xy(), o.localToWorld(Vec3(b.min.x, b.max.y)).xy()};
    // White leaves the colours already in the raster unchanged, so only the alpha is applied here.
    renderer.drawQuad(texture_, q, {1, 1, 1, colour.a * alpha});
}

void TextLabel::destroyed() {
    if (!texture_) return;
    if (UiSystem* u = ui()) u->releaseTexture(texture_, textureGeneration_);
    texture_ = 0;
}

} // namespace pp
