// Text with Pango and Cairo: wrapped lines and widths in English, Thai and Chinese; Thai
// breaking between words; each CJK language's own glyph forms; Devanagari shaping; colour
// emoji; characters no font draws, counted; Cairo's premultiplied pixels made straight;
// the layout counter and the texture helper that lays out only on change.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/render/sdl_renderer.h"
#include "platform/text/pango_shaper.h"
#include "platform/text/text_texture.h"

namespace pp {
namespace {

class Shaping : public ::testing::Test {
protected:
    TextStyle style(float size, float wrap, std::string lang = "en") {
        TextStyle s;
        s.size = size;
        s.wrapWidth = wrap;
        s.language = std::move(lang);
        return s;
    }
    PangoTextShaper shaper;
};

TEST_F(Shaping, WrappedSamplesBreakWhereTheirLanguageAllows) {
    // byte offsets where a line may start: after spaces (English), at word starts (Thai),
    // before any character (Chinese)
    struct Case {
        std::string name, text, lang;
        std::set<int> starts;
    } cases[] = {
        {"English",
         "The quick brown fox jumps over the lazy dog",
         "en",
         {0, 4, 10, 16, 20, 26, 31, 35, 40}},
        // ภาษา|ไทย|เป็น|ภาษา|ที่|สวย|งาม|มาก, three bytes a character
        {"Thai", "ภาษาไทยเป็นภาษาที่สวยงามมาก", "th", {0, 12, 21, 33, 45, 54, 63, 72}},
        {"Chinese", "我们一起来玩这个游戏吧", "zh", {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30}},
    };
    for (const auto& c : cases) {
        for (float wrap : {140.f, 200.f, 260.f}) {
            SCOPED_TRACE(c.name + " at " + std::to_string(int(wrap)));
            TextStyle s = style(40, wrap, c.lang);
            TextLayoutInfo info = shaper.measure(c.text, s);
            TextLayoutInfo one = shaper.measure(c.text, style(40, -1, c.lang));
            EXPECT_EQ(one.lineCount, 1);
            EXPECT_GE(info.lineCount, 2);
            EXPECT_LE(info.size.x, wrap);
            EXPECT_GT(info.size.x, wrap * 0.5f) << "lines are filled before they break";
            EXPECT_NEAR(info.size.y, one.size.y * info.lineCount, one.size.y * 0.25f);
            auto starts = shaper.lineStarts(c.text, s);
            EXPECT_EQ(int(starts.size()), info.lineCount);
            for (int at : starts)
                EXPECT_TRUE(c.starts.count(at)) << "a line starts inside a word, at byte " << at;
        }
    }
    // Chinese at 40 px: eleven characters of about 40 px each, five to a 200 px line
    EXPECT_EQ(shaper.measure("我们一起来玩这个游戏吧", style(40, 200, "zh")).lineCount, 3);
}

TEST_F(Shaping, EachCjkLanguageGetsItsOwnGlyphForms) {
    // 直 is drawn differently in Simplified Chinese and in Japanese
    ImageRGBA zh = shaper.rasterize("直", style(64, -1, "zh"));
    ImageRGBA ja = shaper.rasterize("直", style(64, -1, "JP"));
    ImageRGBA zh2 = shaper.rasterize("直", style(64, -1, "CN"));
    ASSERT_GT(zh.width, 0);
    EXPECT_NE(zh.pixels, ja.pixels);
    EXPECT_EQ(zh.pixels, zh2.pixels) << "the game's code CN is Simplified Chinese";
}

TEST_F(Shaping, DevanagariIsShapedIntoConjuncts) {
    // क + ् + ष join into one conjunct glyph, far narrower than the three shown apart
    float joined = shaper.measure("क्ष", style(48, -1, "hi")).size.x;
    float apart = shaper.measure("क", style(48, -1, "hi")).size.x +
                  shaper.measure("्", style(48, -1, "hi")).size.x +
                  shaper.measure("ष", style(48, -1, "hi")).size.x;
    EXPECT_GT(joined, 0);
    EXPECT_LT(joined, apart * 0.8f);
}

TEST_F(Shaping, EmojiKeepTheirColoursAndTextTakesItsOwn) {
    TextStyle s = style(48, -1);
    s.colour = {1, 0, 0, 1};
    ImageRGBA img = shaper.rasterize("Hi \xF0\x9F\x98\x80", s); // a grinning face
    ASSERT_GT(img.width, 0);
    int textPixels = 0, emojiPixels = 0, wrong = 0;
    for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
        int r = img.pixels[i], g = img.pixels[i + 1], b = img.pixels[i + 2], a = img.pixels[i + 3];
        if (a < 64) continue;
        if (r > 240 && g < 16 && b < 16)
            ++textPixels;
        else if (g > 100 && r > 150 && b < 120)
            ++emojiPixels; // the face's yellow
        else if (int(i / 4) % img.width < img.width / 3)
            ++wrong; // letters' edges stay pure red once straight
    }
    EXPECT_GT(textPixels, 50);
    EXPECT_GT(emojiPixels, 50);
    EXPECT_EQ(wrong, 0);
}

TEST(Unpremultiply, CairoPixelsBecomeStraightRgba) {
    struct Case {
        std::uint32_t argb;
        std::uint8_t rgba[4];
    } cases[] = {
        {0xFFFF8000u, {255, 128, 0, 255}},
        {0x80400000u, {128, 0, 0, 128}}, // half covered red: 64 premultiplied is 128 straight
        {0x40404040u, {255, 255, 255, 64}},
        {0x00000000u, {0, 0, 0, 0}},
        {0x10FF0000u, {255, 0, 0, 16}}, // out-of-range input is clamped, never wraps
    };
    for (const auto& c : cases) {
        ImageRGBA out;
        unpremultiplyArgb32(reinterpret_cast<const std::uint8_t*>(&c.argb), 1, 1, 4, out);
        EXPECT_EQ(std::vector<std::uint8_t>(out.pixels.begin(), out.pixels.end()),
                  std::vector<std::uint8_t>(c.rgba, c.rgba + 4))
            << std::hex << c.argb;
    }
}

TEST_F(Shaping, EveryLayoutIsCountedAndBadInputIsHarmless) {
    std::uint64_t before = shaper.layouts();
    shaper.measure("a", style(40, -1));
    shaper.rasterize("a", style(40, -1));
    EXPECT_EQ(shaper.layouts(), before + 2);
    EXPECT_EQ(shaper.measure("", style(40, 100)).lineCount, 0);
    EXPECT_EQ(shaper.rasterize("", style(40, 100)).width, 0);
    EXPECT_GE(shaper.measure("bad \xFF\xFE utf-8", style(40, -1)).lineCount, 1);
    ImageRGBA huge = shaper.rasterize("big", style(1e9f, -1));
    EXPECT_LE(huge.width, 4096);
    EXPECT_LE(huge.height, 4096);
    TextStyle odd = style(std::nanf(""), std::nanf(""));
    odd.family = "No Such Family At All";
    EXPECT_EQ(shaper.measure("fallback", odd).lineCount, 1);
}

TEST_F(Shaping, CharactersNoFontDrawsAreCounted) {
    struct Case {
        const char* text;
        const char* lang;
        int unknown;
    } cases[] = {
        {"Settings", "en", 0},   {"設定とプライバシー", "ja", 0},
        {"ตั้งค่า", "th", 0},       {"सेटिंग्स", "hi", 0},
        {"Tiếng Việt", "vi", 0}, {"a\uE000b\uE001", "en", 2}, // private use: no font has them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shaper.measure(c.text, style(40, -1, c.lang)).unknownGlyphs, c.unknown);
        TextLayoutInfo info;
        shaper.rasterize(c.text, style(40, 200, c.lang), &info);
        EXPECT_EQ(info.unknownGlyphs, c.unknown);
    }
}

TEST(TextLanguage, GameCodesAndIsoNamesGiveTags) {
    struct Case {
        const char* code;
        const char* tag;
    } cases[] = {{"CN", "zh-cn"}, {"zh", "zh-cn"}, {"JP", "ja"}, {"ja", "ja"},
                 {"KR", "ko"},    {"IN", "hi"},    {"MY", "ms"}, {"my", "my"},
                 {"PH", "fil"},   {"TH", "th"},    {"ES", "es"}, {"", "en"}};
    for (const auto& c : cases)
        EXPECT_EQ(textLanguageTag(c.code), c.tag) << c.code;
}

TEST(TextTexture, UploadsOnlyWhenTextOrStyleChanges) {
    SdlRendererOptions o;
    o.screen = {64, 64};
    std::string error;
    auto r = SdlRenderer::createSoftware(o, error);
    ASSERT_TRUE(r) << error;
    PangoTextShaper shaper;
    TextTexture label;
    TextStyle s;
    TextureId first = label.update(*r, shaper, "Score 10", s);
    ASSERT_NE(first, 0u);
    std::uint64_t layouts = shaper.layouts(), uploads = r->counters().textureUploads;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(label.update(*r, shaper, "Score 10", s), first);
    EXPECT_EQ(shaper.layouts(), layouts);
    EXPECT_EQ(r->counters().textureUploads, uploads);
    label.update(*r, shaper, "Score 11", s);
    s.colour = {0, 0, 1, 1};
    label.update(*r, shaper, "Score 11", s);
    EXPECT_EQ(shaper.layouts(), layouts + 2);
    EXPECT_EQ(r->textureSize(first), (Vec2i{0, 0})) << "the old texture was released";
    EXPECT_EQ(label.update(*r, shaper, "", s), 0u);
}

} // namespace
} // namespace pp
