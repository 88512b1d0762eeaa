// What tweens do to values: start values, curves, loops, delays, punches, time scale and
// the properties they reach.
#include <functional>
#include <string>
#include <vector>

#include "tween_fixture.h"

namespace pp::test {
namespace {

using TweenValues = TweenTest;

// With no from(), the start is the value the object has when the tween starts; with from(), it is
// the given one. Both objects begin at scale 2, so only the start rule can make their results
// differ.
TEST_F(TweenValues, StartsFromTheCurrentValueOrFromTheGivenOne) {
    GameObject& current = make("current");
    GameObject& given = make("given");
    current.setLocalScale({2, 2, 2});
    given.setLocalScale({2, 2, 2});
    tweens().scale(current, {4, 4, 4}, 1.f).ease(Ease::Linear);
    tweens().scale(given, {4, 4, 4}, 1.f).ease(Ease::Linear).from({0, 0, 0});
    // from() sets the start at once, so the frame before the first step shows it
    EXPECT_EQ(given.localScale(), Vec3(0, 0, 0));
    EXPECT_EQ(current.localScale(), Vec3(2, 2, 2));

    frames(1);
    // A default frame is a quarter of a second. One of them takes the first from 2 to 2 + (4 - 2)
    // * 0.25 = 2.5 and the second from 0 to 4 * 0.25 = 1.
    EXPECT_FLOAT_EQ(current.localScale().x, 2.5f);
    EXPECT_FLOAT_EQ(given.localScale().x, 1.f);
    frames(3);
    // The comparison is strict because a finished tween has to leave the end value itself, not a
    // sum of steps with rounding in it.
    EXPECT_EQ(current.localScale(), Vec3(4, 4, 4)); // exactly, not nearly
    EXPECT_EQ(given.localScale(), Vec3(4, 4, 4));
    // Finished tweens leave the set by themselves, in the same frame in which they reach their
    // end.
    EXPECT_EQ(tweens().size(), 0u);
}

// Halfway through, the curves are far enough apart to tell: linear would give 0.5, quadratic out
// gives 1 - 0.5 * 0.5 = 0.75, and cubic in gives 0.5 * 0.5 * 0.5 = 0.125.
TEST_F(TweenValues, UsesTheDefaultCurveUnlessGivenOne) {
    GameObject& plain = make("plain");
    GameObject& eased = make("eased");
    tweens().localPosition(plain, {1, 0, 0}, 1.f);
    tweens().localPosition(eased, {1, 0, 0}, 1.f).ease(Ease::InCubic);
    frames(2);
    // The first check follows kDefaultEase wherever it points. The second pins the default itself,
    // so changing the constant fails here on purpose.
    EXPECT_FLOAT_EQ(plain.localPosition().x, evaluateEase(kDefaultEase, 0.5f));
    EXPECT_FLOAT_EQ(plain.localPosition().x, 0.75f); // the default is quadratic out
    EXPECT_FLOAT_EQ(eased.localPosition().x, 0.125f);
}

TEST_F(TweenValues, ReadsTheStartValueWhenItsDelayIsOver) {
    GameObject& o = make();
    o.setLocalScale({1, 1, 1});
    // The delay lasts exactly two default frames. The second one uses it up with no time left
    // over, so the tween starts there but has not moved yet.
    tweens().scale(o, {5, 5, 5}, 1.f).ease(Ease::Linear).delay(0.5f);
    frames(1);
    EXPECT_EQ(o.localScale(), Vec3(1, 1, 1)); // waiting
    o.setLocalScale({3, 3, 3});               // changed during the delay
    frames(1);
    EXPECT_EQ(o.localScale(), Vec3(3, 3, 3)); // started now, from 3
    frames(1);
    // A quarter of the way from 3 to 5 is 3.5. A start value read when the tween was made would
    // give 1 + 4 * 0.25 = 2 instead.
    EXPECT_FLOAT_EQ(o.localScale().x, 3.5f);
}

TEST_F(TweenValues, CarriesTheTimeLeftAfterTheDelayIntoTheTween) {
    GameObject& o = make();
    // The delay is half a frame long, so it ends inside the first frame. If the rest of that frame
    // were dropped, x would still be 0 after it.
    tweens().localPosition(o, {1, 0, 0}, 1.f).ease(Ease::Linear).delay(0.125f);
    frames(1); // 0.125 of delay, 0.125 of tween
    EXPECT_FLOAT_EQ(o.localPosition().x, 0.125f);
}

// Loops: a linear 0 -> 1 float over one second, read after each half-second frame.
struct LoopCase {
    std::string name;
    LoopType type;
    int count;
    // At an inner boundary, a restarting loop already reads as the start of the next pass, while
    // the last pass rests on its end. Two restarts therefore read 0.5, 0, 0.5, 1 and not 0.5, 1,
    // 0.5, 1.
    std::vector<float> values; // after each frame; the tween has ended after the last one
    bool completes;
};
// GoogleTest finds this overload by the argument's type and uses it to print the parameter, so a
// failure shows the case's name instead of raw bytes.
void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << c.name;
}

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

// Plays one row of the table. The count is the number of passes in all, not of repeats after the
// first, and a negative one never ends.
TEST_P(TweenLoops, PlayTheGivenNumberOfTimesInAll) {
    const LoopCase& c = GetParam();
    GameObject& owner = make();
    // The tween reads its start from this variable and writes each step back to it, so the loop
    // below sees what the setter was last given.
    float value = 0;
    int completions = 0;
    auto tween =
        tweens()
            .custom(
                owner.lifeToken(), [&] { return value; }, [&](float v) { value = v; }, 1.f, 1.f)
            .ease(Ease::Linear)
            .loops(c.count, c.type)
            .onComplete([&] { ++completions; });
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        frames(1, 0.5f);
        EXPECT_FLOAT_EQ(value, c.values[i]) << "after frame " << i + 1;
    }
    // Checked straight after the last listed frame: a finite tween must have stopped by then,
    // neither a frame early nor a frame late.
    EXPECT_EQ(tween.running(), !c.completes);
    const float last = value;
    // Two more seconds would show a second completion call or a value that still moves. An endless
    // tween must not have reported completion even now.
    frames(4, 0.5f);
    EXPECT_EQ(completions, c.completes ? 1 : 0);
    if (c.completes) {
        EXPECT_EQ(value, last); // rests where it ended
    }
}

// The names become part of the test names, so they must be unique and made of letters and digits.
// To add a case, list one value for each half-second frame: a ping-pong of 3 runs 0 to 1, back to
// 0 and to 1 again, which takes six frames.
INSTANTIATE_TEST_SUITE_P(
    Counts, TweenLoops,
    ::testing::Values(
        LoopCase{"RestartOnce", LoopType::Restart, 1, {0.5f, 1}, true},
        LoopCase{"RestartTwice", LoopType::Restart, 2, {0.5f, 0, 0.5f, 1}, true},
        LoopCase{"RestartThrice", LoopType::Restart, 3, {0.5f, 0, 0.5f, 0, 0.5f, 1}, true},
        LoopCase{"RestartEndless", LoopType::Restart, -1, {0.5f, 0, 0.5f, 0, 0.5f, 0, 0.5f}, false},
        LoopCase{"PingPongOnceGoesThereOnly", LoopType::PingPong, 1, {0.5f, 1}, true},
        LoopCase{"PingPongTwiceComesBack", LoopType::PingPong, 2, {0.5f, 1, 0.5f, 0}, true},
        LoopCase{"PingPongThrice", LoopType::PingPong, 3, {0.5f, 1, 0.5f, 0, 0.5f, 1}, true},
        LoopCase{
            "PingPongEndless", LoopType::PingPong, -1, {0.5f, 1, 0.5f, 0, 0.5f, 1, 0.5f}, false},
        LoopCase{"ZeroCountPlaysOnce", LoopType::Restart, 0, {0.5f, 1}, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(TweenValues, ALongFrameSkipsWholeLoopsAndEndsOnTheRightSide) {
    GameObject& o = make();
    int completions = 0;
    tweens().localPosition(o, {1, 0, 0}, 0.1f).loops(4, LoopType::PingPong).onComplete([&] {
        ++completions;
    });
    // Four passes of 0.1 s need only 0.4 s, so this one frame covers the whole tween and far more.
    // The surplus must not start a fifth pass or report completion more than once.
    frames(1, 10.f);
    EXPECT_EQ(o.localPosition(), Vec3(0, 0, 0)); // an even ping-pong ends at its start
    EXPECT_EQ(completions, 1);
}

// Punch: samples every 1/256 s of a one-second punch of +1 on a scale of 2.
struct PunchCase {
    std::string name;
    int vibrato;
    float elasticity;
    // The lower bound is included and the upper one is not. The inward swing reaches at most punch
    // * elasticity below the start: with elasticity 0.5 that is 2 - 0.5 = 1.5, and with 0 the
    // scale never drops under 2.
    float lowestAtLeast, lowestBelow; // bounds of the lowest x seen
};
void PrintTo(const PunchCase& c, std::ostream* os) {
    *os << c.name;
}

class TweenPunch : public TweenTest, public ::testing::WithParamInterface<PunchCase> {};

// Follows one punch sample by sample, keeping its extremes and counting its outward peaks, then
// checks that nothing of it is left at the end.
TEST_P(TweenPunch, OscillatesAroundTheStartAndReturnsToIt) {
    const PunchCase& c = GetParam();
    GameObject& o = make();
    o.setLocalScale({2, 2, 2});
    bool completed = false;
    tweens().punchScale(o, {1, 1, 0}, 1.f, c.vibrato, c.elasticity).onComplete([&] {
        completed = true;
    });
    // The extremes begin at the resting scale, so a punch that never swings inward leaves the
    // lowest at exactly 2.
    float highest = 2, lowest = 2;
    int peaks = 0;
    float before = 2, prev = 2;
    // 256 steps of 1/256 add up to exactly 1 in binary floating point, so the tween ends on the
    // last pass and not one frame later.
    for (int i = 0; i < 256; ++i) {
        frames(1, 1.f / 256);
        const float x = o.localScale().x;
        // The middle one of three samples in a row is a peak when it is above both neighbours.
        // Asking for more than 2 leaves out turns on the inward side.
        if (prev > before && prev > x && prev > 2) ++peaks; // an outward swing turned back
        before = prev;
        prev = x;
        highest = std::max(highest, x);
        lowest = std::min(lowest, x);
        EXPECT_EQ(o.localScale().z, 2.f); // no punch on z
    }
    EXPECT_GT(highest, 2.85f); // the first swing nearly reaches start + punch
    EXPECT_LE(highest, 3.f);
    EXPECT_GE(lowest, c.lowestAtLeast);
    EXPECT_LT(lowest, c.lowestBelow);
    // Vibrato is the number of outward swings over the whole punch, whatever the elasticity.
    EXPECT_EQ(peaks, c.vibrato);
    EXPECT_EQ(o.localScale(), Vec3(2, 2, 2)); // exactly back
    EXPECT_TRUE(completed);
}

INSTANTIATE_TEST_SUITE_P(Shapes, TweenPunch,
                         ::testing::Values(PunchCase{"Elastic", 10, 1, 1.f, 1.2f},
                                           PunchCase{"HalfElastic", 4, 0.5f, 1.5f, 1.65f},
                                           PunchCase{"Stiff", 3, 0, 2.f, 2.0001f}),
                         [](const auto& info) { return info.param.name; });

// Two frames at scale 0 give game time nothing, while real time gets 0.5 s: 0.25 for the delay and
// 0.25 of movement. One frame at scale 2 then gives game time 0.5 s but real time only 0.25 s
// more, so both meet at 0.5.
TEST_F(TweenValues, TimeScaleZeroHoldsGameTimeButNotRealTime) {
    GameObject& game = make("game");
    GameObject& real = make("real");
    tweens().localPosition(game, {1, 0, 0}, 1.f).ease(Ease::Linear);
    tweens().localPosition(real, {1, 0, 0}, 1.f).ease(Ease::Linear).delay(0.25f).realTime();
    engine().clock().setTimeScale(0);
    frames(2);
    EXPECT_EQ(game.localPosition().x, 0.f);
    EXPECT_FLOAT_EQ(real.localPosition().x, 0.25f); // its delay ran on real time too
    engine().clock().setTimeScale(2);
    frames(1);
    EXPECT_FLOAT_EQ(game.localPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(real.localPosition().x, 0.5f);
}

// Each property reaches its end value on the right thing; the parent at (10, 0, 0) tells
// world from local.
struct PropertyCase {
    std::string name;
    // Starts the tween under test on the child object; the predicate after it looks at the same
    // object once the tween is over.
    std::function<void(Tweens&, GameObject&)> start;
    std::function<bool(const GameObject&)> reached;
};
void PrintTo(const PropertyCase& c, std::ostream* os) {
    *os << c.name;
}

class TweenProperties : public TweenTest, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(TweenProperties, ReachTheirEndValue) {
    GameObject& parent = make("parent");
    parent.setLocalPosition({10, 0, 0});
    GameObject& o = engine().scene().createObject("child", &parent);
    // The child carries every component the cases need at once. That also lets the alpha case show
    // which of two possible targets is chosen.
    o.addComponent<Swatch>();
    o.addComponent<Fader>();
    o.addComponent<Anchor>();
    GetParam().start(tweens(), o);
    // Five quarter-second frames run past the one-second length, so each tween has ended when it
    // is checked.
    frames(5);
    EXPECT_TRUE(GetParam().reached(o));
}

// For values that pass through the parent's transform or through a rotation, where rounding rules
// out an exact comparison.
bool near(Vec3 a, Vec3 b) {
    return (a - b).length() < 1e-3f;
}

INSTANTIATE_TEST_SUITE_P(
    All, TweenProperties,
    ::testing::Values(
        PropertyCase{"Scale",
                     [](Tweens& t, GameObject& o) {
                         t.scale(o, {3, 2, 1}, 1.f);
                     },
                     [](const GameObject& o) { return o.localScale() == Vec3(3, 2, 1); }},
        PropertyCase{"WorldPosition",
                     [](Tweens& t, GameObject& o) {
                         t.position(o, {20, 5, 0}, 1.f);
                     },
                     [](const GameObject& o) {
                         // World (20, 5, 0) less the parent's (10, 0, 0) is local (10, 5, 0). A
                         // tween that wrote the local position by mistake would leave 20 here.
                         return near(o.localPosition(), {10, 5, 0});
                     }},
        PropertyCase{"LocalPosition",
                     [](Tweens& t, GameObject& o) {
                         t.localPosition(o, {20, 5, 0}, 1.f);
                     },
                     [](const GameObject& o) {
                         // The reverse check: local 20 under a parent at 10 is 30 in the world.
                         return near(o.position(), {30, 5, 0});
                     }},
        PropertyCase{"Rotation",
                     [](Tweens& t, GameObject& o) {
                         t.rotation(o, {0, 0, 90}, 1.f);
                     },
                     [](const GameObject& o) {
                         return near(o.eulerAngles(), {0, 0, 90});
                     }},
        PropertyCase{"RotationZ", [](Tweens& t, GameObject& o) { t.rotationZ(o, 45, 1.f); },
                     [](const GameObject& o) { return std::abs(o.rotationZ() - 45) < 1e-3f; }},
        PropertyCase{"Colour",
                     [](Tweens& t, GameObject& o) {
                         t.colour(o, {0.5f, 0, 0.25f, 1}, 1.f);
                     },
                     [](const GameObject& o) {
                         return o.getComponent<Swatch>()->colour == Colour{0.5f, 0, 0.25f, 1};
                     }},
        PropertyCase{"AlphaPrefersTheTint", [](Tweens& t, GameObject& o) { t.alpha(o, 0, 1.f); },
                     [](const GameObject& o) {
                         // With both a tint and an alpha target on the object, only the tint's
                         // alpha moves and the fader keeps its 1. The next case passes the fader
                         // itself, which leaves nothing to choose.
                         return o.getComponent<Swatch>()->colour == Colour{1, 1, 1, 0} &&
                                o.getComponent<Fader>()->value == 1;
                     }},
        PropertyCase{
            "AlphaOfAnAlphaTarget",
            [](Tweens& t, GameObject& o) { t.alpha(*o.getComponent<Fader>(), 0.25f, 1.f); },
            [](const GameObject& o) { return o.getComponent<Fader>()->value == 0.25f; }},
        PropertyCase{
            "AnchoredPosition",
            [](Tweens& t, GameObject& o) {
                t.anchoredPosition(o, {-40, 12}, 1.f);
            },
            [](const GameObject& o) { return o.getComponent<Anchor>()->at == Vec2(-40, 12); }},
        PropertyCase{"CustomVec3",
                     [](Tweens& t, GameObject& o) {
                         t.custom(
                             o.lifeToken(), [&o] { return o.localScale(); },
                             [&o](Vec3 v) { o.setLocalScale(v); }, Vec3{7, 8, 9}, 1.f);
                     },
                     [](const GameObject& o) { return o.localScale() == Vec3(7, 8, 9); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(TweenValues, AlphaOnATintableGoesPastOneUnclamped) {
    GameObject& o = make();
    auto& swatch = o.addComponent<Swatch>();
    swatch.colour = {0.2f, 0.4f, 0.6f, 0.5f};
    tweens().alpha(swatch, 100.f, 1.f).ease(Ease::Linear);
    frames(2);
    // Halfway from 0.5 to 100 is 0.5 + 99.5 * 0.5 = 50.25; a clamp to 1 would show here.
    EXPECT_FLOAT_EQ(swatch.colour.a, 50.25f);
    frames(2);
    EXPECT_EQ(swatch.colour, (Colour{0.2f, 0.4f, 0.6f, 100.f})); // the rest of the tint kept
}

TEST_F(TweenValues, AnObjectWithoutTheTargetComponentIsLoggedAndIgnored) {
    GameObject& bare = make("bare");
    // The call still returns a handle when no tween is made, and the whole chain of settings must
    // be harmless on it, so callers need not check first.
    auto none = tweens().colour(bare, {0, 0, 0, 0}, 1.f).id("c").delay(1).onComplete([] {});
    tweens().alpha(bare, 0, 1.f);
    tweens().anchoredPosition(bare, {1, 1}, 1.f);
    EXPECT_FALSE(none.running());
    EXPECT_EQ(tweens().size(), 0u);
    int logged = 0;
    // Counts log entries that name the object by its quoted path. Each of the three calls must
    // write one, so a silent refusal fails as well.
    for (const auto& e : engine().journal().entries())
        if (e.kind == "log" && e.data.value("text", "").find("\"/bare\"") != std::string::npos)
            ++logged;
    EXPECT_EQ(logged, 3);
    frames(1);
}

} // namespace
} // namespace pp::test
