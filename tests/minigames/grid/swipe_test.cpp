// Swipe recognition: thresholds, diagonals, repeated reports along one drag, the upward-only
// form, release-only detection, the swiping gate, and that a mouse alone reports nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/grid/swipe.h"
#include "platform/scene/field_traits.h"

namespace pp {
namespace {

struct User : SwipeFields {
    std::vector<std::string> reports;
    void OnSwipeUp() { reports.push_back("up"); }
    void OnSwipeDown() { reports.push_back("down"); }
    void OnSwipeLeft() { reports.push_back("left"); }
    void OnSwipeRight() { reports.push_back("right"); }
};
struct GatedUser : User {
    bool swiping = true;
};

using Path = std::vector<Vec2>; // press at the first point, moves, lift at the last

template <class U> std::vector<std::string> drag(U& u, const Path& path, SwipeForm form) {
    Input in;
    for (std::size_t i = 0; i < path.size(); ++i) {
        TouchPhase ph = i == 0                 ? TouchPhase::Began
                        : i + 1 == path.size() ? TouchPhase::Ended
                                               : TouchPhase::Moved;
        in.queueTouch(0, ph, path[i]);
        in.beginFrame();
        readSwipeTouches(u, in, form);
    }
    return u.reports;
}

struct Case {
    const char* name;
    Path path;
    SwipeForm form;
    bool releaseOnly;
    std::vector<std::string> expected;
};

class Swipes : public ::testing::TestWithParam<Case> {};

TEST_P(Swipes, ReportAsTheRulesSay) {
    const Case& c = GetParam();
    User u;
    u.detectSwipeOnlyAfterRelease = c.releaseOnly;
    EXPECT_EQ(drag(u, c.path, c.form), c.expected);
}

using F = SwipeForm;
INSTANTIATE_TEST_SUITE_P(
    All, Swipes,
    ::testing::Values(
        Case{"exactly_threshold", {{0, 0}, {0, 20}, {0, 20}}, F::FourWay, false, {}},
        Case{"one_more", {{0, 0}, {0, 21}, {0, 21}}, F::FourWay, false, {"up"}},
        Case{"down", {{0, 0}, {0, -30}, {0, -30}}, F::FourWay, false, {"down"}},
        Case{"left", {{0, 0}, {-30, 5}, {-30, 5}}, F::FourWay, false, {"left"}},
        Case{"diagonal", {{0, 0}, {50, 50}, {200, 200}, {200, 200}}, F::FourWay, false, {}},
        Case{"three_thresholds",
             {{0, 0}, {21, 0}, {42, 0}, {63, 0}, {63, 0}},
             F::FourWay,
             false,
             {"right", "right", "right"}},
        Case{"right_then_up",
             {{0, 0}, {30, 0}, {30, 30}, {30, 30}},
             F::FourWay,
             false,
             {"right", "up"}},
        Case{"upward_only_ignores_others",
             {{0, 0}, {0, -50}, {50, -50}, {-50, -50}, {-50, -50}},
             F::UpwardOnly,
             false,
             {}},
        Case{"upward_only_repeats_from_press",
             {{0, 0}, {0, 30}, {0, 60}, {0, 60}},
             F::UpwardOnly,
             false,
             {"up", "up", "up"}},
        Case{"release_only_compares_lift_with_press",
             {{0, 0}, {0, 100}, {0, 10}},
             F::FourWay,
             true,
             {}},
        Case{
            "release_only_reports_at_lift", {{0, 0}, {0, 100}, {0, 60}}, F::FourWay, true, {"up"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Swipe, AnEndedTouchClosesTheGate) {
    GatedUser u;
    drag(u, {{0, 0}, {0, 5}}, SwipeForm::FourWay);
    EXPECT_FALSE(u.swiping);
}

TEST(Swipe, ASecondFingerResetsTheSharedReference) {
    User u;
    Input in;
    in.queueTouch(0, TouchPhase::Began, {0, 0});
    in.beginFrame();
    readSwipeTouches(u, in, SwipeForm::FourWay);
    in.queueTouch(1, TouchPhase::Began, {500, 500});
    in.queueTouch(0, TouchPhase::Moved, {0, 15});
    in.beginFrame();
    readSwipeTouches(u, in, SwipeForm::FourWay);
    EXPECT_EQ(u.fingerUp, Vec2(500, 500)) << "touch 0 moved first, then touch 1 began";
}

TEST(Swipe, AMouseAloneReportsNothing) {
    User u;
    Input in;
    in.queuePointer(PointerAction::Down, {0, 0});
    in.beginFrame();
    readSwipeTouches(u, in, SwipeForm::FourWay);
    in.queuePointer(PointerAction::Move, {0, 300});
    in.beginFrame();
    readSwipeTouches(u, in, SwipeForm::FourWay);
    EXPECT_TRUE(u.reports.empty());
}

} // namespace
} // namespace pp
