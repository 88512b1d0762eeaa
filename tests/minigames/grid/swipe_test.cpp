// Swipe recognition: thresholds, diagonals, repeated reports along one drag, the upward-only
// form, release-only detection, the swiping gate, the user's gate, two fingers, and that a
// mouse alone reports nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "minigames/grid/swipe.h"
#include "platform/scene/field_traits.h"

namespace pp {
namespace {

// Logs each callback in order, so a test can compare both the directions and how many times they
// were reported.
struct User : SwipeFields {
    std::vector<std::string> reports;
    void OnSwipeUp() { reports.push_back("up"); }
    void OnSwipeDown() { reports.push_back("down"); }
    void OnSwipeLeft() { reports.push_back("left"); }
    void OnSwipeRight() { reports.push_back("right"); }
};
// Adds a flag that starts true, so a test can see it go false.
struct GatedUser : User {
    bool swiping = true;
};

using Path = std::vector<Vec2>; // press at the first point, moves, lift at the last

// Plays the path as finger 0, one event per frame, on a fresh Input. A path needs at least two
// points: a single one would be a press with no lift. The result is all that u has logged,
// including earlier drags on the same u.
template <class U> std::vector<std::string> drag(U& u, const Path& path, SwipeForm form) {
    Input in;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // The first point is tested first, so three points give Began, Moved, Ended.
        TouchPhase ph = i == 0                 ? TouchPhase::Began
                        : i + 1 == path.size() ? TouchPhase::Ended
                                               : TouchPhase::Moved;
        // The event is queued before beginFrame so that it belongs to the frame that
        // readSwipeTouches then reads.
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

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Failures then show the row's name instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Swipes : public ::testing::TestWithParam<Case> {};

// The threshold is strict: 20 units report nothing and 21 report once. An exact diagonal such as
// (50, 50) has no larger axis and reports nothing, however long it is.
TEST_P(Swipes, ReportAsTheRulesSay) {
    const Case& c = GetParam();
    User u;
    u.detectSwipeOnlyAfterRelease = c.releaseOnly;
    EXPECT_EQ(drag(u, c.path, c.form), c.expected);
}

using F = SwipeForm;
// Many rows repeat the last point so that the lift adds no movement. In the four-way form a report
// moves the reference: 21, 42 and 63 give three reports, and the lift, 0 from the last, gives
// none. In the upward form the reference stays at the press, so 30, 60 and the lift at 60 each
// report. With release only, a drag to 100 that lifts at 10 reports nothing, since 10 is under the
// threshold.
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
    // Five units are under the threshold, so it is the lift that closes the gate and not a
    // recognised swipe.
    drag(u, {{0, 0}, {0, 5}}, SwipeForm::FourWay);
    EXPECT_FALSE(u.swiping);
}

// Two fingers: each frame is a list of touch events; the press of the latest finger owns
// the reference, and the other finger's moves and lift are not measured against it.
struct Event {
    int id;
    TouchPhase phase;
    Vec2 at;
};
struct FingersCase {
    const char* name;
    // The outer list is frames; the inner one holds the events that arrive together in that frame,
    // in order.
    std::vector<std::vector<Event>> frames;
    std::vector<std::string> expected;
};

void PrintTo(const FingersCase& c, std::ostream* os) {
    *os << c.name;
}

class TwoFingers : public ::testing::TestWithParam<FingersCase> {};

TEST_P(TwoFingers, OnlyTheFingerThatPressedLastIsMeasured) {
    User u;
    Input in;
    for (const auto& frame : GetParam().frames) {
        // All of a frame's events are queued before the single beginFrame, so a press and another
        // finger's move reach the reader together.
        for (const Event& e : frame)
            in.queueTouch(e.id, e.phase, e.at);
        in.beginFrame();
        readSwipeTouches(u, in, SwipeForm::FourWay);
    }
    EXPECT_EQ(u.reports, GetParam().expected);
}

using P = TouchPhase;
// In the first row finger 0 at (1, 0) is hundreds of units from finger 1's press at (500, 500), so
// the empty list shows that it is not measured from there. In the fourth, finger 1 presses in the
// frame where finger 0 moves, and its next move, 30 below its own press, gives "down". In the
// last, id 0 is used again and counts from its new press: 100 to 130 is "up".
INSTANTIATE_TEST_SUITE_P(
    All, TwoFingers,
    ::testing::Values(
        FingersCase{"first_finger_nudged_after_second_press",
                    {{{0, P::Began, {0, 0}}}, {{1, P::Began, {500, 500}}}, {{0, P::Moved, {1, 0}}}},
                    {}},
        FingersCase{"first_finger_lifted_far_away",
                    {{{0, P::Began, {0, 0}}},
                     {{1, P::Began, {500, 500}}},
                     {{0, P::Moved, {0, 300}}},
                     {{0, P::Ended, {0, 300}}}},
                    {}},
        FingersCase{"second_finger_swipes_from_its_own_press",
                    {{{0, P::Began, {0, 0}}},
                     {{1, P::Began, {500, 500}}},
                     {{0, P::Moved, {1, 0}}, {1, P::Moved, {530, 500}}}},
                    {"right"}},
        FingersCase{"press_in_the_same_frame_as_a_move_resets_to_the_new_finger",
                    {{{0, P::Began, {0, 0}}},
                     {{1, P::Began, {500, 500}}, {0, P::Moved, {0, 15}}},
                     {{1, P::Moved, {500, 470}}}},
                    {"down"}},
        FingersCase{"after_the_owner_lifts_a_fresh_press_takes_over",
                    {{{0, P::Began, {0, 0}}},
                     {{0, P::Ended, {0, 5}}},
                     {{0, P::Began, {100, 100}}},
                     {{0, P::Moved, {100, 130}}}},
                    {"up"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The user's gate closed (the board's tiles still sliding): touches are still read, so a
// swipe begun then is measured from its own press once the gate opens; nothing is
// reported while it is closed. Each frame: one event of touch 0 and whether the gate is open.
struct GateFrame {
    TouchPhase phase;
    Vec2 at;
    bool open;
};
struct GateCase {
    const char* name;
    std::vector<GateFrame> frames;
    std::vector<std::string> expected;
};

void PrintTo(const GateCase& c, std::ostream* os) {
    *os << c.name;
}

class Gate : public ::testing::TestWithParam<GateCase> {};

// The other tests leave out the last argument and still get reports, so its default is an open
// gate.
TEST_P(Gate, DecidesOnlyWhetherARecognisedSwipeActs) {
    User u;
    Input in;
    for (const GateFrame& f : GetParam().frames) {
        in.queueTouch(0, f.phase, f.at);
        in.beginFrame();
        readSwipeTouches(u, in, SwipeForm::FourWay, f.open);
    }
    EXPECT_EQ(u.reports, GetParam().expected);
}

// In the first row the second swipe lifts 60 above its press at (600, 0), giving "up"; measured
// from the first swipe's end at (300, 500) it would be 300 right and 440 down. In the second row
// the closed move to -15 must not shift the reference: from the press, -30 passes the threshold,
// but from -15 it would be only 15 away.
INSTANTIATE_TEST_SUITE_P(
    All, Gate,
    ::testing::Values(
        // the first swipe ends far to the right; the second, pressed while closed, goes up
        GateCase{"press_while_closed_measures_the_lift_from_it",
                 {{P::Began, {0, 500}, true},
                  {P::Moved, {300, 500}, true},
                  {P::Ended, {300, 500}, false},
                  {P::Began, {600, 0}, false},
                  {P::Moved, {600, 60}, false},
                  {P::Ended, {600, 60}, true}},
                 {"right", "up"}},
        GateCase{"a_move_after_the_gate_opens_reports_from_the_press",
                 {{P::Began, {0, 0}, false},
                  {P::Moved, {-15, 0}, false},
                  {P::Moved, {-30, 0}, true},
                  {P::Ended, {-30, 0}, true}},
                 {"left"}},
        GateCase{
            "a_swipe_wholly_while_closed_is_not_queued",
            {{P::Began, {0, 0}, false}, {P::Moved, {0, -60}, false}, {P::Ended, {0, -60}, false}},
            {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Swipe, AMouseAloneReportsNothing) {
    User u;
    Input in;
    in.queuePointer(PointerAction::Down, {0, 0});
    in.beginFrame();
    readSwipeTouches(u, in, SwipeForm::FourWay);
    // As a touch, a move of 300 upward would be reported, so the empty log comes from the kind of
    // input and not from the distance.
    in.queuePointer(PointerAction::Move, {0, 300});
    in.beginFrame();
    readSwipeTouches(u, in, SwipeForm::FourWay);
    EXPECT_TRUE(u.reports.empty());
}

} // namespace
} // namespace pp
