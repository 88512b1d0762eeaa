// Screen fitting and the small input helpers.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "chat/chat_panel.h"
#include "platform/content/content.h"
#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_rect.h"
#include "presentation/fitting/fitting.h"
#include "support/test_engine.h"

namespace pp::test {
namespace {

TEST(MapScaler, ExactResolutionsFirstThenTheRatio) {
    // 640x960 is 0.667 wide to high, below the 0.7 of 700x1000, yet it expects 0.4 and not 0.6, so
    // an exact entry has to win over the ratio. The last two rows sit on either side of the
    // ratio's limit: 0.700 is still a phone, 0.701 a tablet.
    struct Case {
        int w, h;
        float s;
        bool tablet;
    } cases[] = {{640, 960, 0.4f, false},   {640, 920, 0.4f, false},   {750, 1334, 0.5f, false},
                 {640, 1136, 0.5f, false},  {1242, 2208, 0.5f, false}, {1080, 1920, 0.5f, false},
                 {1080, 2340, 0.6f, false}, {1536, 2048, 0.3f, true},  {700, 1000, 0.6f, false},
                 {701, 1000, 0.3f, true}};
    for (const auto& c : cases) {
        bool tablet = false;
        EXPECT_FLOAT_EQ(MapScaler::scaleFor(c.w, c.h, &tablet), c.s) << c.w << "x" << c.h;
        EXPECT_EQ(tablet, c.tablet) << c.w << "x" << c.h;
    }
}

struct Fitting : ::testing::Test {
    TestEngine t;
    // The order matters: the content files are written before the engine that reads them is built,
    // and the game's types are registered before the scene that names them loads. Each call
    // replaces the engine, so references taken from an earlier boot are dead.
    Engine& boot(const std::string& objects, Vec2i screen = {1080, 1920}) {
        // Written afresh on every boot, with a size no layout gives, so a test can tell a
        // configuration that was filled in from one left alone.
        t.content.write("chat/panel.json", R"({"width": 1, "height": 2})");
        t.content.write("scenes/S.json", "{\"objects\": " + objects + "}");
        EngineOptions o;
        o.contentDir = t.content.path();
        o.dataDir = t.data.path();
        o.quietLog = true;
        o.screen = screen;
        t.engine = std::make_unique<Engine>(o);
        registerGameTypes(t.engine->registry());
        setUpGame(*t.engine);
        EXPECT_TRUE(t.engine->loadSceneNow("S"));
        // The layout test reads its results straight after booting, so this one frame has to be
        // enough for the components to act.
        t.frames(1);
        return *t.engine;
    }
    // The result is dereferenced unchecked: the path must name an object of the booted scene.
    GameObject& obj(const std::string& p) { return *t.engine->scene().findByPath(p); }
    UiRect& rect(const std::string& p) { return *obj(p).getComponent<UiRect>(); }
};

// The optional "config" entry is spliced in before the brace that closes LayoutSetUp, so both
// variants share the same rectangles. Top hangs from the upper edge; Bottom and Middle are
// anchored to the lower one.
std::string layoutScene(bool withConfig) {
    return std::string(R"([{"name": "C", "components": [{"type": "UiCanvas", "followHeight": 1}],
      "children": [{"name": "Screen", "components": [{"type": "UiRect", "size": [704, 1344]},
        {"type": "LayoutSetUp", "canvas": "C/Screen", "top": "C/Screen/Top",
         "bottom": "C/Screen/Bottom", "middle": "C/Screen/Middle")") +
           (withConfig ? R"(, "config": "chat/panel.json")" : "") + R"(}],
        "children": [
          {"name": "Top", "components": [{"type": "UiRect", "anchorFrom": [0.5, 1],
             "anchorTo": [0.5, 1], "size": [704, 240.6]}]},
          {"name": "Bottom", "components": [{"type": "UiRect", "anchorFrom": [0.5, 0],
             "anchorTo": [0.5, 0], "size": [704, 420]}]},
          {"name": "Middle", "components": [{"type": "UiRect", "anchorFrom": [0.5, 0],
             "anchorTo": [0.5, 0], "pivot": [0.5, 0], "size": [10, 10]}]}]}]}])";
}

TEST_F(Fitting, LayoutSetUpStacksTheBarsAndSizesTheMiddleOrTheConfiguration) {
    for (bool withConfig : {false, true})
        for (Vec2i screen : {Vec2i{1536, 2048}, Vec2i{1080, 2520}}) {
            SCOPED_TRACE(std::to_string(withConfig) + " " + std::to_string(screen.x));
            Engine& e = boot(layoutScene(withConfig), screen);
            // Each bar is moved inwards by half its height, 240.6 / 2 here and 420 / 2 below.
            // Middle has its pivot on its lower edge, so it starts at the full 420, right on top
            // of Bottom.
            EXPECT_FLOAT_EQ(rect("C/Screen/Top").anchoredPosition().y, -120.3f);
            EXPECT_FLOAT_EQ(rect("C/Screen/Bottom").anchoredPosition().y, 210);
            EXPECT_FLOAT_EQ(rect("C/Screen/Middle").anchoredPosition().y, 420);
            auto* config = e.content().asset<ChatPanelConfigFile>("chat/panel.json");
            // 1344 - 240.6 - 420 = 683.4, truncated
            if (withConfig) {
                EXPECT_EQ(config->width, 704);
                EXPECT_EQ(config->height, 683);
                // With a configuration the size goes there instead, and the rectangle keeps its
                // authored 10 by 10.
                EXPECT_EQ(rect("C/Screen/Middle").rectSize(), (Vec2{10, 10}));
            } else {
                EXPECT_EQ(config->width, 1);
                EXPECT_EQ(rect("C/Screen/Middle").rectSize(), (Vec2{704, 683}));
            }
        }
}

TEST_F(Fitting, CheckTouchHidesItsHintOnceAndClickButtonPressesByKey) {
    boot(R"([{"name": "Hint"}, {"name": "Pad", "components": [{"type": "ClickButton"}],
      "children": [
        {"name": "A", "components": [{"type": "UiRect"}, {"type": "Button"}]},
        {"name": "B", "components": [{"type": "UiRect"}, {"type": "Button"}]}]},
      {"name": "Card", "components": [{"type": "CheckTouch", "tutorial": "Hint"}]}])");
    auto* touch = obj("Card").getComponent<CheckTouch>();
    touch->colliderPressed({});
    EXPECT_FALSE(obj("Hint").activeSelf());
    touch->colliderPressed({}); // already hidden: nothing
    EXPECT_FALSE(obj("Hint").activeSelf());

    int a = 0, b = 0;
    auto* ba = obj("Pad/A").getComponent<Button>();
    ba->onClick.add(obj("Pad").lifeToken(), [&] { ++a; });
    // A adds 1 and B adds 10 to separate counters, so a repeated press would show as 2 or 20.
    obj("Pad/B").getComponent<Button>()->onClick.add(obj("Pad").lifeToken(), [&] { b += 10; });
    t.engine->input().queueKey(Key::A, true);
    t.engine->input().queueKey(Key::B, true);
    t.frames(2); // held keys press only once
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 10);
}

} // namespace
} // namespace pp::test
