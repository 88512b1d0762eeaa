// TextLabel: text laid out and rasterized by the interface's TextShaper inside its
// object's UiRect.
//
// Units: fontSize in canvas units; text is laid out at fontSize times the canvas scale in
// logical screen pixels and wrapped at the rectangle's width. Sizes and bounds are answered
// in canvas units, the same at any window size. The raster is made for the renderer's
// pixelScale() (output pixels per logical pixel: sharp in a large or dense window, cheaper
// in a small one) and made again when that scale changes.
//
// Caching: the label lays out again only when its text, font, size, wrapping width or
// colour changes (alpha is applied when drawing, so fades cost no layout), and uploads a
// texture only when it is drawn after such a change. lineCount(), textSize() and
// textBounds() lay out at once if needed; the layout pass does it every frame for changed
// labels. The colour is part of the raster so that colour emoji keep their own colours.
//
// Messages: a label authored with "translate": true keeps in `text` the English id of a
// catalogue message ("context" is its msgctxt) and shows it in the player's language
// (shownText()); code shows a message with showMessage(), which writes the text it gives
// into `text`. Either way the label looks the text up again whenever the language changes
// (Strings::generation), in its next layout pass or draw. Setting `text` by hand names
// another message on a translated label and ends a code message on any other.
#pragma once

#include <cstdint>
#include <string>

#include "platform/math/vec.h"
#include "platform/render/renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/strings/strings.h"
#include "platform/text/text.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_types.h"

namespace pp {

class UiSystem;

class TextLabel final : public Component, public Tintable {
public:
    std::string text;
    Colour colour = Colour::rgba8(0x2D, 0x34, 0x36); // ink
    float fontSize = 44;                             // canvas units
    bool bold = false;
    HAlign align = HAlign::Left;
    VAlign verticalAlign = VAlign::Top;
    bool wrap = true; // wrap at the rectangle's width
    /// Shrinks the font (down to minFontSize) until the text fits the rectangle.
    bool autoShrink = false;
    float minFontSize = 24;
    std::string language; // ISO 639-1 ("th", "zh"...); "" = the interface's language
    std::string family;   // font family; "" = the shaper's default
    bool catchesPointer = false;
    bool translate = false; // "text" is the English id of a catalogue message
    std::string context;    // the message's context (msgctxt); "" = none

    Colour tint() const override { return colour; }
    void setTint(Colour c) override { colour = c; }

    /// Lines after layout (0 for no text).
    int lineCount();
    /// The laid-out text's size in canvas units.
    Vec2 textSize();
    /// Where the text is drawn, in the object's local canvas units.
    struct Bounds {
        Vec2 min, max;
    };
    Bounds textBounds();
    /// The font size used after shrinking to fit.
    float shownFontSize();
    /// Lays the text out now if anything changed (an immediate layout on request).
    void layOutNow();
    /// Shows a catalogue message in the player's language, and again in each language the
    /// player picks while it is shown.
    void showMessage(Message m);
    /// The message code shows (its id empty when there is none).
    const Message& message() const { return message_; }
    /// What is drawn: the translation of a translated label, else `text` (looked up now
    /// if the language changed since the last layout).
    const std::string& shownText() {
        syncMessage();
        return shown();
    }

    // ---- for the interface system ----
    /// The layout pass: lays out a changed label (rasterizing too when asked, for the pixel
    /// scale the interface was last drawn at).
    void refresh(bool rasterize);
    /// Paints the label with `alpha` times its colour's alpha.
    void drawWith(Renderer& renderer, UiSystem& ui, float alpha);
    /// Layouts made by this label (tests and benchmarks).
    std::uint64_t layoutCount() const { return layouts_; }

    void destroyed() override;

    static void describe(Describe<TextLabel>& d) {
        d.type("TextLabel")
            .authored("text", &TextLabel::text)
            .authored("colour", &TextLabel::colour)
            .authored("fontSize", &TextLabel::fontSize)
            .authored("bold", &TextLabel::bold)
            .authored("align", &TextLabel::align)
            .authored("verticalAlign", &TextLabel::verticalAlign)
            .authored("wrap", &TextLabel::wrap)
            .authored("autoShrink", &TextLabel::autoShrink)
            .authored("minFontSize", &TextLabel::minFontSize)
            .authored("language", &TextLabel::language)
            .authored("family", &TextLabel::family)
            .authored("catchesPointer", &TextLabel::catchesPointer)
            .authored("translate", &TextLabel::translate)
            .authored("context", &TextLabel::context)
            .runtime("shownText", &TextLabel::translated_)
            .runtime("lineCount", &TextLabel::lineCount_)
            .runtime("textSize", &TextLabel::textSize_)
            .entry("layOutNow", &TextLabel::layOutNow);
    }

private:
    struct Key {
        std::string text;
        TextStyle style; // as asked for, before shrinking
        Vec2 box;        // the rectangle in pixels, when shrinking to fit it
        bool operator==(const Key&) const = default;
    };
    UiSystem* ui() const;
    float scale() const;
    TextStyle wantedStyle() const;
    bool matches(const Key& k) const;
    Bounds boxFor(Vec2 size) const;
    Key keyNow() const;
    void layOut(bool rasterize, float pixelScale);
    bool ensureLaidOut();
    void syncMessage();
    const std::string& shown() const { return translate ? translated_ : text; }

    // a translated label: its text in the language of Strings::generation() then
    std::string translated_, translatedId_, translatedContext_;
    std::uint64_t translatedGeneration_ = ~std::uint64_t(0);
    // the message code shows, looked up again when the language changes
    Message message_;
    std::string messageText_; // the text it gave: another `text` ends the message
    std::uint64_t messageGeneration_ = ~std::uint64_t(0);

    // layout
    Key laidKey_;
    bool laidOut_ = false;
    TextLayoutInfo info_;
    float shownSize_ = 0; // canvas units
    float laidScale_ = 1;
    int lineCount_ = 0;
    Vec2 textSize_;
    std::uint64_t layouts_ = 0;
    // the raster waiting for upload
    ImageRGBA image_;
    bool hasImage_ = false;
    float imageScale_ = 1; // the pixel scale image_ was rasterized for
    // the texture
    TextureId texture_ = 0;
    Vec2i textureSize_;
    Key textureKey_;
    float textureScale_ = 1; // the pixel scale the texture was rasterized for
    std::uint64_t textureGeneration_ = 0;
};

} // namespace pp
