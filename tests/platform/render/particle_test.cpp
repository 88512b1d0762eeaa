// Particle emitters: bursts and rate over a cycle, lifetimes, stop and clear, world or
// local space, one-shot copies that remove themselves, and randomness kept apart from the
// game's own draws.
#include <gtest/gtest.h>

#include "platform/anim/particle_emitter.h"
#include "platform/content/content.h"
#include "platform/scene/scene.h"
#include "render_fixture.h"

namespace pp::test {
namespace {

class Particles : public ::testing::Test {
protected:
    // Starts a fresh engine on each call and loads a camera plus one emitter object. `fields` is
    // pasted in as the emitter's last JSON members, so it must not be empty or end with a comma,
    // while `extraObjects` has to begin with one. A second call destroys the earlier engine, and
    // references from the first must not be used after it.
    ParticleEmitter& load(const std::string& fields, const std::string& extraObjects = "") {
        w.start();
        w.load(std::string(R"({"objects": [)") + kCamera +
               R"(, {"name": "FX", "components": [{"type": "ParticleEmitter", )" + fields + "}]}" +
               extraObjects + "]}");
        return *w.engine->scene().findByName("FX")->getComponent<ParticleEmitter>();
    }
    RenderWorld w;
};

TEST_F(Particles, BurstsAndRateFollowTheCycle) {
    ParticleEmitter& e = load(
        R"("duration": 1, "rate": 10, "bursts": [{"time": 0, "count": 5}, {"time": 0.5, "count": 3}],
        "lifetime": [10, 10])");
    w.frames(1, 0.1f); // started, played, the burst at 0 and one rate particle
    EXPECT_EQ(e.particleCount(), 6);
    w.frames(4, 0.1f); // up to 0.5 s: the second burst
    EXPECT_EQ(e.particleCount(), 5 + 3 + 5);
    // Six more steps reach 1.1 s of a 1 s cycle. The total is 5 + 3 + 10 = 18, give or take one,
    // because 0.1 has no exact float form and a step can fall on either side of the end.
    w.frames(6, 0.1f); // past the end of the cycle: emission stops
    EXPECT_FALSE(e.isEmitting());
    int atEnd = e.particleCount();
    EXPECT_NEAR(atEnd, 5 + 3 + 10, 1);
    // With lives of 10 s no particle can die in this extra second, so an unchanged count means
    // nothing was emitted, not that births matched deaths.
    w.frames(10, 0.1f);
    EXPECT_EQ(e.particleCount(), atEnd);
}

TEST_F(Particles, LoopingRepeatsBurstsAndLifetimesEnd) {
    ParticleEmitter& e = load(
        R"("looping": true, "duration": 0.5, "bursts": [{"time": 0, "count": 4}], "lifetime": [0.75, 0.75])");
    w.frames(1, 0.25f);
    EXPECT_EQ(e.particleCount(), 4);
    w.frames(2, 0.25f); // second cycle's burst at 0.5 s
    EXPECT_EQ(e.particleCount(), 8);
    // This frame ends at 1 s, where the third cycle begins; the expected 4 also means that its
    // burst is not counted yet.
    w.frames(1, 0.25f); // the first four are 0.75 s old
    EXPECT_EQ(e.particleCount(), 4);
    e.stop();
    w.frames(8, 0.25f);
    EXPECT_EQ(e.particleCount(), 0);
    EXPECT_FALSE(e.isAlive());
}

TEST_F(Particles, StopLetsParticlesPlayOutAndClearRemovesThem) {
    ParticleEmitter& e = load(R"("looping": true, "rate": 100, "lifetime": [5, 5])");
    // 100 a second times 0.01 s is one particle a frame, and lives of 5 s outlast the test, so
    // only clear() can lower the count.
    w.frames(10, 0.01f);
    int n = e.particleCount();
    EXPECT_NEAR(n, 10, 1);
    e.stop();
    w.frames(10, 0.01f);
    EXPECT_EQ(e.particleCount(), n);
    e.clear();
    EXPECT_EQ(e.particleCount(), 0);
    e.play();
    w.frames(1, 0.01f);
    EXPECT_EQ(e.particleCount(), 1);
}

TEST_F(Particles, WorldSpaceStaysBehindAMovingEmitterAndLocalSpaceFollows) {
    for (bool world : {true, false}) {
        SCOPED_TRACE(world ? "world" : "local");
        ParticleEmitter& e = load(
            std::string(
                R"("bursts": [{"time": 0, "count": 1}], "startSpeed": [0, 0], "lifetime": [9, 9],
            "worldSpace": )") +
            (world ? "true" : "false"));
        w.frames(1);
        ASSERT_EQ(e.particleCount(), 1);
        // With a start speed of zero the particle has no motion of its own, so its x after this
        // move, 0 or 3, depends on the space alone.
        e.object().setPosition({3, 0, 0});
        w.frames(1);
        Vec3 p = e.worldPosition(e.particles()[0]);
        EXPECT_NEAR(p.x, world ? 0 : 3, 1e-4);
    }
}

TEST_F(Particles, GravitySpeedAndDirectionShapeTheFlight) {
    ParticleEmitter& e = load(
        R"("bursts": [{"time": 0, "count": 20}], "startSpeed": [2, 2], "direction": 90, "spread": 0,
        "gravity": [0, -10, 0], "lifetime": [5, 5])");
    w.frames(1, 0.1f); // emitted at the end of this step, at rest on the emitter
    // Two steps of 0.1 s after the emission take the upward speed from 2 to 1 to 0.
    w.frames(2, 0.1f);
    for (const auto& p : e.particles()) {
        EXPECT_NEAR(p.velocity.x, 0, 1e-4);
        EXPECT_NEAR(p.velocity.y, 2 - 10 * 0.2f, 1e-4);
    }
}

TEST_F(Particles, OneShotCopiesOfATemplatePlayAndRemoveThemselves) {
    w.start();
    w.content.write("templates/Pop.json",
                    R"({"name": "Pop", "components": [{"type": "ParticleEmitter",
        "bursts": [{"time": 0, "count": 12}], "lifetime": [0.2, 0.2], "destroyWhenDone": true}]})");
    w.load(std::string(R"({"objects": [)") + kCamera + "]}");
    GameObject* tmpl = w.engine->content().templateObject("Pop");
    ASSERT_NE(tmpl, nullptr);
    GameObject& copy = w.engine->scene().instantiate(*tmpl, nullptr, Vec3{1, 1, 0});
    w.frames(1);
    EXPECT_EQ(copy.getComponent<ParticleEmitter>()->particleCount(), 12);
    // Counted while the copy still exists. After the 70 frames, about 1.17 s, only the count is
    // compared, since `copy` must not be used any more.
    std::size_t objects = w.engine->scene().objectCount();
    w.frames(70); // past its one-second cycle and its particles' lives
    EXPECT_EQ(w.engine->scene().objectCount(), objects - 1);
    EXPECT_EQ(tmpl->getComponent<ParticleEmitter>()->particleCount(), 0)
        << "the template itself never plays";
}

TEST_F(Particles, EffectsNeverShiftTheGamesRandomDraws) {
    // Both runs have the fixture's fixed seed. One number is drawn after each frame, so an emitter
    // drawing from the game's generator would shift the numbers that follow. At 500 a second,
    // about 83 particles are born in the ten frames.
    auto draws = [](bool withEffects) {
        RenderWorld rw;
        rw.start();
        std::string fx =
            withEffects
                ? R"(, {"name": "FX", "components": [{"type": "ParticleEmitter", "looping": true,
            "rate": 500, "startColours": ["#FF0000", "#00FF00"], "spread": 360}]})"
                : "";
        rw.load(std::string(R"({"objects": [)") + kCamera + fx + "]}");
        std::vector<int> out;
        for (int i = 0; i < 10; ++i) {
            rw.frames(1);
            out.push_back(rw.engine->random().range(0, 1000));
        }
        return out;
    };
    EXPECT_EQ(draws(true), draws(false));
}

TEST_F(Particles, DrawnDotsAndSpritesAppearWhereTheParticlesAre) {
    w.content.write("sprites/dot.svg", squareSvg("#00FF00", 16));
    ParticleEmitter& e =
        load(R"("bursts": [{"time": 0, "count": 1}], "startSpeed": [0, 0], "startSize": [1, 1],
        "startColour": "#FF0000", "lifetime": [9, 9])");
    w.frames(1);
    ImageRGBA img = w.shot();
    EXPECT_GT(pixelAt(img, 100, 200).r, 200);
    EXPECT_LT(pixelAt(img, 100, 200 + 25).r, 50);
    e.sprite.path = "sprites/dot.svg";
    img = w.shot();
    Rgba p = pixelAt(img, 100, 200);
    EXPECT_LT(p.r + p.g + p.b, 30) << "a green sprite tinted red is black";
}

} // namespace
} // namespace pp::test
