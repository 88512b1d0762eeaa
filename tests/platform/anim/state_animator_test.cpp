// The state animator: its clips (position, scale, colour, alpha, active), transitions on
// triggers, bools and the end of a clip, playing a state by name, the state's length and
// normalised time, and machines with mistakes.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/anim/register_anim.h"
#include "platform/anim/state_animator.h"
#include "platform/tween/tweens.h"
#include "support/test_engine.h"

namespace pp::test {
namespace {

struct Swatch : Component, Tintable {
    Colour colour;
    Colour tint() const override { return colour; }
    void setTint(Colour c) override { colour = c; }
    static void describe(Describe<Swatch>& d) { d.type("Swatch"); }
};

const char* kMachine = R"({
  "parameters": [{"name": "Leave", "kind": "trigger"}, {"name": "open", "kind": "bool"}],
  "start": "Idle",
  "states": [
    {"name": "Idle", "loop": true, "length": 1,
     "tracks": [{"target": "Icon", "property": "position", "keys": [[0, [0, 0]], [1, [0, 100]]]}]},
    {"name": "Pop", "speed": 2,
     "tracks": [{"property": "scale", "ease": "Linear", "keys": [[0, [1, 1]], [0.5, [2, 2]]]}]},
    {"name": "Shown", "length": 1,
     "tracks": [{"target": "Icon", "property": "colour", "keys": [[0, "#FFFFFF"], [1, "#000000"]]},
                {"target": "Icon", "property": "active", "keys": [[0, true], [0.5, false]]}]},
    {"name": "Gone", "tracks": [{"target": "Icon", "property": "alpha", "keys": [[0, 1], [1, 0]]}]}
  ],
  "transitions": [
    {"from": "Idle", "to": "Gone", "trigger": "Leave"},
    {"from": "any", "to": "Shown", "bool": "open", "is": true},
    {"from": "Pop", "to": "Idle"}
  ]})";

const char* kScene = R"({"objects": [{"name": "Door", "components": [
    {"type": "StateAnimator", "machine": "animations/door.json"}],
    "children": [{"name": "Icon", "components": [{"type": "Swatch"}]}]}]})";

class StateAnimatorTest : public ::testing::Test {
protected:
    Engine& start(const char* machine = kMachine) {
        t.content.write("animations/door.json", machine);
        t.content.write("scenes/Door.json", kScene);
        Engine& e = t.start();
        registerAnimTypes(e.registry());
        e.registry().add<Swatch>();
        return e;
    }
    void load() {
        ASSERT_TRUE(t.engine->loadSceneNow("Door"));
        door = t.engine->scene().findByPath("Door")->getComponent<StateAnimator>();
        icon = t.engine->scene().findByPath("Door/Icon");
    }
    void frames(int n) { t.frames(n, 0.25f); }
    Colour colour() { return icon->getComponent<Swatch>()->colour; }

    TestEngine t;
    StateAnimator* door = nullptr;
    GameObject* icon = nullptr;
};

TEST_F(StateAnimatorTest, PlaysItsStartStateAndLoopsIt) {
    start();
    load();
    frames(1);
    EXPECT_EQ(door->stateName(), "Idle");
    EXPECT_FLOAT_EQ(icon->localPosition().y, 25);
    frames(4); // 1.25 s into a one-second loop
    EXPECT_FLOAT_EQ(icon->localPosition().y, 25);
    EXPECT_FLOAT_EQ(door->normalisedTime(), 1.25f);
    EXPECT_FLOAT_EQ(door->stateLength(), 1);

    door->setEnabled(false); // stops where it is
    frames(2);
    EXPECT_FLOAT_EQ(door->normalisedTime(), 1.25f);
}

TEST_F(StateAnimatorTest, TakesTransitionsOnTriggersBoolsAndTheEndOfAClip) {
    start();
    load();
    frames(1);
    door->trigger("Leave");
    frames(1);
    EXPECT_EQ(door->stateName(), "Gone");
    EXPECT_FLOAT_EQ(colour().a, 1);
    frames(2);
    EXPECT_FLOAT_EQ(colour().a, 0.5f);

    door->setBoolean("open", true); // from any state
    frames(1);
    EXPECT_EQ(door->stateName(), "Shown");
    frames(3); // it does not enter itself again while "open" holds
    EXPECT_EQ(door->stateName(), "Shown");
    EXPECT_FLOAT_EQ(colour().r, 0.25f);
    EXPECT_FALSE(icon->activeSelf());

    door->setBoolean("open", false);
    door->play("Pop"); // twice as fast: 0.25 s for its half-second clip
    EXPECT_EQ(door->stateName(), "Pop");
    EXPECT_FLOAT_EQ(door->stateLength(), 0.25f);
    EXPECT_FLOAT_EQ(door->object().localScale().x, 1); // shown at once
    frames(1);
    EXPECT_EQ(door->stateName(), "Idle"); // no condition: it leaves at the clip's end
    EXPECT_EQ(door->object().localScale().x, 2);

    // the trigger was used up by the first transition, so Idle stays
    frames(2);
    EXPECT_EQ(door->stateName(), "Idle");
}

TEST_F(StateAnimatorTest, AMachineWithMistakesKeepsTheSceneFromLoading) {
    std::string bad = kMachine;
    bad.replace(bad.find("\"to\": \"Gone\""), 12, "\"to\": \"Lost\"");
    start(bad.c_str());
    EXPECT_FALSE(t.engine->loadSceneNow("Door"));
    bool named = false;
    for (auto& e : t.engine->journal().entries())
        if (e.kind == "log" &&
            e.data.value("text", "").find("transition 0: \"to\" names no state \"Lost\"") !=
                std::string::npos)
            named = true;
    EXPECT_TRUE(named);
}

TEST_F(StateAnimatorTest, UnknownNamesAreLoggedAndIgnored) {
    start();
    load();
    frames(1);
    door->trigger("Jump");
    door->play("Nowhere");
    frames(1);
    EXPECT_EQ(door->stateName(), "Idle");
    int lines = 0;
    for (auto& e : t.engine->journal().entries())
        if (e.kind == "log" && e.data.value("text", "").find("StateAnimator") != std::string::npos)
            ++lines;
    EXPECT_EQ(lines, 2);
}

} // namespace
} // namespace pp::test

namespace pp::test {
namespace {

// A state's sounds play as its clip passes their times, on entering it and in each loop.
TEST_F(StateAnimatorTest, PlaysAStatesSoundsAtTheirTimesInEachLoop) {
    std::filesystem::create_directories(t.content.path() / "sounds");
    for (const char* name : {"tick", "tock"})
        std::filesystem::copy_file(std::filesystem::path(POCKETPHONE_SOURCE_DIR) /
                                       "content/sounds/clock_tick.ogg",
                                   t.content.path() / (std::string("sounds/") + name + ".ogg"));
    std::string machine = kMachine;
    machine.replace(
        machine.find("\"length\": 1,"), 12,
        R"("length": 1, "sounds": [{"sound": "tick"}, {"time": 0.5, "sound": "tock"}],)");
    start(machine.c_str());
    load();
    frames(6); // 1.5 s: the entry, 0.5, the second loop's start, 1.5
    std::vector<std::string> heard;
    for (auto& e : t.engine->journal().entries())
        if (e.kind == "sound") heard.push_back(e.name);
    EXPECT_EQ(heard, (std::vector<std::string>{"tick", "tock", "tick", "tock"}));
}

} // namespace
} // namespace pp::test
