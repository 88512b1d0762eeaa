// Sequences: the three waits under time scales, nesting, and every way a sequence ends
// (finished, cancelled by handle, owner destroyed, scene load), destructors included.
#include <gtest/gtest.h>

#include "platform/scene/sequence.h"
#include "probe.h"
#include "support/test_engine.h"

namespace pp::test {
namespace {

/// Counts how many of its instances were destroyed: proves a torn-down coroutine frame
/// ran its locals' destructors.
struct Guard {
    // The counter is borrowed and written to without a null check, so it must outlive the
    // coroutine frame that holds the guard.
    int* destroyed;
    ~Guard() { ++*destroyed; }
};

class Runner : public Component {
public:
    int steps = 0;
    int guardsDestroyed = 0;
    bool flag = false;

    // The guard is created ahead of the wait, so it lives in the suspended frame and is counted
    // both on a normal finish and on a teardown in mid-wait.
    Sequence gameWait(float s) {
        Guard g{&guardsDestroyed};
        co_await waitSeconds(s);
        ++steps;
    }
    Sequence realWait(float s) {
        Guard g{&guardsDestroyed};
        co_await waitRealSeconds(s);
        ++steps;
    }
    Sequence untilFlag(int* checks) {
        // Captures two pointers, so the flag is read afresh at each test and may be set after the
        // sequence has started. The count goes up before the answer, so tests that fail are
        // counted too.
        co_await waitUntil([this, checks] {
            ++*checks;
            return flag;
        });
        ++steps;
    }
    // Adds one step on each side of its wait, so the count shows how far a nested run has come.
    Sequence inner() {
        ++steps;
        co_await waitFrames(1);
        ++steps;
    }
    Sequence outer() {
        co_await inner();
        co_await inner();
        steps += 10;
    }
    Sequence forever() {
        Guard g{&guardsDestroyed};
        for (;;)
            co_await waitFrames(1);
    }
    // Takes the address of the handle because startSequence returns it only after the body has run
    // to its first wait. That first wait gives the caller time to store it before it is read
    // below.
    Sequence cancelsItself(SequenceHandle* self) {
        Guard g{&guardsDestroyed};
        co_await waitFrames(1);
        // The cancel comes from inside the running body, which then goes on to the next wait; the
        // step behind that wait shows whether it was ever resumed again.
        stopSequence(*self);
        co_await waitFrames(1);
        ++steps; // never reached
    }
};

class Sequences : public ::testing::Test {
protected:
    // The engine has to be started first, since the scene comes from it. `runner` points into a
    // scene object and must not be used once that object is unloaded.
    void SetUp() override {
        engine = &t.start();
        runner = &engine->scene().createObject("r").addComponent<Runner>();
    }
    // frames of 1/60 s until `pred` holds; answers how many it took (or -1 past `limit`)
    template <class P> int framesUntil(P pred, int limit = 1000) {
        // The condition is tested after each frame, so the count starts at 1 and a condition that
        // already holds still costs one frame.
        for (int i = 1; i <= limit; ++i) {
            engine->runFrame(1.f / 60.f);
            if (pred()) return i;
        }
        return -1;
    }
    TestEngine t;
    Engine* engine = nullptr;
    Runner* runner = nullptr;
};

struct WaitCase {
    const char* name;
    float timeScale;
    bool realTime;
    int expectedFrames; // -1: never within the limit
};

class WaitUnderTimeScale : public Sequences, public ::testing::WithParamInterface<WaitCase> {};

// At 1/60 s a frame, 0.5 s takes 30 frames. A scale of 0.5 halves the game time per frame and so
// needs 60, and a scale of 0 adds none, so the wait never ends. Real waits take 30 whatever the
// scale.
TEST_P(WaitUnderTimeScale, ResumesWhenItsClockHasRun) {
    const WaitCase& c = GetParam();
    engine->clock().setTimeScale(c.timeScale);
    runner->startSequence(c.realTime ? runner->realWait(0.5f) : runner->gameWait(0.5f));
    EXPECT_EQ(runner->steps, 0);
    // The limit of 200 lies well above the longest expected wait of 60, so the paused case gives
    // -1 without long running.
    EXPECT_EQ(framesUntil([&] { return runner->steps == 1; }, 200), c.expectedFrames);
}

// GoogleTest builds the test names from these strings, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Waits, WaitUnderTimeScale,
                         ::testing::Values(WaitCase{"game_scale1", 1, false, 30},
                                           WaitCase{"game_half", 0.5f, false, 60},
                                           WaitCase{"game_paused", 0, false, -1},
                                           WaitCase{"real_half", 0.5f, true, 30},
                                           WaitCase{"real_paused", 0, true, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sequences, WaitUntilIsTestedOncePerFrameFromTheNextFrame) {
    int checks = 0;
    runner->startSequence(runner->untilFlag(&checks));
    EXPECT_EQ(checks, 0);
    engine->runFrame(0.016f);
    engine->runFrame(0.016f);
    EXPECT_EQ(checks, 2);
    // The third test finds the flag set and the body goes on in that same frame, so steps is 1
    // before another frame runs.
    runner->flag = true;
    engine->runFrame(0.016f);
    EXPECT_EQ(runner->steps, 1);
    engine->runFrame(0.016f);
    EXPECT_EQ(checks, 3) << "a finished sequence is not tested again";
    EXPECT_EQ(engine->sequences().size(), 0u);
}

TEST_F(Sequences, NestedSequencesRunToTheirEndInOrder) {
    runner->startSequence(runner->outer());
    EXPECT_EQ(runner->steps, 1) << "runs at once up to the first wait";
    // The first frame ends one inner() (2) and starts the next at once (3). The second frame ends
    // that one (4) and adds outer()'s 10, which makes 14.
    engine->runFrame(0.016f);
    EXPECT_EQ(runner->steps, 3);
    engine->runFrame(0.016f);
    EXPECT_EQ(runner->steps, 14);
}

TEST_F(Sequences, CancelByHandleEndsOnlyThatOneAndRunsDestructors) {
    SequenceHandle a = runner->startSequence(runner->forever());
    SequenceHandle b = runner->startSequence(runner->forever());
    engine->runFrame(0.016f);
    runner->stopSequence(a);
    // No frame runs between the stop and this check, so the destructors must run inside
    // stopSequence. Both sequences share the counter: 1, not 2, means the other frame is still
    // alive.
    EXPECT_EQ(runner->guardsDestroyed, 1);
    EXPECT_FALSE(engine->sequences().running(a));
    EXPECT_TRUE(engine->sequences().running(b));
}

TEST_F(Sequences, ASequenceMayCancelItself) {
    // Declared apart from its assignment because the coroutine needs its address before the handle
    // exists.
    SequenceHandle h;
    h = runner->startSequence(runner->cancelsItself(&h));
    engine->runFrame(0.016f);
    engine->runFrame(0.016f);
    engine->runFrame(0.016f);
    EXPECT_EQ(runner->steps, 0);
    EXPECT_EQ(runner->guardsDestroyed, 1);
    EXPECT_EQ(engine->sequences().size(), 0u);
}

TEST_F(Sequences, OwnerDestroyedEndsItsSequences) {
    // the guard counter must outlive the runner: count through a survivor
    Runner& survivor = engine->scene().createObject("s").addComponent<Runner>();
    struct Starter : Component {
        Sequence run(int* count) {
            Guard g{count};
            for (;;)
                co_await waitFrames(1);
        }
    };
    GameObject& doomed = engine->scene().createObject("d");
    Starter& starter = doomed.addComponent<Starter>();
    // started by `starter` on behalf of nobody else: it belongs to the starter
    starter.startSequence(starter.run(&survivor.guardsDestroyed));
    // a sequence of the survivor's own made by another component still belongs to the starter
    starter.startSequence(survivor.forever());
    engine->runFrame(0.016f);
    // A frame follows the destroy before anything is checked, so the test does not ask for the
    // teardown to happen inside destroy() itself.
    doomed.destroy();
    engine->runFrame(0.016f);
    EXPECT_EQ(survivor.guardsDestroyed, 2);
    EXPECT_EQ(engine->sequences().size(), 0u);
}

TEST_F(Sequences, SceneLoadEndsSequencesOfUnloadedObjects) {
    // The scene has no objects of its own, so what is left after the load was kept across it.
    t.content.write("scenes/Empty.json", R"({"objects": []})");
    Runner& kept = engine->scene().createObject("kept").addComponent<Runner>();
    kept.object().keepAcrossLoads();
    kept.startSequence(kept.forever());
    // This guard counts into the runner, which goes with the load, so its result cannot be read
    // afterwards; the Counter below reports to the kept object instead.
    runner->startSequence(runner->forever());
    int* unloadedGuards = &kept.steps; // reuse a counter that survives the load
    struct Counter : Component {
        Sequence run(int* c) {
            Guard g{c};
            for (;;)
                co_await waitFrames(1);
        }
    };
    // The object expression is evaluated before the argument, so the Counter has been added by the
    // time getComponent looks it up.
    runner->object().addComponent<Counter>().startSequence(
        runner->object().getComponent<Counter>()->run(unloadedGuards));
    ASSERT_TRUE(engine->loadSceneNow("Empty"));
    // forever() does not touch steps, so the 1 can only come from the Counter's guard.
    EXPECT_EQ(kept.steps, 1) << "the unloaded object's sequence was torn down";
    EXPECT_EQ(engine->sequences().size(), 1u) << "the kept object's sequence goes on";
    engine->runFrame(0.016f);
    EXPECT_EQ(kept.guardsDestroyed, 0);
}

} // namespace
} // namespace pp::test
