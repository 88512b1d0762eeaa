// Only what changed is drawn: an idle scene presents nothing and asks for no frame; a
// tween, an animator's state change, a particle burst, a text change and a touch each
// present the frames they need and then stop; a sequence's wait says when the next frame
// is due, and a frame that long fires it on time; drawNow() draws in full regardless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/anim/particle_emitter.h"
#include "platform/anim/register_anim.h"
#include "platform/anim/state_animator.h"
#include "platform/render/sprite_view.h"
#include "platform/scene/scene.h"
#include "platform/scene/sequence.h"
#include "platform/text/pango_shaper.h"
#include "platform/tween/tweens.h"
#include "platform/ui/register_ui.h"
#include "platform/ui/text_label.h"
#include "render_fixture.h"

namespace pp::test {
namespace {

// Moves its object two seconds of game time after it starts.
struct LateMover : Component {
    bool moved = false;
    void started() override {
        startSequence([](LateMover* self) -> Sequence {
            co_await waitSeconds(2);
            self->object().setLocalPosition({1, 0, 0});
            self->moved = true;
        }(this));
    }
    static void describe(Describe<LateMover>& d) { d.type("LateMover"); }
};

// Turns its object a little every frame: something that keeps moving.
struct Spinner : Component {
    float angle = 0;
    void frame() override { object().setLocalEulerAngles({0, 0, angle += 5}); }
    static void describe(Describe<Spinner>& d) { d.type("Spinner"); }
};

const char* kMachine = R"({
  "parameters": [{"name": "Pop", "kind": "trigger"}],
  "start": "Rest",
  "states": [
    {"name": "Rest", "tracks": [{"property": "scale", "keys": [[0, [1, 1]]]}]},
    {"name": "Popping", "length": 0.5,
     "tracks": [{"property": "scale", "ease": "Linear", "keys": [[0, [1, 1]], [0.5, [2, 2]]]}]}
  ],
  "transitions": [
    {"from": "Rest", "to": "Popping", "trigger": "Pop"},
    {"from": "Popping", "to": "Rest", "exitTime": 1}
  ]})";

class FrameChanges : public ::testing::Test {
public:
    void SetUp() override {
        w.content.write("sprites/red.svg", squareSvg("#FF0000"));
        w.content.write("sprites/blue.svg", squareSvg("#0000FF"));
        w.content.write("animations/pop.json", kMachine);
        w.renderOptions.everyFrame = true; // as in the window
        Engine& e = w.start();
        registerAnimTypes(e.registry());
        registerUiTypes(e.registry());
        e.registry().add<LateMover>();
        e.registry().add<Spinner>();
        addInterface(e, makeTextShaper());
        w.load(std::string(R"({"objects": [)") + kCamera + R"(,
            {"name": "Box", "components": [{"type": "SpriteView", "sprite": "sprites/red.svg"},
              {"type": "StateAnimator", "machine": "animations/pop.json"}]},
            {"name": "Hidden", "active": false, "position": [-1, -1, 0], "components": [
              {"type": "SpriteView", "sprite": "sprites/blue.svg", "sortingOrder": -1}]},
            {"name": "Front", "position": [1, 1, 0], "components": [
              {"type": "SpriteView", "sprite": "sprites/blue.svg", "sortingOrder": 1}]},
            {"name": "Over", "position": [1.3, 1.2, 0], "components": [
              {"type": "SpriteView", "sprite": "sprites/red.svg", "colour": "#FFFFFF80",
               "sortingOrder": 2}]},
            {"name": "Glass", "position": [0.8, 0.7, 0], "components": [
              {"type": "SpriteView", "sprite": "sprites/blue.svg", "colour": "#FFFFFF40",
               "sortingOrder": 2}]},
            {"name": "FX", "components": [{"type": "ParticleEmitter", "playOnStart": false,
              "lifetime": [0.5, 0.5]}]},
            {"name": "Canvas", "components": [{"type": "UiCanvas"}], "children": [
              {"name": "Label", "components": [{"type": "UiRect", "size": [150, 60]},
                {"type": "TextLabel", "text": "one", "fontSize": 30}]}]}]})");
        w.frames(3); // first drawing, then settled
    }
    /// Presents during `n` frames of 1/60 s.
    std::uint64_t presentsIn(int n) {
        const std::uint64_t before = w.render->drawings();
        w.frames(n);
        return w.render->drawings() - before;
    }
    GameObject& find(const char* path) { return *w.engine->scene().findByPath(path); }
    bool settled() {
        const NextFrame next = w.engine->nextFrame();
        return !next.soon && std::isinf(next.inSeconds);
    }
    RenderWorld w;
};

/// The largest difference of a colour channel between two frames.
int largestDifference(const ImageRGBA& a, const ImageRGBA& b) {
    if (a.pixels.size() != b.pixels.size()) return 255;
    int most = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        most = std::max(most, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
    return most;
}

TEST_F(FrameChanges, AnIdleScenePresentsNothingAndWantsNoFrame) {
    EXPECT_GE(w.render->drawings(), 1u);
    const std::uint64_t unchanged = w.render->unchangedFrames();
    EXPECT_EQ(presentsIn(30), 0u);
    EXPECT_EQ(w.render->unchangedFrames() - unchanged, 30u);
    EXPECT_TRUE(settled());
}

TEST_F(FrameChanges, EachChangePresentsTheFramesItNeedsThenStops) {
    struct Case {
        const char* what;
        std::function<void(FrameChanges&)> act;
        std::uint64_t least, most; // presents during the 60 frames after it
    };
    const Case cases[] = {
        {"a half-second tween",
         [](FrameChanges& f) {
             f.w.engine->tweens().localPosition(f.find("Box"), {1, 0, 0}, 0.5f);
         },
         29, 31},
        {"an animator's half-second state",
         [](FrameChanges& f) { f.find("Box").getComponent<StateAnimator>()->trigger("Pop"); }, 29,
         33},
        {"a burst of half-second particles",
         [](FrameChanges& f) { f.find("FX").getComponent<ParticleEmitter>()->emit(5); }, 29, 31},
        {"a text change",
         [](FrameChanges& f) { f.find("Canvas/Label").getComponent<TextLabel>()->text = "two"; }, 1,
         1},
        {"a tap on nothing",
         [](FrameChanges& f) {
             f.w.engine->input().queueTouch(0, TouchPhase::Began, {10, 10});
             f.w.engine->runFrame(1.f / 60);
             f.w.engine->input().queueTouch(0, TouchPhase::Ended, {10, 10});
         },
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(presentsIn(5), 0u);
        c.act(*this);
        const std::uint64_t presents = presentsIn(60);
        EXPECT_GE(presents, c.least);
        EXPECT_LE(presents, c.most);
        EXPECT_EQ(presentsIn(10), 0u);
        EXPECT_TRUE(settled());
    }
}

TEST_F(FrameChanges, ASequencesWaitSaysWhenTheNextFrameIsDue) {
    GameObject& box = find("Box");
    LateMover& mover = box.addComponent<LateMover>();
    w.frames(1); // started: waits two seconds from now
    NextFrame next = w.engine->nextFrame();
    EXPECT_FALSE(next.soon);
    EXPECT_NEAR(next.inSeconds, 2, 1e-6);
    w.engine->runFrame(1);
    EXPECT_NEAR(w.engine->nextFrame().inSeconds, 1, 1e-6);
    // a window that waits that long runs one frame of that length: the move is on time
    const std::uint64_t before = w.render->drawings();
    w.engine->runFrame(float(w.engine->nextFrame().inSeconds));
    EXPECT_TRUE(mover.moved);
    EXPECT_EQ(w.render->drawings(), before + 1);
    EXPECT_EQ(presentsIn(5), 0u);
    // the time scale stretches a wait of game time
    LateMover& second = box.addComponent<LateMover>();
    w.engine->clock().setTimeScale(0.5f);
    w.frames(1);
    EXPECT_NEAR(w.engine->nextFrame().inSeconds, 4, 1e-6);
    w.engine->clock().setTimeScale(0);
    EXPECT_TRUE(std::isinf(w.engine->nextFrame().inSeconds));
    EXPECT_FALSE(second.moved);
}

TEST_F(FrameChanges, DrawNowAndScreenshotsDrawInFullWhenNothingChanged) {
    const std::uint64_t before = w.render->drawings();
    w.render->drawNow();
    EXPECT_EQ(w.render->drawings(), before + 1);
    // an invalidated drawing (the window uncovered) shows again in the next frame
    w.render->invalidate();
    EXPECT_EQ(presentsIn(1), 1u);
    EXPECT_EQ(presentsIn(3), 0u);
}

TEST_F(FrameChanges, WhatLiesBehindAndInFrontOfTheMovingIsDrawnOnceIntoLayers) {
    find("Front").addComponent<Spinner>();
    EXPECT_EQ(presentsIn(5), 5u);
    EXPECT_EQ(w.render->layerBuilds(), 2u);
    EXPECT_EQ(w.render->layerCommands(), 2u); // the background and the box
    EXPECT_EQ(w.render->frontCommands(), 3u); // the two see-through sprites and the label
    EXPECT_EQ(presentsIn(10), 10u);
    EXPECT_EQ(w.render->layerBuilds(), 2u);
    // the frame shown through the layers is the frame drawn in full (blending a layer
    // rounds a little)
    const ImageRGBA shown = w.render->renderer()->readFrame();
    EXPECT_LE(largestDifference(shown, w.shot()), 4);

    struct Case {
        const char* what;
        std::function<void(FrameChanges&)> change;
    };
    const Case cases[] = {
        {"an object in it moves",
         [](FrameChanges& f) {
             f.find("Box").setLocalPosition({0.5f, 0, 0});
         }},
        {"an object in it changes sprite",
         [](FrameChanges& f) {
             f.find("Box").getComponent<SpriteView>()->sprite.path = "sprites/blue.svg";
         }},
        {"an object in it is activated", [](FrameChanges& f) { f.find("Hidden").setActive(true); }},
        {"an object in front moves",
         [](FrameChanges& f) {
             f.find("Glass").setLocalPosition({0.6f, 0.7f, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t builds = w.render->layerBuilds();
        c.change(*this);
        EXPECT_EQ(presentsIn(5), 5u);
        EXPECT_GE(w.render->layerBuilds(), builds + 1);
        EXPECT_LE(w.render->layerBuilds(), builds + 2); // a new sprite's upload counts once
        const std::uint64_t after = w.render->layerBuilds();
        EXPECT_EQ(presentsIn(5), 5u);
        EXPECT_EQ(w.render->layerBuilds(), after);
        EXPECT_LE(largestDifference(w.render->renderer()->readFrame(), w.shot()), 4);
    }
}

} // namespace
} // namespace pp::test
