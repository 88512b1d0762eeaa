// Rotations, gradients, input phases and the game's chance.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/input/input.h"
#include "platform/math/gradient.h"
#include "platform/math/vec.h"
#include "platform/random/random.h"

namespace pp {
namespace {

TEST(Quat, EulerRoundTripsAndRotatesVectors) {
    // The angles come back in [0, 360), so the inputs stay in that range; -90 would return as 270
    // and fail the comparison.
    for (Vec3 e :
         {Vec3{0, 0, 90}, Vec3{30, 0, 0}, Vec3{0, 45, 0}, Vec3{10, 20, 30}, Vec3{0, 0, 270}}) {
        Vec3 back = Quat::fromEulerDegrees(e).eulerDegrees();
        EXPECT_NEAR(back.x, e.x, 1e-3);
        EXPECT_NEAR(back.y, e.y, 1e-3);
        EXPECT_NEAR(back.z, e.z, 1e-3);
    }
    // A positive turn about z is counter-clockwise, taking the x axis onto the y axis.
    Vec3 r = Quat::fromZDegrees(90).rotate({1, 0, 0});
    EXPECT_NEAR(r.x, 0, 1e-6);
    EXPECT_NEAR(r.y, 1, 1e-6);
    EXPECT_NEAR(Quat::fromZDegrees(-90).zDegrees(), 270, 1e-3) << "angles read in [0, 360)";
}

TEST(Gradient, BlendsKeysAndHoldsBeyondThem) {
    Gradient g;
    // Colour and alpha have separate key lists with their own positions. At 0.5 the colour is (0.5
    // - 0.25) / (0.75 - 0.25) = half way from red to blue, while alpha is half way between its
    // keys at 0 and 1.
    g.colourKeys = {{0.25f, {1, 0, 0, 1}}, {0.75f, {0, 0, 1, 1}}};
    g.alphaKeys = {{0, 0}, {1, 1}};
    // Before the first colour key its value is held exactly, hence no tolerance; the same goes for
    // blue after the last key.
    EXPECT_EQ(g.evaluate(0).r, 1);
    EXPECT_NEAR(g.evaluate(0.5f).r, 0.5f, 1e-6);
    EXPECT_NEAR(g.evaluate(0.5f).a, 0.5f, 1e-6);
    EXPECT_EQ(g.evaluate(1).b, 1);
    // A gradient without keys is opaque white.
    EXPECT_EQ(Gradient{}.evaluate(0.3f), (Colour{1, 1, 1, 1}));
}

TEST(Random, IntegerRangesAreHalfOpen) {
    Random r(42);
    // Collecting the draws proves that each of 3, 4, 5 and 6 turns up, which the bounds checks
    // alone would not show.
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
    EXPECT_EQ(r.range(5, 5), 5) << "low = high gives low";
    // A high end below the low one is not an error: the low end is returned.
    EXPECT_EQ(r.range(5, 2), 5);
    // The width of this range, 2^32 - 1, does not fit in an int, so computing high - low in int
    // would overflow.
    int wide = r.range(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
}

TEST(Random, RealRangesHonourTheirEnds) {
    Random r(7);
    // Each starts at the opposite end of the range, so the draws have to pull them apart to meet
    // the checks after the loop.
    float lo = 1, hi = 0;
    for (int i = 0; i < 5000; ++i) {
        float v = r.range(0.f, 1.f, Interval::HalfOpen);
        ASSERT_GE(v, 0.f);
        ASSERT_LT(v, 1.f);
        // Without an Interval argument the high end may itself be drawn, hence ASSERT_LE below.
        float c = r.range(-2.f, 2.f);
        ASSERT_GE(c, -2.f);
        ASSERT_LE(c, 2.f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
    EXPECT_EQ(r.range(3.f, 3.f), 3.f);
    // The high end is the smallest float above 0, so 0 is the only value left to return; any
    // rounding up would land on the excluded end.
    EXPECT_LT(r.range(0.f, std::nextafter(0.f, 1.f), Interval::HalfOpen), std::nextafter(0.f, 1.f));
}

TEST(Random, SameSeedSameDraws) {
    Random a(9), b(9), c(10);
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        // Each generator must draw once per pass with the same bounds, or the sequences fall out
        // of step and the comparison means nothing.
        int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        // Single draws from different seeds may coincide, so one difference in the 50 passes is
        // enough.
        differs |= x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(Input, PointerAndTouchPhasesFollowTheQueue) {
    Input in;
    // Queued events become visible only at beginFrame(), which also ages the earlier state.
    // Pointer and touch are queued separately here and checked as separate streams.
    in.queuePointer(PointerAction::Down, {10, 20});
    in.queueTouch(0, TouchPhase::Began, {10, 20});
    in.beginFrame();
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_TRUE(in.pointerHeld());
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Began);

    in.beginFrame(); // nothing new: held, and the touch is stationary
    EXPECT_FALSE(in.pointerPressed());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Stationary);

    in.queueTouch(0, TouchPhase::Moved, {30, 20});
    in.queuePointer(PointerAction::Up, {30, 20});
    in.beginFrame();
    EXPECT_TRUE(in.pointerReleased());
    // The delta is the travel since the previous frame: x from 10 to 30, y unchanged.
    EXPECT_EQ(in.touches()[0].delta, Vec2(20, 0));
    in.queueTouch(0, TouchPhase::Ended, {30, 20});
    in.beginFrame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 0) << "an ended touch is reported for one frame";

    in.queueKey(Key::Left, true);
    in.beginFrame();
    // keyPressed() marks the change and lasts one frame; keyHeld() goes on until the release.
    EXPECT_TRUE(in.keyPressed(Key::Left));
    in.beginFrame();
    EXPECT_TRUE(in.keyHeld(Key::Left));
    EXPECT_FALSE(in.keyPressed(Key::Left));

    // a press and its release within one frame (a quick tap, a phone's back button) is a press
    in.queueKey(Key::Escape, true);
    in.queueKey(Key::Escape, false);
    // Both events fall in one frame, so the press and release marks are both set although the key
    // ends up not held. Reading only the final state would lose the tap.
    in.beginFrame();
    EXPECT_TRUE(in.keyPressed(Key::Escape));
    EXPECT_TRUE(in.keyReleased(Key::Escape));
    EXPECT_FALSE(in.keyHeld(Key::Escape));
    in.beginFrame();
    EXPECT_FALSE(in.keyPressed(Key::Escape));
    EXPECT_FALSE(in.keyReleased(Key::Escape));
}

} // namespace
} // namespace pp
