// Where interface objects land on screens of other sizes, what the painter draws, and a
// tween on an interface alpha.
#include <string>

#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/fade_group.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "ui_fixture.h"

namespace pp::test {
namespace {

// Three elements: one anchored to the upper right corner, one stretched over the bottom
// strip, and a panel (a transparency group) holding an image.
const char* kScene = R"([{"name": "Main", "components": [{"type": "UiCanvas"}], "children": [
    {"name": "Corner", "components": [{"type": "UiRect", "anchorFrom": [1, 1], "anchorTo": [1, 1],
        "pivot": [1, 1], "anchoredPosition": [-40, -80], "size": [200, 100]}]},
    {"name": "Strip", "components": [{"type": "UiRect", "anchorFrom": [0, 0], "anchorTo": [1, 0],
        "pivot": [0.5, 0], "size": [-100, 220]}]},
    {"name": "Panel", "components": [{"type": "UiRect", "size": [500, 500]}, {"type": "FadeGroup"}],
     "children": [{"name": "Image", "components": [{"type": "UiRect", "size": [100, 100]},
        {"type": "UiImage", "colour": [1, 1, 1, 0.8]}, {"type": "Button"}]}]}]}])";

struct Screen {
    Vec2i size;
};

class InterfacePlacement : public UiTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(InterfacePlacement, AnchorsFollowTheScreenInCanvasUnits) {
    const Vec2i screen = GetParam().size;
    start(screen);
    load(kScene);
    frames(1);
    const float s = find("Main").getComponent<UiCanvas>()->scaleFactor();
    EXPECT_FLOAT_EQ(s, canvasScaleFor(screen, {1080, 1920}, 0.5f));

    // world positions are screen pixels; offsets from the anchors scale with the canvas
    const Vec3 corner = find("Main/Corner").position();
    EXPECT_NEAR(corner.x, screen.x - 40 * s, 1e-3);
    EXPECT_NEAR(corner.y, screen.y - 80 * s, 1e-3);
    auto* strip = find("Main/Strip").getComponent<UiRect>();
    const auto c = strip->screenCorners();
    EXPECT_NEAR(c[0].x, 50 * s, 1e-3);
    EXPECT_NEAR(c[2].x, screen.x - 50 * s, 1e-3);
    EXPECT_NEAR(c[2].y, 220 * s, 1e-3);

    // a move through the transform (a dragged card) shows in the anchored position
    find("Main/Corner").setPosition({screen.x / 2.f, screen.y / 2.f, 0});
    frames(1);
    EXPECT_NEAR(find("Main/Corner").position().x, screen.x / 2.f, 1e-3);
    const Vec2 anchored = find("Main/Corner").getComponent<UiRect>()->anchoredPosition();
    EXPECT_NEAR(anchored.x, -screen.x / 2.f / s, 1e-3);
    EXPECT_NEAR(anchored.y, -screen.y / 2.f / s, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Phones, InterfacePlacement,
                         ::testing::Values(Screen{{1080, 1920}}, Screen{{1080, 2340}},
                                           Screen{{1536, 2048}}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.size.x) + "x" +
                                    std::to_string(info.param.size.y);
                         });

class InterfacePainting : public UiTest {
protected:
    void SetUp() override {
        start();
        load(kScene);
        frames(1);
    }
    // the colour the image was last drawn with (alpha 0: not drawn)
    Colour imageColour() {
        renderer.draws.clear();
        ui().draw(renderer);
        return renderer.draws.empty() ? Colour{0, 0, 0, 0} : renderer.draws.back().colour;
    }
    RecordingRenderer renderer;
};

TEST_F(InterfacePainting, ATweenFadesAnInterfaceGroup) {
    GameObject& panel = find("Main/Panel");
    engine().tweens().alpha(panel, 0.f, 1.f).ease(Ease::Linear);
    t.frames(2, 0.25f); // made between frames, it advances from the next one
    EXPECT_FLOAT_EQ(panel.getComponent<FadeGroup>()->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(imageColour().a, 0.8f * 0.5f);
    t.frames(2, 0.25f);
    EXPECT_FLOAT_EQ(panel.getComponent<FadeGroup>()->alpha(), 0.f);
    EXPECT_FLOAT_EQ(imageColour().a, 0.f); // nothing drawn

    // on the image's own object the tween reaches its tint
    panel.getComponent<FadeGroup>()->setAlpha(1);
    engine().tweens().alpha(find("Main/Panel/Image"), 0.2f, 0.25f);
    t.frames(2, 0.25f);
    EXPECT_FLOAT_EQ(imageColour().a, 0.2f);
}

TEST_F(InterfacePainting, ImagesFillTheirRectangleAndShowThePressedLook) {
    auto* button = find("Main/Panel/Image").getComponent<Button>();
    Colour c = imageColour();
    EXPECT_EQ(c, (Colour{1, 1, 1, 0.8f}));
    ASSERT_EQ(renderer.draws.back().corners.size(), 4u);
    EXPECT_EQ(renderer.draws.back().corners[0], Vec2(490, 910));
    EXPECT_EQ(renderer.draws.back().corners[2], Vec2(590, 1010));

    button->setPressed(true);
    c = imageColour();
    EXPECT_FLOAT_EQ(c.r, button->pressedLook.r);
    button->setPressed(false);
    button->interactable = false;
    c = imageColour();
    EXPECT_FLOAT_EQ(c.a, 0.8f * button->disabledLook.a);
}

} // namespace
} // namespace pp::test
