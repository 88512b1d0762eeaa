// The pin puzzles: which puzzle a stored key plays, how the cup judges what enters and
// leaves it, how a pin is pulled (only by a swipe begun on it, in its direction), and what
// becomes of a pulled pin and the balls it held.
#include "minigames/physics/aim_fixture.h"
#include "minigames/physics/pins/emoji.h"
#include "minigames/physics/pins/pin.h"
#include "minigames/physics/pins/pin_cup.h"
#include "minigames/physics/pins/pin_manager.h"
#include "platform/settings/settings.h"

namespace pp::test {
namespace {

class PinsTest : public AimTest {
protected:
    void SetUp() override { start(nlohmann::json{{"tags", {"Untagged", "Emoji"}}}); }

    /// A manager of `puzzles` empty puzzles with its two screens.
    PinManager& makeManager(int puzzles = 3) {
        addCamera();
        GameObject& level = scene().createObject("Level");
        auto& m = level.addComponent<PinManager>();
        for (int i = 0; i < puzzles; ++i) {
            GameObject& p = scene().createObject("Puzzle" + std::to_string(i), &level);
            p.setActive(false);
            m.Levels.push_back(&p);
        }
        for (auto* s : {&m.winScreen, &m.looseScreen}) {
            GameObject& o = scene().createObject("Screen", &level);
            o.setActive(false);
            *s = &o;
        }
        return m;
    }
    GameObject& makeEmojiBall(Vec2 at, bool ready, bool gravity = false) {
        GameObject& o = scene().createObject("Ball");
        o.setTag("Emoji");
        o.setPosition({at, 0});
        auto& body = o.addComponent<Body2D>();
        if (!gravity) body.setGravityScale(0);
        o.addComponent<CircleShape2D>().setRadius(0.3f);
        o.addComponent<SpriteView>();
        o.addComponent<emoji>().ready = ready;
        return o;
    }
    PinCup& makeCup(Vec2 at = {0, -4}) {
        GameObject& o = makeWall("Cup", at, {2, 1});
        o.getComponent<BoxShape2D>()->setTrigger(true);
        return o.addComponent<PinCup>();
    }
    /// A pin at `at` 3 units long pulled `direction` (its Kruho 8 units that way), with the
    /// rod that holds balls.
    Pin& makePin(Vec2 at, const char* direction) {
        GameObject& o = makeWall("Pin", at, {3, 1});
        o.getComponent<BoxShape2D>()->setTrigger(true);
        GameObject& rod = scene().createObject("Rod", &o);
        rod.addComponent<Body2D>().setType(BodyType2D::Kinematic);
        rod.addComponent<BoxShape2D>().setSize({3, 0.18f});
        auto& pin = o.addComponent<Pin>();
        pin.kruhoDirection = direction;
        const std::string d = direction;
        const Vec2 to = d == "Right"  ? Vec2{8, 0}
                        : d == "Left" ? Vec2{-8, 0}
                        : d == "Up"   ? Vec2{0, 8}
                                      : Vec2{0, -8};
        GameObject& k = scene().createObject("Kruho");
        k.setPosition({at + to, 0});
        pin.Kruho = &k;
        return pin;
    }
    /// A finger pressed at `from` (world), moved by `by` in four frames, lifted.
    void swipe(Vec2 from, Vec2 by) {
        engine->input().queuePointer(PointerAction::Down, screenOf(from));
        engine->input().queueTouch(0, TouchPhase::Began, screenOf(from));
        steps(1);
        for (int i = 1; i <= 4; ++i) {
            const Vec2 p = from + by * (float(i) / 4);
            engine->input().queuePointer(PointerAction::Move, screenOf(p));
            engine->input().queueTouch(0, TouchPhase::Moved, screenOf(p));
            steps(1);
        }
        engine->input().queuePointer(PointerAction::Up, screenOf(from + by));
        engine->input().queueTouch(0, TouchPhase::Ended, screenOf(from + by));
        steps(1);
    }
    void moveInto(GameObject& o, Vec2 to) {
        o.setPosition({to, 0});
        steps(1);
    }
};

TEST_F(PinsTest, TheStoredKeyChoosesThePuzzleAndAWinStoresThePlayedOnePlusOne) {
    struct Case {
        int stored, played; // -1: any of the three
    };
    for (Case c : {Case{-2, 0}, Case{0, 0}, Case{2, 2}, Case{3, -1}, Case{9, -1}}) {
        SCOPED_TRACE(c.stored);
        SetUp();
        engine->settings().setInt("PinLevel", c.stored);
        PinManager& m = makeManager();
        steps(1);
        int shown = 0;
        for (auto& p : m.Levels)
            shown += p->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1);
        if (c.played >= 0) {
            EXPECT_EQ(m.currentLevel, c.played);
        }
        ASSERT_TRUE(m.Levels[std::size_t(m.currentLevel)]->activeSelf());
        EXPECT_EQ(engine->settings().getInt("PinLevel"), c.stored);
        const int played = m.currentLevel;
        m.win();
        m.lost(); // the first ending wins
        EXPECT_EQ(engine->settings().getInt("PinLevel"), played + 1);
        steps(80);
        EXPECT_TRUE(m.winScreen->activeSelf());
        EXPECT_FALSE(m.looseScreen->activeSelf());
    }
}

TEST_F(PinsTest, ThePuzzleShowsTheSleepyHintOnlyWhereABallStartsSleepy) {
    // puzzle 0: every ball ready; puzzle 1: a sleepy ball (nested) touching a ready one,
    // so it wakes in the first step, yet the puzzle still asks for waking
    for (int played : {0, 1}) {
        SCOPED_TRACE(played);
        SetUp();
        engine->settings().setInt("PinLevel", played);
        PinManager& m = makeManager(2);
        makeEmojiBall({3, 3}, true).setParent(m.Levels[0].get());
        GameObject& group = scene().createObject("Group", m.Levels[1].get());
        makeEmojiBall({0, 0}, true).setParent(m.Levels[1].get());
        GameObject& sleepy = makeEmojiBall({0.5f, 0}, false);
        sleepy.setParent(&group);
        for (auto* h : {&m.swipeHint, &m.sleepyHint})
            *h = &scene().createObject("Hint", &m.object());
        steps(10);
        EXPECT_EQ(sleepy.getComponent<emoji>()->ready, played == 1) << "woken by its neighbour";
        EXPECT_EQ(m.swipeHint->activeSelf(), played == 0);
        EXPECT_EQ(m.sleepyHint->activeSelf(), played == 1);
    }
}

TEST_F(PinsTest, TheCupCountsReadyBallsLosesOnASleepyOneAndIgnoresWhatIsNoBall) {
    PinManager& m = makeManager(1);
    GameObject& a = makeEmojiBall({-3, 0}, true);
    GameObject& b = makeEmojiBall({3, 0}, true);
    PinCup& cup = makeCup();
    steps(1);
    ASSERT_EQ(cup.neededEmoji, 2);
    // a stray part with a body but no emoji passes through
    GameObject& part = makeBall("Part", {0, 3});
    part.getComponent<Body2D>()->setType(BodyType2D::Dynamic);
    part.getComponent<Body2D>()->setGravityScale(0);
    steps(1);
    moveInto(part, {0, -4});
    EXPECT_FALSE(m.once) << "no emoji: nothing to judge";
    // a ball in, out and in again: the count follows, the win needs it at an entry
    moveInto(a, {0, -4});
    EXPECT_EQ(cup.currenEmoji, 1);
    moveInto(a, {-3, 0});
    EXPECT_EQ(cup.currenEmoji, 0);
    moveInto(b, {0.6f, -4});
    EXPECT_FALSE(m.once);
    moveInto(a, {-0.6f, -4});
    EXPECT_EQ(cup.currenEmoji, 2);
    EXPECT_TRUE(m.once);
    EXPECT_EQ(engine->settings().getInt("PinLevel"), 1);
    // a sleepy ball after the win changes nothing
    GameObject& late = makeEmojiBall({3, 3}, false);
    steps(1);
    moveInto(late, {0, -4});
    steps(80);
    EXPECT_TRUE(m.winScreen->activeSelf());
    EXPECT_FALSE(m.looseScreen->activeSelf());
}

TEST_F(PinsTest, ASleepyBallInTheCupLosesButOneWokenOnTheWayInCounts) {
    {
        PinManager& m = makeManager(1);
        GameObject& sleepy = makeEmojiBall({-3, 0}, false);
        makeEmojiBall({3, 0}, true);
        makeCup();
        steps(1);
        moveInto(sleepy, {0, -4});
        EXPECT_TRUE(m.once);
        steps(60);
        EXPECT_TRUE(m.looseScreen->activeSelf());
        EXPECT_EQ(engine->settings().getInt("PinLevel"), 0);
    }
    SetUp();
    PinManager& m = makeManager(1);
    GameObject& sleepy = makeEmojiBall({-3, 0}, false);
    GameObject& ready = makeEmojiBall({3, 0}, true);
    PinCup& cup = makeCup();
    steps(1);
    // both land in the cup in one step, touching: the contact comes before the trigger
    sleepy.setPosition({-0.29f, -4, 0});
    ready.setPosition({0.29f, -4, 0});
    steps(1);
    EXPECT_TRUE(sleepy.getComponent<emoji>()->ready);
    EXPECT_EQ(cup.currenEmoji, 2);
    EXPECT_TRUE(m.once);
    steps(80);
    EXPECT_TRUE(m.winScreen->activeSelf());
}

TEST_F(PinsTest, APinIsPulledOnlyByASwipeBegunOnItInItsDirection) {
    makeManager(1);
    Pin& pin = makePin({0, 0}, "Right");
    steps(1);
    swipe({0, 0}, {-1, 0}); // against it
    swipe({0, 0}, {0, 1});  // across it
    swipe({0, 3}, {1, 0});  // begun off the pin
    EXPECT_FALSE(pin.swiped);
    steps(5);
    expectNear(pin.object().position().xy(), {0, 0});
    swipe({0, 0}, {1, 0});
    ASSERT_TRUE(pin.swiped);
    const float x = pin.object().position().x;
    steps(10); // 0.2 s
    EXPECT_NEAR(pin.object().position().x - x, Pin::kSpeed * 0.2f, 1e-3f);
}

TEST_F(PinsTest, APulledPinGoesWhenOffScreenAndTheBallsItHeldFall) {
    makeManager(1);
    Pin& pin = makePin({0, 0}, "Left");
    GameObject& ball = makeEmojiBall({0.2f, 0.4f}, true, true);
    steps(120); // the ball settles on the rod and sleeps
    ASSERT_FALSE(ball.getComponent<Body2D>()->awake());
    const float y = ball.position().y;
    swipe({0, 0}, {-1, 0});
    ASSERT_TRUE(pin.swiped);
    steps(25);
    EXPECT_LT(ball.position().y, y - 0.5f) << "the ball fell";
    steps(60); // 10 units a second: far past the screen's edge
    EXPECT_FALSE(pin.object().activeSelf());
}

} // namespace
} // namespace pp::test
