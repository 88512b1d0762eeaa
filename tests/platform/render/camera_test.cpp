// Screen and world: the letterbox fit of the logical screen in windows of two shapes, the
// camera's conversions both ways, viewport corners at the near plane, rays, and the
// table view of the 3D levels.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/screen_fit.h"
#include "render_fixture.h"

namespace pp::test {
namespace {

void expectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}
void expectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(ScreenFit, WindowPointsMapToTheSameScreenPixelsAtEveryWindowSize) {
    // window point (y down) -> screen pixel (y up), for a portrait window that fits exactly,
    // a square one with bars at the sides, and a wide high-DPI drawable
    struct Case {
        Vec2 window;
        Vec2 windowPoint;
        Vec2 screen;
    } cases[] = {
        {{540, 960}, {0, 960}, {0, 0}},          // bottom-left corner
        {{540, 960}, {270, 480}, {540, 960}},    // centre
        {{540, 960}, {540, 0}, {1080, 1920}},    // top-right corner
        {{1000, 1000}, {218.75f, 1000}, {0, 0}}, // bars of 218.75 at both sides
        {{1000, 1000}, {500, 500}, {540, 960}},  {{1000, 1000}, {781.25f, 0}, {1080, 1920}},
        {{2160, 1920}, {540, 1920}, {0, 0}}, // scale 1, bars of 540
    };
    for (const auto& c : cases) {
        ScreenFit f = ScreenFit::compute({1080, 1920}, c.window);
        expectNear(f.windowToScreen(c.windowPoint), c.screen);
        expectNear(f.screenToWindow(c.screen), c.windowPoint);
    }
    ScreenFit bars = ScreenFit::compute({1080, 1920}, {1000, 1000});
    EXPECT_FALSE(bars.onScreen({100, 500}));
    EXPECT_TRUE(bars.onScreen({500, 500}));
    EXPECT_EQ(ScreenFit::compute({1080, 1920}, {0, 0}).scale, 0);
}

TEST(ScreenFit, InputInWindowPointsAndDrawingInDrawablePixelsAgreeAtAnyDensity) {
    // SDL gives input in window points and the renderer draws in drawable pixels: a point
    // and the pixel under it (density times the point) name the same screen pixel
    for (Vec2 window : {Vec2{540, 960}, Vec2{800, 900}, Vec2{1000, 700}})
        for (float density : {1.f, 1.5f, 2.f, 3.f}) {
            SCOPED_TRACE(testing::Message() << window.x << "x" << window.y << " @" << density);
            ScreenFit points = ScreenFit::compute({1080, 1920}, window);
            ScreenFit pixels = ScreenFit::compute({1080, 1920}, window * density);
            for (Vec2 p : {Vec2{0, 0}, window / 2, Vec2{window.x * 0.3f, window.y * 0.9f}}) {
                expectNear(points.windowToScreen(p), pixels.windowToScreen(p * density));
                EXPECT_EQ(points.onScreen(p), pixels.onScreen(p * density));
            }
        }
}

TEST(OrthoView, ConvertsBothWaysAndRaysStartOnTheNearPlane) {
    OrthoView v;
    v.position = {2, 1, -10};
    v.size = 5;
    v.screen = {1080, 1920};
    // 1920 px show 10 units: 192 px per unit; the camera's position is the screen's centre
    EXPECT_FLOAT_EQ(v.pixelsPerUnit(), 192);
    expectNear(v.worldToScreen({2, 1, 0}), {540, 960, 10});
    expectNear(v.worldToScreen({3, 0, 0}), {540 + 192, 960 - 192, 10});
    expectNear(v.screenToWorld({0, 0, 10}), {2 - 540.f / 192, 1 - 5, 0});
    expectNear(v.viewportToWorld({1, 1, v.nearClip}), {2 + 540.f / 192, 6, -10 + v.nearClip});
    expectNear(v.worldToViewport({2, 6, 0}), {0.5f, 1, 10});
    ScreenRay ray = v.screenPointToRay({540, 960});
    expectNear(ray.origin, {2, 1, -10 + v.nearClip});
    expectNear(ray.direction, {0, 0, 1});
}

TEST(OrthoView, ATableViewLooksDownWithWorldZUpTheScreen) {
    OrthoView v;
    v.position = {0, 10, 0};
    v.rotation = Quat::fromEulerDegrees({90, 0, 0});
    v.screen = {1080, 1920};
    expectNear(v.forward(), {0, -1, 0});
    Vec3 s = v.worldToScreen({1, 0, 2});
    expectNear(s, {540 + 192, 960 + 2 * 192, 10});
    expectNear(v.screenToWorld(s), {1, 0, 2});
    // a ray through any point goes straight down onto the table
    ScreenRay r = v.screenPointToRay({100, 300});
    Vec3 hit = r.at((r.origin.y - 0) / -r.direction.y);
    expectNear(v.worldToScreen(hit).xy(), {100, 300});
}

TEST(Camera, WindowClickToWorldAtTwoWindowSizesAndTwoPhoneScreens) {
    // the same world point under the same click, whatever the window and phone screen
    for (Vec2i screen : {Vec2i{1080, 1920}, Vec2i{1080, 2340}}) {
        RenderWorld w;
        w.start(screen);
        w.load(std::string(R"({"objects": [)") + kCamera + "]}");
        Camera* cam = w.render->mainCamera();
        ASSERT_NE(cam, nullptr);
        for (Vec2 window : {Vec2{540, 960}, Vec2{900, 700}}) {
            ScreenFit fit = ScreenFit::compute(screen, window);
            Vec2 click = fit.screenToWindow(cam->worldToScreen({1.5f, -2, 0}).xy());
            Vec3 world = cam->screenToWorld(fit.windowToScreen(click), 10);
            expectNear(world, {1.5f, -2, 0});
        }
        // the visible height is 10 units whatever the phone; the width follows its aspect
        expectNear(cam->viewportToWorld({1, 1, 10}).xy(), {5.f * screen.x / screen.y, 5});
    }
}

} // namespace
} // namespace pp::test
