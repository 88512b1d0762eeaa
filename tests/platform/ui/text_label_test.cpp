// Text labels: when they lay out and upload (a fake shaper counts), and wrapped line counts
// and widths of English, Thai and Chinese through the real shaper.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/text/pango_shaper.h"
#include "platform/ui/fade_group.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"
#include "ui_fixture.h"

namespace pp::test {
namespace {

// With the fake shaper a glyph is 20 wide at size 40, so the 400-wide label holds 20 a line and
// "hello world" (11 glyphs, 220 wide) fits on one. The FadeGroup sits on the parent, so group
// alpha can change without touching the label.
const char* kLabelScene = R"([{"name": "Main", "components": [{"type": "UiCanvas"}], "children": [
    {"name": "Panel", "components": [{"type": "FadeGroup"}], "children": [
        {"name": "Label", "components": [{"type": "UiRect", "size": [400, 300]},
            {"type": "TextLabel", "text": "hello world", "fontSize": 40}]}]}]}])";

// Runs on the fake shaper, whose counters tell a fresh layout or raster from a cached one.
class TextLabelCache : public UiTest {
protected:
    void SetUp() override {
        start();
        load(kLabelScene);
        label = find("Main/Panel/Label").getComponent<TextLabel>();
    }
    // one frame drawn, as a window does
    void drawnFrame() {
        // The frame runs before the draw, so a change made by the test has passed through the
        // engine's update when the renderer records it.
        frames(1);
        ui().draw(renderer);
    }
    TextLabel* label = nullptr;
    RecordingRenderer renderer;
};

// The cases share one label and their changes pile up, so order matters: the colour case replaces
// the whole colour, and the alpha case must follow it for the final product to hold.
TEST_F(TextLabelCache, LaysOutAndUploadsOnlyWhenTextSizeWidthOrColourChange) {
    drawnFrame();
    ASSERT_EQ(renderer.created, 1);
    EXPECT_EQ(label->lineCount(), 1);

    struct Case {
        const char* name;
        std::function<void(GameObject&, TextLabel&)> change;
        bool laysOut;
    };
    const std::vector<Case> cases = {
        {"steady", [](GameObject&, TextLabel&) {}, false},
        {"text", [](GameObject&, TextLabel& l) { l.text = "hello there world"; }, true},
        {"font size", [](GameObject&, TextLabel& l) { l.fontSize = 60; }, true},
        {"wrapping width",
         [](GameObject& o, TextLabel&) { o.getComponent<UiRect>()->size.x = 300; }, true},
        {"colour", [](GameObject&, TextLabel& l) { l.colour = Colour::rgba8(0xD6, 0x30, 0x31); },
         true},
        {"alpha", [](GameObject&, TextLabel& l) { l.colour.a = 0.5f; }, false},
        {"group alpha",
         [](GameObject& o, TextLabel&) {
             o.parent()->getComponent<FadeGroup>()->groupAlpha = 0.3f;
         },
         false},
        {"place",
         [](GameObject& o, TextLabel&) {
             o.getComponent<UiRect>()->setAnchoredPosition({50, 80});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both baselines are read before the change, so work done inside the change itself would
        // count too.
        const auto layouts = shaper->layouts();
        const int uploads = renderer.created + renderer.updated;
        c.change(label->object(), *label);
        drawnFrame();
        // The second frame changes nothing; it would show up as an extra upload if the first had
        // not settled the cache.
        drawnFrame();
        // Only growth is checked, because measure and rasterize each add to this count and one
        // change may call both. Uploads are exact: one texture created or updated.
        EXPECT_EQ(shaper->layouts() > layouts, c.laysOut);
        EXPECT_EQ(renderer.created + renderer.updated - uploads, c.laysOut ? 1 : 0);
    }
    // the last draw carries the label's alpha times its group's
    ASSERT_FALSE(renderer.draws.empty());
    EXPECT_FLOAT_EQ(renderer.draws.back().colour.a, 0.5f * 0.3f);
}

// A window resized or moved to a denser display: the label is rasterized again for the
// output's pixels (once), drawn in the same place, and measures the same.
TEST_F(TextLabelCache, RasterizesForThePixelScaleShownAndDrawsInTheSamePlace) {
    // Through "four" the text takes 18 of 20 glyphs, so "five" wraps; "five six seven eight" then
    // fills the second line exactly.
    label->text = "one two three four five six seven eight"; // two lines
    drawnFrame();
    ASSERT_FALSE(renderer.draws.empty());
    // Corners, texture size and text size are copied at scale 1 as the reference for both other
    // scales. A texture 100 high should become 200, then 50.
    const auto place = renderer.draws.back().corners;
    const Vec2i size = renderer.textureSize(renderer.draws.back().texture);
    const Vec2 measured = label->textSize();
    for (float scale : {2.f, 0.5f}) {
        SCOPED_TRACE(scale);
        renderer.scale = scale;
        const int rasters = shaper->rasters;
        drawnFrame();
        drawnFrame();
        EXPECT_EQ(shaper->rasters, rasters + 1) << "once for the new scale";
        const auto& d = renderer.draws.back();
        EXPECT_EQ(renderer.textureSize(d.texture),
                  (Vec2i{int(std::ceil(size.x * scale)), int(std::ceil(size.y * scale))}));
        ASSERT_EQ(d.corners.size(), place.size());
        for (std::size_t i = 0; i < place.size(); ++i) {
            EXPECT_NEAR(d.corners[i].x, place[i].x, 1);
            EXPECT_NEAR(d.corners[i].y, place[i].y, 1);
        }
        EXPECT_EQ(label->lineCount(), 2) << "the layout does not follow the window";
        EXPECT_EQ(label->textSize(), measured);
    }
}

// No frame runs here, so each getter has to notice the changed fields and lay out again by itself.
TEST_F(TextLabelCache, AnswersLinesAndSizeAtOnceAfterAChange) {
    label->text = "one two three four five six seven eight";
    // 400 wide at 40 per two glyphs: 20 glyphs a line
    EXPECT_EQ(label->lineCount(), 2);
    EXPECT_FLOAT_EQ(label->textSize().y, 2 * 40 * 1.25f);
    const auto b = label->textBounds(); // top-left in a 400 x 300 rectangle centred on its pivot
    EXPECT_FLOAT_EQ(b.min.x, -200);
    EXPECT_FLOAT_EQ(b.max.y, 150);
    // Two lines at size 40 need a height of 100, twice what the rectangle now gives. At size 20
    // all 39 glyphs fit on one line, 390 wide and 25 high, so a fitting size exists above the
    // minimum of 10.
    label->autoShrink = true;
    label->minFontSize = 10;
    label->object().getComponent<UiRect>()->size.y = 50;
    EXPECT_LT(label->shownFontSize(), 40);
    EXPECT_LE(label->textSize().y, 50);
}

// ---- the real shaper ----

struct Sample {
    const char* language;
    const char* text;
};

class TextLabelShaping : public UiTest, public ::testing::WithParamInterface<Sample> {};

TEST_P(TextLabelShaping, WrapsIntoLinesNoWiderThanTheLabel) {
    // The fixture's `shaper` pointer stays null when a real one is passed, so this test can't use
    // the fake's counters.
    start({1080, 1920}, makeTextShaper());
    load(kLabelScene);
    auto* label = find("Main/Panel/Label").getComponent<TextLabel>();
    auto* rect = label->object().getComponent<UiRect>();
    label->text = GetParam().text;
    label->language = GetParam().language;
    label->fontSize = 44;

    // The unwrapped width is the measure for the rest. Being over 400, it also shows that the
    // label's own width is ignored while wrap is off.
    label->wrap = false;
    ASSERT_EQ(label->lineCount(), 1);
    const Vec2 oneLine = label->textSize();
    ASSERT_GT(oneLine.x, 400);

    // under half the text's width a line: at least three lines, and (short words) at most four
    label->wrap = true;
    // At 0.45 of the full width, two lines hold only 0.9 of the text, which forces a third.
    rect->size.x = oneLine.x * 0.45f;
    const int lines = label->lineCount();
    EXPECT_GE(lines, 3);
    EXPECT_LE(lines, 4);
    EXPECT_LE(label->textSize().x, rect->size.x + 0.5f);
    // A lower bound on the width catches lines broken far too early, which the upper bound alone
    // would accept.
    EXPECT_GT(label->textSize().x, rect->size.x * 0.6f);
    EXPECT_NEAR(label->textSize().y, oneLine.y * float(lines), 2.f * float(lines));
}

// The Thai and Chinese samples have no spaces, so the shaper must find the break points itself.
// The language becomes the test name's suffix, so it must be unique and free of characters such as
// hyphens.
INSTANTIATE_TEST_SUITE_P(
    Languages, TextLabelShaping,
    ::testing::Values(
        Sample{"en",
               "Tap the blue button to send a message to your new friend and wait for the reply"},
        Sample{"th", "แตะปุ่มสีฟ้าเพื่อส่งข้อความถึงเพื่อนใหม่ของคุณแล้วรอคำตอบสักครู่"},
        Sample{"zh", "点击蓝色按钮给你的新朋友发送一条消息然后等待回复"}),
    [](const ::testing::TestParamInfo<Sample>& info) { return std::string(info.param.language); });

} // namespace
} // namespace pp::test
