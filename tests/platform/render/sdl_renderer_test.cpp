// The headless renderer: no SDL_Init and no display (the dummy video driver at most).
// Orientation of screen pixels (y up) and textures (rows from the top), quarter-turned
// quads, tint, clipping, the sprite cache and its counters, unreadable files, PNG round
// trips, outputs of another size or density than the logical screen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/content/broken_sprites.h"
#include "platform/render/sdl_renderer.h"
#include "render_fixture.h"

namespace pp::test {
namespace {

class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        SdlRendererOptions o;
        o.contentDir = dir.path();
        o.screen = {100, 50};
        o.log = [this](const std::string& l) { logLines.push_back(l); };
        std::string error;
        r = SdlRenderer::createSoftware(o, error);
        ASSERT_TRUE(r) << error;
    }
    /// A 4x4 image of four quadrants: red, green on the top; blue, white below. (SDL's
    /// software triangles sample a 2x2 texture as one texel, so not smaller.)
    static ImageRGBA quadrants() {
        const std::uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        ImageRGBA img{4, 4, {}};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const std::uint8_t* c = colours[(y >= 2) * 2 + (x >= 2)];
                img.pixels.insert(img.pixels.end(), {c[0], c[1], c[2], 255});
            }
        return img;
    }
    static Quad rect(Vec2 min, Vec2 max) {
        Quad q;
        q.corners = {min, Vec2{max.x, min.y}, max, Vec2{min.x, max.y}};
        return q;
    }
    TempDir dir;
    std::vector<std::string> logLines;
    std::unique_ptr<SdlRenderer> r;
};

TEST_F(Headless, TexturesKeepTheirTopRowUpOnAYUpScreen) {
    TextureId t = r->createTexture(quadrants());
    ASSERT_NE(t, 0u);
    EXPECT_EQ(r->textureSize(t), (Vec2i{4, 4}));
    r->beginFrame({0, 0, 0, 1});
    r->drawQuad(t, rect({0, 0}, {40, 40}), {1, 1, 1, 1});
    r->endFrame();
    ImageRGBA f = r->readFrame();
    ASSERT_EQ(f.width, 100);
    ASSERT_EQ(f.height, 50);
    auto expect = [&](int x, int y, Rgba want) {
        Rgba p = pixelAt(f, x, y);
        EXPECT_NEAR(p.r, want.r, 8) << x << "," << y;
        EXPECT_NEAR(p.g, want.g, 8) << x << "," << y;
        EXPECT_NEAR(p.b, want.b, 8) << x << "," << y;
    };
    expect(10, 30, {255, 0, 0, 255}); // top-left of the image at the top-left of the quad
    expect(30, 30, {0, 255, 0, 255});
    expect(10, 10, {0, 0, 255, 255});
    expect(30, 10, {255, 255, 255, 255});
    expect(70, 25, {0, 0, 0, 255}); // untouched
    EXPECT_EQ(r->counters().drawCalls, 1u);
    EXPECT_EQ(r->counters().textureUploads, 1u);
}

TEST_F(Headless, AQuarterTurnedQuadShowsItsImageTurnedNotMirrored) {
    // The quad lies upright on the screen while its image is turned: corner lists that SDL's
    // software triangles take for a plain copy with flips. The image is 40 x 24 pixels
    // before the turn; each quarter of the drawn box is named by the colour found there.
    enum Q { R, G, B, W }; // the image's top-left, top-right, bottom-left, bottom-right
    struct Case {
        int degrees; // counter-clockwise on the screen
        bool mirrored;
        Q topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {0, false, R, G, B, W},   {90, false, G, W, R, B},  {180, false, W, B, G, R},
        {270, false, B, R, W, G}, {-90, false, B, R, W, G}, {90, true, R, B, G, W},
        {270, true, W, G, B, R},
    };
    const Rgba colours[] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    TextureId t = r->createTexture(quadrants());
    ASSERT_NE(t, 0u);
    const Vec2 centre{50, 25};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + (c.mirrored ? " mirrored" : ""));
        // exact quarter turns of the image's corners about the centre
        auto turn = [&](Vec2 v) {
            switch (((c.degrees % 360) + 360) % 360) {
            case 90:
                return Vec2{-v.y, v.x};
            case 180:
                return Vec2{-v.x, -v.y};
            case 270:
                return Vec2{v.y, -v.x};
            default:
                return v;
            }
        };
        Quad q;
        q.corners = {centre + turn({-20, -12}), centre + turn({20, -12}), centre + turn({20, 12}),
                     centre + turn({-20, 12})};
        if (c.mirrored) std::swap(q.uvMin.x, q.uvMax.x);
        const auto before = r->counters().drawCalls;
        r->beginFrame({0, 0, 0, 1});
        r->drawQuad(t, q, {1, 1, 1, 1});
        r->endFrame();
        EXPECT_EQ(r->counters().drawCalls, before + 1);
        ImageRGBA f = r->readFrame();
        const Vec2 half = c.degrees % 180 == 0 ? Vec2{10, 6} : Vec2{6, 10};
        auto expect = [&](Vec2 at, Q want, const char* where) {
            Rgba p = pixelAt(f, int(at.x), int(at.y));
            Rgba w = colours[want];
            EXPECT_TRUE(std::abs(p.r - w.r) < 8 && std::abs(p.g - w.g) < 8 &&
                        std::abs(p.b - w.b) < 8)
                << where << ": " << p.r << "," << p.g << "," << p.b;
        };
        expect(centre + Vec2{-half.x, half.y}, c.topLeft, "top-left");
        expect(centre + half, c.topRight, "top-right");
        expect(centre - half, c.bottomLeft, "bottom-left");
        expect(centre + Vec2{half.x, -half.y}, c.bottomRight, "bottom-right");
        // nothing drawn outside the turned box
        const Vec2 box = half * 2;
        EXPECT_EQ(pixelAt(f, int(centre.x - box.x - 2), int(centre.y)).r, 0);
        EXPECT_EQ(pixelAt(f, int(centre.x + box.x + 1), int(centre.y)).b, 0);
    }
}

TEST_F(Headless, TintBlendsAndClipLimitsDrawing) {
    r->beginFrame({0, 0, 0, 1});
    r->setClip({0, 0}, {50, 50});
    r->fillPolygon({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, {1, 0, 0, 0.5f});
    r->clearClip();
    r->endFrame();
    ImageRGBA f = r->readFrame();
    Rgba in = pixelAt(f, 25, 25), out = pixelAt(f, 75, 25);
    EXPECT_NEAR(in.r, 128, 3);
    EXPECT_EQ(out.r, 0);
    EXPECT_EQ(in.a, 255) << "the frame stays opaque";
}

TEST_F(Headless, SpritesRasterizeOncePerFileAndSize) {
    dir.write("sprites/a.svg", squareSvg("#00FF00", 64));
    TextureId first = r->spriteTexture("sprites/a.svg", {64, 64});
    ASSERT_NE(first, 0u);
    EXPECT_EQ(r->spriteNaturalSize("sprites/a.svg"), (Vec2i{64, 64}));
    EXPECT_EQ(r->spriteTexture("sprites/a.svg", {64, 64}), first);
    EXPECT_EQ(r->spriteTexture("sprites/a.svg", {63, 62}), first)
        << "a little smaller shares the bucket";
    EXPECT_EQ(r->counters().rasterizations, 1u);
    TextureId big = r->spriteTexture("sprites/a.svg", {128, 128});
    EXPECT_NE(big, first);
    EXPECT_EQ(r->textureSize(big), (Vec2i{128, 128})) << "rasterized at the size drawn";
    EXPECT_EQ(r->counters().rasterizations, 2u);
}

TEST_F(Headless, UnreadableSpritesAreLoggedOnceAndDrawNothing) {
    dir.write("sprites/broken.svg", "<svg width=\"10\" height=\"10\"><rect</svg>");
    dir.write("sprites/junk.png", "definitely not a png");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r->spriteTexture("sprites/missing.svg", {10, 10}), 0u);
        EXPECT_EQ(r->spriteTexture("sprites/junk.png", {10, 10}), 0u);
    }
    EXPECT_EQ(r->spriteNaturalSize("sprites/missing.svg"), (Vec2i{0, 0}));
    EXPECT_EQ(logLines.size(), 2u);
    // a bad texture id draws nothing and does not crash
    r->beginFrame({0, 0, 0, 1});
    r->drawQuad(12345, rect({0, 0}, {10, 10}), {1, 1, 1, 1});
    r->drawTriangles({{0, 0}, {10, 0}}, {}); // not a whole triangle
    r->endFrame();
}

TEST_F(Headless, SpritesTheValidatorRefusesAreLoggedWithTheirReasonAndDrawNothing) {
    for (const auto& b : brokenSprites()) {
        SCOPED_TRACE(b.name);
        logLines.clear();
        dir.write(b.file, b.bytes);
        EXPECT_EQ(r->spriteTexture(b.file, {32, 32}), 0u);
        EXPECT_EQ(r->spriteTexture(b.file, {64, 64}), 0u);
        ASSERT_EQ(logLines.size(), 1u) << "one line per file";
        EXPECT_NE(logLines[0].find(b.file), std::string::npos) << logLines[0];
        if (std::string_view(b.name) != "png_with_bad_data") { // its header is sound
            EXPECT_NE(logLines[0].find(b.message), std::string::npos) << logLines[0];
            EXPECT_EQ(r->spriteNaturalSize(b.file), (Vec2i{0, 0}));
        }
    }
    dir.write("sprites/fine.svg", goodSvg());
    EXPECT_NE(r->spriteTexture("sprites/fine.svg", {40, 20}), 0u);
    EXPECT_EQ(r->spriteNaturalSize("sprites/fine.svg"), (Vec2i{40, 20}));
}

// A window resized or moved to a display of another density changes the output's pixels:
// the next frame draws at the new size (the logical screen fitted onto it, bars where the
// aspect differs) and sprites are rasterized for the pixels they now cover.
TEST_F(Headless, AResizedOutputDrawsAtItsSize) {
    struct Case {
        const char* what;
        Vec2i output;
        Vec2i shown; // the screen shown on it
        float scale;
    } cases[] = {
        {"twice the density", {200, 100}, {200, 100}, 2},
        {"a smaller window", {50, 25}, {50, 25}, 0.5f},
        {"a taller window: bars above and below", {100, 80}, {100, 50}, 1},
        {"a wider, denser window: bars at the sides", {600, 100}, {200, 100}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = r->outputGeneration();
        ASSERT_TRUE(r->setOutputSize(c.output));
        EXPECT_GT(r->outputGeneration(), before) << "a change the next frame must draw";
        EXPECT_FALSE(r->syncOutput()) << "and only one";
        EXPECT_FLOAT_EQ(r->pixelScale(), c.scale);
        // the left half of the logical screen red, a 10 x 10 square of white at (70, 20)
        r->beginFrame({0, 0, 0, 1});
        r->fillPolygon({{0, 0}, {50, 0}, {50, 50}, {0, 50}}, {1, 0, 0, 1});
        r->drawQuad(0, rect({70, 20}, {80, 30}), {1, 1, 1, 1});
        r->endFrame();
        const ImageRGBA f = r->readFrame();
        ASSERT_EQ(f.width, c.shown.x);
        ASSERT_EQ(f.height, c.shown.y);
        auto at = [&](float x, float y) { return pixelAt(f, int(x * c.scale), int(y * c.scale)); };
        EXPECT_EQ(at(10, 10).r, 255);
        EXPECT_EQ(at(60, 40).r, 0);
        EXPECT_EQ(at(75, 25).g, 255);
        EXPECT_EQ(at(75, 35).g, 0);
    }
    EXPECT_TRUE(r->setOutputSize({100, 50}));
    EXPECT_EQ(r->readFrame().width, 100) << "back to the logical size, 1:1";
}

TEST_F(Headless, SpritesRasterizeForTheOutputScaleAndOldScalesAreReleased) {
    dir.write("sprites/a.svg", squareSvg("#00FF00", 64));
    const TextureId at1 = r->spriteTexture("sprites/a.svg", {64, 64});
    EXPECT_EQ(r->textureSize(at1), (Vec2i{64, 64}));
    r->setOutputSize({200, 100}); // twice the pixels
    const TextureId at2 = r->spriteTexture("sprites/a.svg", {64, 64});
    EXPECT_EQ(r->textureSize(at2), (Vec2i{128, 128})) << "crisp at the size shown";
    EXPECT_EQ(r->spriteTexture("sprites/a.svg", {64, 64}), at2);
    EXPECT_EQ(r->counters().rasterizations, 2u) << "once per scale, not per frame";
    r->setOutputSize({50, 25}); // half
    const TextureId atHalf = r->spriteTexture("sprites/a.svg", {64, 64});
    EXPECT_EQ(r->textureSize(atHalf), (Vec2i{32, 32})) << "cheaper in a small window";
    EXPECT_EQ(r->textureSize(at1), (Vec2i{0, 0}))
        << "a scale neither shown now nor just before is released";
    EXPECT_EQ(r->textureSize(at2), (Vec2i{128, 128})) << "the one before is kept";
    EXPECT_EQ(r->counters().rasterizations, 3u);
}

TEST_F(Headless, FramesSaveAsPngAndReadBack) {
    TextureId t = r->createTexture(quadrants());
    r->beginFrame(Colour::rgba8(0x6C, 0x5C, 0xE7));
    r->drawQuad(t, rect({60, 10}, {80, 30}), {1, 1, 1, 1});
    r->endFrame();
    ImageRGBA f = r->readFrame();
    std::string error;
    ASSERT_TRUE(savePng(f, dir.path() / "shot.png", error)) << error;
    ImageRGBA back = loadImage(dir.path() / "shot.png");
    EXPECT_EQ(back.width, f.width);
    EXPECT_EQ(back.pixels, f.pixels);
    EXPECT_EQ(r->readTexture(t).pixels, quadrants().pixels);
    EXPECT_FALSE(savePng(f, dir.path() / "no-such-folder" / "shot.png", error));
    EXPECT_FALSE(savePng(ImageRGBA{}, dir.path() / "empty.png", error));
}

} // namespace
} // namespace pp::test
