// Test support for the render module: an engine on a small logical screen (quick to draw
// in software) with the render types registered and the render system added.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/render_system.h"
#include "support/temp_dir.h"

namespace pp::test {

struct Rgba {
    int r, g, b, a;
};

class RenderWorld {
public:
    TempDir content, data;
    std::unique_ptr<Engine> engine;
    RenderSystem* render = nullptr;
    RenderOptions renderOptions; // read by start()

    Engine& start(Vec2i screen = {200, 400}, bool headless = true) {
        EngineOptions o;
        o.contentDir = content.path();
        o.dataDir = data.path();
        o.quietLog = true;
        o.seed = 7;
        o.screen = screen;
        o.headless = headless;
        engine = std::make_unique<Engine>(o);
        registerRenderTypes(engine->registry());
        render = &addRenderSystem(*engine, renderOptions);
        return *engine;
    }
    /// Writes a scene and loads it (fails the test if it does not load). Each gets its own
    /// name: the content cache keeps a scene once parsed.
    void load(const std::string& sceneJson) {
        std::string name = "T" + std::to_string(++scenes_);
        content.write("scenes/" + name + ".json", sceneJson);
        ASSERT_TRUE(engine->loadSceneNow(name));
    }
    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i)
            engine->runFrame(dt);
    }
    ImageRGBA shot() {
        render->drawNow();
        return render->renderer()->readFrame();
    }

private:
    int scenes_ = 0;
};

/// The pixel at screen (x, y), y up from the bottom.
inline Rgba pixelAt(const ImageRGBA& img, int x, int y) {
    const std::uint8_t* p =
        img.pixels.data() + (std::size_t(img.height - 1 - y) * img.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

/// A flat square SVG of one colour.
inline std::string squareSvg(const std::string& fill, int side = 64) {
    std::string s = std::to_string(side);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s +
           "\" viewBox=\"0 0 " + s + " " + s + "\"><rect width=\"" + s + "\" height=\"" + s +
           "\" fill=\"" + fill + "\"/></svg>";
}

/// Camera at z = -10 seeing 10 world units of height: 40 px per unit on a 200x400 screen.
constexpr const char* kCamera =
    R"({"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "size": 5,
    "backgroundTop": "#000000", "backgroundBottom": "#000000"}]})";

} // namespace pp::test
