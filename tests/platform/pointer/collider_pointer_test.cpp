// One object hears a press over overlapping 2D and 3D colliders: drawn on top first, then
// nearer to the camera, then joined first; the interface keeps the pointer it catches.
// The engine is set up as at start-up (addPlatformSystems), with a camera at z = -10
// looking along +z, 192 pixels to the unit, the world's origin at the screen's centre.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/physics2d/physics2d.h"
#include "platform/physics3d/physics3d.h"
#include "platform/pointer/collider_pointer.h"
#include "platform/register.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/setup.h"

namespace pp::test {
namespace {

/// Writes every collider pointer hook it hears.
class PointerProbe final : public Component {
public:
    std::vector<std::string> seen;
    void colliderPressed(const PointerEvent&) override { seen.push_back("pressed"); }
    void colliderDragged(const PointerEvent&) override { seen.push_back("dragged"); }
    void colliderReleased(const PointerEvent&) override { seen.push_back("released"); }
};

/// A collider: a 1-unit 2D box or 3D cube centred at (0, 0, z), with a sprite when
/// `order` is given.
struct Collider {
    const char* name;
    bool in3D;
    float z;
    std::optional<int> order;
    int layer = 0; // sorting layer of the sprite
};

class ColliderPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = std::filesystem::temp_directory_path() / "pp-pointer-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        start();
    }
    void TearDown() override {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    /// A fresh engine; `sceneJson` (when given) is loaded as its scene first.
    void start(const std::string& sceneJson = "") {
        engine.reset();
        EngineOptions o;
        o.contentDir = dir;
        o.dataDir = dir / "data";
        o.quietLog = true;
        o.seed = 1;
        engine = std::make_unique<Engine>(o);
        registerPlatformTypes(engine->registry());
        addPlatformSystems(*engine);
        if (!sceneJson.empty()) {
            std::filesystem::create_directories(dir / "scenes");
            std::ofstream(dir / "scenes" / "Test.json") << sceneJson;
            ASSERT_TRUE(engine->loadSceneNow("Test"));
        }
        GameObject& cam = engine->scene().createObject("Camera");
        cam.setPosition({0, 0, -10});
        cam.addComponent<Camera>();
    }
    PointerProbe& add(const Collider& c, Vec2 at = {}) {
        GameObject& o = engine->scene().createObject(c.name);
        o.setPosition({at.x, at.y, c.z});
        if (c.in3D)
            o.addComponent<BoxShape3D>().setSize({1, 1, 1});
        else
            o.addComponent<BoxShape2D>().setSize({1, 1});
        if (c.order) {
            auto& sprite = o.addComponent<SpriteView>();
            sprite.sortingOrder = *c.order;
            sprite.sortingLayer = c.layer;
        }
        return o.addComponent<PointerProbe>();
    }
    /// Press at a world point (x, y), drag off it and release.
    void pressDragRelease(Vec2 world) {
        const Vec2 at{540 + 192 * world.x, 960 + 192 * world.y};
        Input& in = engine->input();
        in.queuePointer(PointerAction::Down, at);
        engine->runFrame(0.02f);
        in.queuePointer(PointerAction::Move, at + Vec2{300, 0});
        engine->runFrame(0.02f);
        in.queuePointer(PointerAction::Up, at + Vec2{300, 0});
        engine->runFrame(0.02f);
    }

    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
};

const std::vector<std::string> kWholeGesture{"pressed", "dragged", "released"};

TEST_F(ColliderPointerTest, TheTopDrawnThenTheNearestTakesTheWholeGesture) {
    struct Case {
        const char* name;
        Collider first, second;
        bool firstWins;
    };
    const Case cases[] = {
        {"2D: the higher order wins over the nearer",
         {"Top", false, 0, 1},
         {"Near", false, -2, 0},
         true},
        {"2D: the higher sorting layer wins over the higher order",
         {"Low", false, 0, 5},
         {"High", false, 0, 0, 1},
         false},
        {"2D, same order: the nearer wins", {"Far", false, 0, 0}, {"Near", false, -2, 0}, false},
        {"2D, same order and depth: the earlier joined wins",
         {"First", false, 0, 0},
         {"Second", false, 0, 0},
         true},
        {"2D without drawables: the nearer wins",
         {"Far", false, 1, std::nullopt},
         {"Near", false, -1, std::nullopt},
         false},
        {"2D and 3D, no order between them: the 2D one is nearer",
         {"Cube", true, 2, std::nullopt}, // its face at depth 11.5
         {"Flat", false, 0, 0},
         false},
        {"2D and 3D, no order between them: the 3D one is nearer",
         {"Flat", false, 0, 0},
         {"Cube", true, -3, std::nullopt}, // its face at depth 6.5
         false},
        {"2D and 3D: the 2D sprite drawn on top wins over the nearer cube",
         {"Cube", true, -3, 0},
         {"Flat", false, 0, 2},
         false},
        {"3D and 3D: the nearer cube", {"Far", true, 3, 0}, {"Near", true, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        auto& first = add(c.first);
        auto& second = add(c.second);
        pressDragRelease({0.1f, 0.1f});
        EXPECT_EQ(first.seen, c.firstWins ? kWholeGesture : std::vector<std::string>{});
        EXPECT_EQ(second.seen, c.firstWins ? std::vector<std::string>{} : kWholeGesture);
    }
}

TEST_F(ColliderPointerTest, ThePhysicsWorldsKeepTheirPointerSettings) {
    // drawn on top and under the press, but on a layer the 2D pointer does not see
    auto& hidden = add({"Hidden", false, -2, 3}, {0.75f, 0});
    hidden.object().setLayer(4);
    engine->system<PhysicsWorld2D>()->setPointerLayers(LayerMask{~(1u << 4)});
    // the camera's ray would pass beside the cube; the 3D world's own mapping (400 pixels
    // to the unit, straight along +z) meets it
    auto& shown = add({"Shown", true, 2, std::nullopt});
    engine->system<PhysicsWorld3D>()->setPointerMapping([](Vec2 s) -> std::optional<Ray3D> {
        return Ray3D{{(s.x - 540) / 400, (s.y - 960) / 400, -10}, {0, 0, 1}};
    });
    pressDragRelease({0.75f, 0});
    EXPECT_TRUE(hidden.seen.empty());
    EXPECT_EQ(shown.seen, kWholeGesture);
}

TEST_F(ColliderPointerTest, APressTheInterfaceCatchesReachesNoCollider) {
    // a 400-pixel element at the screen's centre
    start(R"({"objects": [{"name": "Main", "components": [{"type": "UiCanvas"}], "children": [
        {"name": "Panel", "components": [
            {"type": "UiRect", "anchorFrom": [0, 0], "anchorTo": [0, 0],
             "anchoredPosition": [540, 960], "size": [400, 400]},
            {"type": "UiImage"}]}]}]})");
    auto& under = add({"Under", false, 0, 0});
    auto& under3D = add({"Under3D", true, 2, std::nullopt});
    auto& aside = add({"Aside", false, 0, 0}, {2, 2});
    pressDragRelease({0, 0});
    pressDragRelease({2, 2});
    EXPECT_TRUE(under.seen.empty());
    EXPECT_TRUE(under3D.seen.empty());
    EXPECT_EQ(aside.seen, kWholeGesture);
}

} // namespace
} // namespace pp::test
