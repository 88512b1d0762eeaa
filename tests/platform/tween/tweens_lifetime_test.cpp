// How tweens end: completion, cancelling, dying targets, and game code that makes or
// cancels tweens while they run (run under the sanitizers to catch dangling slots).
#include <functional>
#include <string>
#include <vector>

#include "tween_fixture.h"

namespace pp::test {
namespace {

using TweenLifetime = TweenTest;

// Ways a one-second tween on an object with a Swatch can end early, and whether its
// completion action runs.
struct EndCase {
    std::string name;
    std::function<void(Tweens&, GameObject&, Tween<Vec3>&)> stop; // after half a second
    int completions;
};
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class TweenEnds : public TweenTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TweenEnds, RunTheCompletionActionOnlyWhenPlayedOut) {
    GameObject& o = make();
    o.addComponent<Swatch>();
    int completions = 0;
    auto tween =
        tweens().localPosition(o, {1, 0, 0}, 1.f).ease(Ease::Linear).id("move").onComplete([&] {
            ++completions;
        });
    const LifeTokenPtr life = o.lifeToken(); // `o` is gone once destroyed
    frames(2);
    GetParam().stop(tweens(), o, tween);
    const Vec3 held = o.localPosition();
    frames(4);
    EXPECT_EQ(completions, GetParam().completions);
    EXPECT_FALSE(tween.running());
    EXPECT_FALSE(tweens().isRunning("move"));
    EXPECT_EQ(tweens().size(), 0u);
    if (GetParam().completions == 0 && life->alive) {
        EXPECT_EQ(o.localPosition(), held); // killed where it was
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TweenEnds,
    ::testing::Values(
        EndCase{"PlayedOut", [](Tweens&, GameObject&, Tween<Vec3>&) {}, 1},
        EndCase{"CancelledById", [](Tweens& t, GameObject&, Tween<Vec3>&) { t.cancel("move"); }, 0},
        EndCase{"CancelledByObject", [](Tweens& t, GameObject& o, Tween<Vec3>&) { t.cancel(o); },
                0},
        EndCase{"KilledByHandle", [](Tweens&, GameObject&, Tween<Vec3>& h) { h.kill(); }, 0},
        EndCase{"ObjectDestroyed", [](Tweens&, GameObject& o, Tween<Vec3>&) { o.destroy(); }, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(TweenLifetime, CancelByIdKillsEveryTweenWithItAndNoOther) {
    GameObject& a = make("a");
    GameObject& b = make("b");
    tweens().scale(a, {2, 2, 2}, 1.f).id("pop");
    tweens().localPosition(b, {2, 2, 2}, 1.f).id("pop").delay(5); // waiting counts as running
    tweens().rotationZ(a, 90, 1.f).id("spin");
    EXPECT_TRUE(tweens().isRunning("pop"));
    tweens().cancel("pop");
    EXPECT_FALSE(tweens().isRunning("pop"));
    EXPECT_TRUE(tweens().isRunning("spin"));
    EXPECT_EQ(tweens().size(), 1u);
    frames(1);
    EXPECT_EQ(a.localScale(), Vec3(1, 1, 1));
    EXPECT_NE(a.rotationZ(), 0.f);
}

TEST_F(TweenLifetime, CancelByObjectTakesItsComponentsAndCustomTweensItOwns) {
    GameObject& o = make("o");
    GameObject& other = make("other");
    auto& swatch = o.addComponent<Swatch>();
    float volume = 1;
    tweens().scale(o, {2, 2, 2}, 1.f);
    tweens().colour(swatch, {0, 0, 0, 0}, 1.f);
    tweens().custom(
        swatch.lifeToken(), [&] { return volume; }, [&](float v) { volume = v; }, 0.f, 1.f);
    tweens().scale(other, {2, 2, 2}, 1.f);
    tweens().cancel(o);
    EXPECT_EQ(tweens().size(), 1u);
    frames(1);
    EXPECT_EQ(swatch.colour, Colour{});
    EXPECT_EQ(volume, 1.f);
    EXPECT_NE(other.localScale(), Vec3(1, 1, 1));
}

// Targets that die mid-tween: each tween ends silently, and nothing reads the dead target.
TEST_F(TweenLifetime, TweensOnDestroyedTargetsEndSilently) {
    GameObject& gone = make("gone");
    GameObject& keeps = make("keeps");
    auto& swatch = keeps.addComponent<Swatch>();
    auto& fader = keeps.addComponent<Fader>();
    int completions = 0;
    auto count = [&] { ++completions; };
    tweens().scale(gone, {2, 2, 2}, 1.f).onComplete(count);
    tweens().punchScale(gone, {1, 1, 1}, 1.f).onComplete(count);
    tweens().colour(swatch, {0, 0, 0, 0}, 1.f).onComplete(count);
    tweens().alpha(fader, 0, 1.f).onComplete(count).delay(0.5f);
    tweens()
        .custom(
            fader.lifeToken(), [&fader] { return fader.value; },
            [&fader](float v) { fader.value = v; }, 5.f, 1.f)
        .onComplete(count);
    frames(1);
    gone.destroy();
    swatch.destroy();
    fader.destroy();
    frames(1); // destroyed at the end of this frame
    frames(6);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens().size(), 0u);
    // the survivor, stripped of its components, still tweens
    tweens().scale(keeps, {3, 3, 3}, 1.f).onComplete(count);
    frames(5);
    EXPECT_EQ(completions, 1);
}

// Starts a one-second tween on its object from its first frame() hook.
struct StartsATween : Component {
    bool done = false;
    void frame() override {
        if (done) return;
        done = true;
        object().engine().tweens().localPosition(object(), {1, 0, 0}, 1.f).ease(Ease::Linear);
    }
};

TEST_F(TweenLifetime, ATweenMadeDuringAFrameFirstMovesInTheNextOne) {
    GameObject& o = make();
    GameObject& follower = make("follower");
    GameObject& hooked = make("hooked");
    hooked.addComponent<StartsATween>();
    tweens().localPosition(o, {1, 0, 0}, 0.25f).onComplete([&] {
        tweens().localPosition(follower, {1, 0, 0}, 1.f).ease(Ease::Linear);
    });
    frames(1);
    EXPECT_EQ(o.localPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(follower.localPosition(), Vec3(0, 0, 0)); // made in this frame's tween phase
    EXPECT_EQ(hooked.localPosition(), Vec3(0, 0, 0));   // made in this frame's hooks
    frames(1);
    EXPECT_FLOAT_EQ(follower.localPosition().x, 0.25f);
    EXPECT_FLOAT_EQ(hooked.localPosition().x, 0.25f);
}

TEST_F(TweenLifetime, CompletionActionsMayCancelAndMakeTweensFreely) {
    GameObject& o = make();
    GameObject& victim = make("victim");
    std::vector<GameObject*> many;
    for (int i = 0; i < 64; ++i)
        many.push_back(&make("m" + std::to_string(i)));
    int completions = 0;
    tweens().scale(victim, {9, 9, 9}, 1.f).id("victim").onComplete([&] { ++completions; });
    tweens().localPosition(o, {1, 0, 0}, 0.25f).id("first").onComplete([&] {
        ++completions;
        tweens().cancel("first"); // itself, already ended
        tweens().cancel("victim");
        // enough new tweens to move every slot while the frame walks them
        for (GameObject* m : many)
            tweens().scale(*m, {2, 2, 2}, 0.5f).id("many");
        tweens().cancel(*many.front());
    });
    frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tweens().isRunning("victim"));
    EXPECT_EQ(tweens().size(), many.size() - 1);
    frames(2);
    EXPECT_EQ(many.front()->localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(many.back()->localScale(), Vec3(2, 2, 2));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenLifetime, GettersAndSettersMayMakeAndCancelTweensWhileTheFrameWalksThem) {
    GameObject& owner = make();
    float a = 0, b = 0, c = 0;
    int made = 0;
    auto makeMany = [&] {
        for (int i = 0; i < 64; ++i)
            tweens().custom(
                owner.lifeToken(), [] { return 0.f; }, [](float) {}, 1.f, 1.f);
    };
    tweens()
        .custom(
            owner.lifeToken(),
            [&] {
                makeMany();
                return 0.5f;
            },
            [&](float v) { c = v; }, 1.f, 1.f)
        .ease(Ease::Linear);
    tweens().custom(
        owner.lifeToken(), [&] { return a; },
        [&](float v) {
            a = v;
            if (made++ < 2) makeMany(); // the tween's first step, and a steady one
            tweens().cancel("b");
        },
        1.f, 1.f);
    tweens()
        .custom(
            owner.lifeToken(), [&] { return b; }, [&](float v) { b = v; }, 1.f, 1.f)
        .id("b");
    frames(2);
    EXPECT_FLOAT_EQ(a, evaluateEase(kDefaultEase, 0.5f));
    EXPECT_EQ(b, 0.f);         // cancelled by the first tween's setter before its turn
    EXPECT_FLOAT_EQ(c, 0.75f); // from the getter's 0.5
    EXPECT_EQ(tweens().size(), 2u + 3 * 64);
}

TEST_F(TweenLifetime, AHandleStillFindsItsTweenAfterOthersAreDropped) {
    GameObject& o = make();
    for (int i = 0; i < 8; ++i)
        tweens().rotationZ(o, 10, 0.25f); // end and are dropped first
    auto late = tweens().localPosition(o, {1, 0, 0}, 10.f);
    frames(2);
    late.id("late");
    EXPECT_TRUE(tweens().isRunning("late"));
    late.kill();
    EXPECT_FALSE(late.running());
    EXPECT_EQ(tweens().size(), 0u);
    Tween<float> empty;
    empty.delay(1).id("x").kill(); // an empty handle does nothing
    EXPECT_FALSE(empty.running());
}

} // namespace
} // namespace pp::test
