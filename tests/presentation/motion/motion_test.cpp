// The small motion behaviours: the spin in game time, the shrink that reveals arrows and
// goes, the gain flying onto the counter, the pulsing alpha and the two scale tweens.
#include <gtest/gtest.h>

#include <cmath>

#include "app/game_setup.h"
#include "platform/time/clock.h"
#include "platform/ui/text_label.h"
#include "presentation/motion/motion.h"
#include "support/test_engine.h"

namespace pp::test {
namespace {

class Motion : public ::testing::Test {
protected:
    void SetUp() override {
        t.content.write("project.json", "{}");
        t.content.write("scenes/S.json", R"({"objects": []})");
        registerGameTypes(t.start().registry());
        ASSERT_TRUE(t.engine->loadSceneNow("S"));
    }
    GameObject& make(const std::string& name) { return t.engine->scene().createObject(name); }
    TestEngine t;
};

TEST_F(Motion, RotateTurnsEitherWayInGameTimeAndStandsWhenPaused) {
    struct Case {
        float speed, timeScale, expected;
    };
    for (Case c : {Case{90, 1, 45}, Case{-90, 1, -45}, Case{90, 0, 0}}) {
        SCOPED_TRACE(c.speed);
        GameObject& o = make("Spinner");
        o.addComponent<Rotate>().DegreesPerSecond = c.speed;
        t.engine->clock().setTimeScale(c.timeScale);
        t.frames(30); // 0.5 s
        EXPECT_NEAR(std::remainder(o.rotationZ() - c.expected, 360.f), 0, 0.5f);
        o.destroy();
        t.frames(1);
    }
}

TEST_F(Motion, AnimCloseShrinksThenRevealsTheArrowsAndGoes) {
    GameObject& panel = make("Panel");
    GameObject& a1 = make("A1");
    GameObject& a2 = make("A2");
    a1.setActive(false);
    a2.setActive(false);
    auto& close = panel.addComponent<AnimClose>();
    close.arrow1 = &a1;
    close.arrow2 = &a2;
    Ref<GameObject> alive(panel);
    close.close();
    t.frames(15);
    EXPECT_FALSE(a1.activeSelf());
    EXPECT_GT(panel.localScale().x, 0);
    t.frames(20);
    EXPECT_TRUE(a1.activeSelf());
    EXPECT_TRUE(a2.activeSelf());
    EXPECT_FALSE(alive) << "the panel is destroyed, not hidden";
}

TEST_F(Motion, TheGainFliesOntoTheCounterAndShrinksAway) {
    GameObject& gain = make("Gain");
    GameObject& counter = make("Counter");
    gain.setPosition({100, 100, 0});
    counter.setPosition({300, 900, 0});
    auto& w = gain.addComponent<WinAnimation>();
    w.FollowersAdded = &gain;
    w.FollowersNumber = &counter;
    t.frames(30 + 12); // 0.5 s wait, then 0.2 s of swell
    EXPECT_NEAR(gain.localScale().x, 1.2f, 0.02f);
    t.frames(36); // to 1.3 s: the move has ended, the shrink too
    EXPECT_NEAR(gain.position().x, 300, 0.5f);
    EXPECT_NEAR(gain.position().y, 900, 0.5f);
    EXPECT_NEAR(gain.localScale().x, 0, 0.02f);
    t.frames(6);
    EXPECT_GT(counter.localScale().x, 1.0f) << "the counter pulses on arrival";
    t.frames(60);
    // one play of a ping-pong loop is the way out only: the pulse ends swollen
    EXPECT_NEAR(counter.localScale().x, 1.2f, 0.01f);
}

TEST_F(Motion, PulzateAndTheScaleTweensAct) {
    GameObject& text = make("Text");
    auto& label = text.addComponent<TextLabel>();
    label.colour.a = 0;
    text.addComponent<Pulzate>();
    GameObject& shrink = make("Shrink");
    shrink.addComponent<Scale>();
    GameObject& pop = make("Pop");
    pop.setLocalScale({0.3f, 0.3f, 1});
    pop.addComponent<ButtonScaleUp>();
    t.frames(30);
    EXPECT_GT(label.colour.a, 1) << "the alpha heads for 100";
    t.frames(40);
    EXPECT_NEAR(shrink.localScale().x, 0, 1e-4);
    EXPECT_TRUE(shrink.activeSelf());
    EXPECT_NEAR(pop.localScale().x, 1, 1e-3);
}

} // namespace
} // namespace pp::test
