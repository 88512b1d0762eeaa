// Shared pieces of the interface tests: a predictable text shaper, a renderer that records
// what it is asked to draw, a component that records pointer events, and an engine with the
// interface systems on a throwaway content folder.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/text/text.h"
#include "platform/ui/register_ui.h"
#include "platform/ui/ui_system.h"
#include "support/test_engine.h"

namespace pp::test {

/// Every code point is half the font size wide, a line 1.25 sizes high; lines break at
/// spaces (or inside a word longer than the line). Rasters are as wide as the wrapping
/// width when there is one, as the real shaper's are.
class FakeShaper final : public TextShaper {
public:
    TextLayoutInfo measure(const std::string& utf8, const TextStyle& style) override {
        ++layouts_;
        return layOut(utf8, style);
    }
    ImageRGBA rasterize(const std::string& utf8, const TextStyle& style,
                        TextLayoutInfo* info) override {
        ++layouts_;
        ++rasters;
        const TextLayoutInfo i = layOut(utf8, style);
        if (info) *info = i;
        ImageRGBA img;
        img.width = int(std::ceil(style.wrapWidth > 0 ? style.wrapWidth : i.size.x));
        img.height = int(std::ceil(i.size.y));
        img.pixels.assign(std::size_t(img.width) * img.height * 4, 255);
        return img;
    }
    std::uint64_t layouts() const override { return layouts_; }
    int rasters = 0;

private:
    static TextLayoutInfo layOut(const std::string& utf8, const TextStyle& style) {
        const float glyph = style.size / 2;
        std::vector<int> words{0}; // code points per word
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const unsigned char ch = static_cast<unsigned char>(utf8[i]);
            if ((ch & 0xC0) == 0x80) continue;
            if (ch == ' ')
                words.push_back(0);
            else
                ++words.back();
        }
        const int perLine =
            style.wrapWidth > 0 ? std::max(1, int(style.wrapWidth / glyph)) : 1 << 30;
        int lines = 1, used = 0, widest = 0;
        for (int w : words) {
            int need = used ? used + 1 + w : w;
            if (need > perLine && used) {
                ++lines;
                need = w;
            }
            while (need > perLine) { // a word longer than a line is cut
                widest = perLine;
                ++lines;
                need -= perLine;
            }
            used = need;
            widest = std::max(widest, used);
        }
        return {lines, {float(widest) * glyph, float(lines) * style.size * 1.25f}};
    }
    std::uint64_t layouts_ = 0;
};

/// Records draw calls; textures are numbered from 1.
class RecordingRenderer final : public Renderer {
public:
    struct Draw {
        TextureId texture = 0; // 0: a filled polygon
        std::vector<Vec2> corners;
        Colour colour;
    };
    std::vector<Draw> draws;
    int created = 0, updated = 0, released = 0;
    float scale = 1; // output pixels per logical pixel (a window's size or density)

    Vec2i screenSize() const override { return {1080, 1920}; }
    float pixelScale() const override { return scale; }
    TextureId createTexture(const ImageRGBA& image) override {
        ++created;
        sizes_.push_back({image.width, image.height});
        return TextureId(sizes_.size());
    }
    void updateTexture(TextureId id, const ImageRGBA& image) override {
        ++updated;
        if (id > 0 && id <= sizes_.size()) sizes_[id - 1] = {image.width, image.height};
    }
    void releaseTexture(TextureId) override { ++released; }
    Vec2i textureSize(TextureId id) const override {
        return id > 0 && id <= sizes_.size() ? sizes_[id - 1] : Vec2i{};
    }
    TextureId spriteTexture(const std::string&, Vec2i) override { return 1000; }
    Vec2i spriteNaturalSize(const std::string&) override { return {100, 100}; }
    void beginFrame(Colour) override { draws.clear(); }
    void drawQuad(TextureId texture, const Quad& quad, Colour tint) override {
        draws.push_back({texture, {quad.corners.begin(), quad.corners.end()}, tint});
    }
    void fillPolygon(const std::vector<Vec2>& points, Colour colour) override {
        draws.push_back({0, points, colour});
    }
    void drawTriangles(const std::vector<Vec2>&, const std::vector<Colour>&, TextureId,
                       const std::vector<Vec2>&) override {}
    void setClip(Vec2, Vec2) override {}
    void clearClip() override {}
    void endFrame() override {}
    ImageRGBA readFrame() override { return {}; }
    const Counters& counters() const override { return counters_; }

private:
    std::vector<Vec2i> sizes_;
    Counters counters_;
};

/// An engine with the interface on temporary folders. Write content, then start().
struct UiTest : ::testing::Test {
    TestEngine t;
    FakeShaper* shaper = nullptr; // owned by the interface

    /// Starts with the fake shaper (null `real`) or with the shaper given.
    Engine& start(Vec2i screen = {1080, 1920}, std::unique_ptr<TextShaper> real = nullptr) {
        EngineOptions o;
        o.contentDir = t.content.path();
        o.dataDir = t.data.path();
        o.quietLog = true;
        o.seed = 1;
        o.screen = screen;
        t.engine = std::make_unique<Engine>(o);
        registerUiTypes(t.engine->registry());
        if (real) {
            addInterface(*t.engine, std::move(real));
        } else {
            auto s = std::make_unique<FakeShaper>();
            shaper = s.get();
            addInterface(*t.engine, std::move(s));
        }
        return *t.engine;
    }
    Engine& engine() { return *t.engine; }
    UiSystem& ui() { return *t.engine->system<UiSystem>(); }
    /// Writes scenes/<name>.json from its objects and loads it.
    void load(const std::string& objectsJson, const std::string& name = "Test") {
        t.content.write("scenes/" + name + ".json", "{\"objects\": " + objectsJson + "}");
        ASSERT_TRUE(engine().loadSceneNow(name)) << logText();
    }
    /// Every log line so far, one a line (for failure messages and checks).
    std::string logText() {
        std::string out;
        for (auto& e : engine().journal().entries())
            if (e.kind == "log") out += e.data.value("text", "") + "\n";
        return out;
    }
    GameObject& find(const std::string& path) {
        GameObject* o = engine().scene().findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    void frames(int n = 1) { t.frames(n); }
    void down(Vec2 p) { pointer(PointerAction::Down, p); }
    void moveTo(Vec2 p) { pointer(PointerAction::Move, p); }
    void up(Vec2 p) { pointer(PointerAction::Up, p); }
    void pointer(PointerAction a, Vec2 p) {
        engine().input().queuePointer(a, p);
        frames(1);
    }
};

} // namespace pp::test
