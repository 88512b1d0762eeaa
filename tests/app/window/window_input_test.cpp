// The window's input rules without a display: the mouse as pointer and touch 0, real
// touches as touches with the first one as the pointer, SDL's doubled events taken once,
// window points through the letterbox, and the ad overlay taking presses.
#include <gtest/gtest.h>

#include "app/window_input.h"

namespace pp {
namespace {

class Router : public ::testing::Test {
protected:
    Router() : in(input, true) {
        // a 540x960 window showing the 1080x1920 screen: scale 0.5, no bars
        in.setFit(ScreenFit::compute({1080, 1920}, {540, 960}));
    }
    int pressesSoFar = 0;
    void frame() {
        input.beginFrame();
        pressesSoFar += input.pointerPressed();
    }
    const Touch* touch(int id) const {
        for (const auto& t : input.touches())
            if (t.id == id) return &t;
        return nullptr;
    }
    Input input;
    WindowInput in;
};

TEST_F(Router, TheMouseDrivesThePointerAndTouchZero) {
    in.mouseButton(true, {270, 480}, false);
    frame();
    EXPECT_TRUE(input.pointerPressed());
    EXPECT_EQ(input.pointerPosition(), (Vec2{540, 960}));
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(touch(0)->phase, TouchPhase::Began);
    in.mouseMotion({300, 480}, false);
    frame();
    EXPECT_EQ(touch(0)->phase, TouchPhase::Moved);
    EXPECT_EQ(touch(0)->delta, (Vec2{60, 0}));
    in.mouseButton(false, {300, 480}, false);
    frame();
    EXPECT_TRUE(input.pointerReleased());
    EXPECT_EQ(touch(0)->phase, TouchPhase::Ended);
}

TEST_F(Router, WithMouseTouchOffTheMouseMakesNoSwipe) {
    WindowInput mouseOnly(input, false);
    mouseOnly.setFit(in.fit());
    mouseOnly.mouseButton(true, {100, 100}, false);
    mouseOnly.mouseMotion({300, 100}, false);
    frame();
    mouseOnly.mouseButton(false, {300, 100}, false);
    frame();
    EXPECT_EQ(pressesSoFar, 1);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(Router, OneContactCountsOnceWhateverSdlCopies) {
    // a finger tap, and SDL's mouse copy of it arriving a frame later
    in.finger(FingerAction::Down, 77, {0.5f, 0.5f}, false);
    frame();
    in.finger(FingerAction::Up, 77, {0.5f, 0.5f}, false);
    in.mouseButton(true, {270, 480}, true);
    frame();
    in.mouseMotion({280, 480}, true);
    in.mouseButton(false, {280, 480}, true);
    frame();
    EXPECT_EQ(pressesSoFar, 1);
    EXPECT_EQ(input.touchCount(), 0) << "the touch ended and nothing began again";
    EXPECT_EQ(input.pointerPosition(), (Vec2{540, 960})) << "the copy does not move the pointer";

    // a mouse click, and SDL's touch copy of it (with the mouse's touch id)
    in.mouseButton(true, {100, 200}, false);
    frame();
    in.finger(FingerAction::Down, 1, {100.f / 540, 200.f / 960}, true);
    in.finger(FingerAction::Move, 1, {300.f / 540, 200.f / 960}, true);
    frame();
    EXPECT_EQ(pressesSoFar, 2);
    ASSERT_EQ(input.touchCount(), 1) << "only touch 0, from the mouse itself";
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);
}

TEST_F(Router, TheFirstFingerIsThePointerAndOthersAreTouchesOnly) {
    in.finger(FingerAction::Down, 5, {0.25f, 0.25f}, false);
    in.finger(FingerAction::Down, 9, {0.75f, 0.75f}, false);
    frame();
    EXPECT_EQ(input.touchCount(), 2);
    EXPECT_NE(touch(0), nullptr);
    EXPECT_NE(touch(1), nullptr);
    EXPECT_EQ(input.pointerPosition(), (Vec2{270, 1440}));
    in.finger(FingerAction::Move, 9, {0.8f, 0.75f}, false);
    frame();
    EXPECT_EQ(input.pointerPosition(), (Vec2{270, 1440}))
        << "the second finger does not move the pointer";
    in.finger(FingerAction::Up, 5, {0.25f, 0.25f}, false);
    frame();
    EXPECT_TRUE(input.pointerReleased());
    in.finger(FingerAction::Move, 9, {0.9f, 0.75f}, false);
    in.finger(FingerAction::Down, 3, {0.1f, 0.1f}, false);
    frame();
    EXPECT_FALSE(input.pointerHeld())
        << "a finger that joins while another is down is not the pointer";
    EXPECT_NE(touch(0), nullptr) << "the freed touch id is used again";
    EXPECT_EQ(pressesSoFar, 1);
}

TEST_F(Router, WindowPointsGoThroughTheBars) {
    // a square window: the screen is 562.5 wide with bars of 218.75 at the sides
    in.setFit(ScreenFit::compute({1080, 1920}, {1000, 1000}));
    in.mouseButton(true, {218.75f, 1000}, false);
    frame();
    EXPECT_NEAR(input.pointerPosition().x, 0, 1e-3);
    EXPECT_NEAR(input.pointerPosition().y, 0, 1e-3);
    in.finger(FingerAction::Down, 1, {0.5f, 0}, false);
    frame();
    const Touch* t = touch(1);
    ASSERT_NE(t, nullptr) << "touch 0 is the mouse's while its button is down";
    EXPECT_NEAR(t->position.x, 540, 1e-3);
    EXPECT_NEAR(t->position.y, 1920, 1e-3);
}

TEST_F(Router, AnOverlayTakesThePressAndItsRelease) {
    bool covering = true;
    in.overlayPress = [&](Vec2) { return covering; };
    in.mouseButton(true, {10, 10}, false);
    in.mouseMotion({20, 10}, false);
    frame();
    covering = false;
    in.mouseButton(false, {20, 10}, false);
    frame();
    in.finger(FingerAction::Down, 4, {0.5f, 0.5f}, false);
    frame();
    EXPECT_EQ(pressesSoFar, 1) << "only the finger after the overlay closed";
    EXPECT_FALSE(input.pointerReleased());
}

TEST_F(Router, LosingFocusReleasesWhatIsHeld) {
    in.mouseButton(true, {10, 10}, false);
    in.finger(FingerAction::Down, 2, {0.5f, 0.5f}, false);
    frame();
    in.releaseAll();
    frame();
    EXPECT_TRUE(input.pointerReleased());
    for (const auto& t : input.touches())
        EXPECT_EQ(t.phase, TouchPhase::Canceled);
    in.mouseButton(false, {10, 10}, false); // the button's release after focus came back
    frame();
    EXPECT_FALSE(input.pointerReleased());
}

} // namespace
} // namespace pp
