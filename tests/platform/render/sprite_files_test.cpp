// Sprite files read without decoding: natural sizes, the raster size buckets, and the
// content warning for gradients SDL_image draws flat.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/render/sprite_files.h"

namespace pp {
namespace {

TEST(SpriteFiles, NaturalSizeOfAnSvg) {
    struct Case {
        const char* svg;
        Vec2i size;
    } cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="192" height="96">)", {192, 96}},
        {R"(<svg width="120px" height='60px' viewBox="0 0 10 10">)", {120, 60}},
        {R"(<?xml version="1.0"?><svg viewBox="0 0 300 150">)", {300, 150}},
        {R"(<svg viewBox="0,0,64,32" width="100%">)", {64, 32}}, // a percentage is no size
        {R"(<svg height="40" viewBox="0 0 80 20">)", {80, 40}},
        {R"(<svgfoo width="10" height="10">)", {0, 0}},
        {R"(<svg>)", {0, 0}},
        {"not svg at all", {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(svgNaturalSize(c.svg), c.size) << c.svg;
}

TEST(SpriteFiles, PngSizeFromItsHeader) {
    std::string png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\x01\x2C\0\0\0\x64", 24);
    EXPECT_EQ(pngSize(png), (Vec2i{300, 100}));
    EXPECT_EQ(pngSize(png.substr(0, 20)), (Vec2i{0, 0}));
    EXPECT_EQ(pngSize("GIF89a................."), (Vec2i{0, 0}));
}

TEST(SpriteFiles, BucketsNeverFallBelowTheDrawnSizeAndChangeRarely) {
    const Vec2i natural{192, 96};
    EXPECT_EQ(spriteSizeBucket(natural, {192, 96}), natural)
        << "the natural size is its own bucket";
    std::set<std::pair<int, int>> seen;
    // a sprite growing from half to twice its size, a pixel at a time, as a scale tween does
    for (float w = 96; w <= 384; w += 1) {
        Vec2i b = spriteSizeBucket(natural, {w, w / 2});
        EXPECT_GE(b.x, int(std::ceil(w)) - 1);
        EXPECT_LE(b.x, int(w * 1.19f) + 2) << "a bucket is at most a quarter octave above";
        EXPECT_NEAR(float(b.x) / b.y, 2.f, 0.05f) << "the natural aspect is kept";
        seen.insert({b.x, b.y});
    }
    EXPECT_LE(seen.size(), 10u);
    // a stretched sprite is rasterized for its longer stretch
    EXPECT_GE(spriteSizeBucket(natural, {100, 200}).y, 200);
    // out of range asks stay within limits
    EXPECT_EQ(spriteSizeBucket(natural, {1e9f, 1e9f}).x, 4096);
    EXPECT_EQ(spriteSizeBucket(natural, {0, 0}), natural);
    EXPECT_EQ(spriteSizeBucket({0, 0}, {10, 10}), (Vec2i{1, 1}));
}

TEST(SpriteFiles, WarnsAboutGradientsWithUnitlessFractions) {
    struct Case {
        const char* svg;
        int warnings;
    } cases[] = {
        {R"(<linearGradient id="a" x1="0" y1="0" x2="1" y2="1">)", 1},
        {R"(<linearGradient id="a" x1="0%" y1="0%" x2="100%" y2="100%">)", 0},
        {R"(<linearGradient id="a" gradientUnits="userSpaceOnUse" x1="0" x2="192">)", 0},
        {R"(<radialGradient id="r" cx="0.5" cy="0.5" r="0.5">)", 1},
        {R"(<linearGradient id="plain"><stop offset="0"/></linearGradient>)", 0},
        {R"(<linearGradient x2="1"/><radialGradient fx=".3"/><linearGradient x1="10%"/>)", 2},
        {R"(<rect x1="0" x2="1"/>)", 0},
    };
    for (const auto& c : cases) {
        auto w = svgWarnings(c.svg);
        EXPECT_EQ(int(w.size()), c.warnings) << c.svg;
    }
    auto w = svgWarnings(R"(<svg><linearGradient id="sky" x2="1"/></svg>)");
    ASSERT_EQ(w.size(), 1u);
    EXPECT_NE(w[0].find("\"sky\""), std::string::npos);
    EXPECT_NE(w[0].find("userSpaceOnUse"), std::string::npos);
}

} // namespace
} // namespace pp
