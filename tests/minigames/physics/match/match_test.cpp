// The love-ball level: which variant a stored key plays, the one outcome of a level (the
// second ball's report, a hazard after the meeting, a meeting after a loss), the taps that
// remove blocks, and the loss of balls that rest apart with nothing left to tap.
#include <gtest/gtest.h>

#include "core/interstitial.h"
#include "minigames/physics/match/love_ball.h"
#include "minigames/physics/match/match_manager.h"
#include "minigames/physics/match/tap_block.h"
#include "minigames/physics/register_physics_games.h"
#include "platform/physics2d/physics2d.h"
#include "platform/register.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/settings/settings.h"
#include "support/physics_fixture.h"

namespace pp::test {
namespace {

// Drives the love-ball level through a real 2D physics world and judges it by the manager's
// fields, its two screens, the burst copies and the stored "MatchLevel" key. Each test first
// builds a level of inactive variants, then puts balls, boxes or tap blocks into variant 0, and
// only then steps a frame, in which the manager starts and shows one variant. From there a
// meeting, a hazard, a tap or a direct call to win() or Lost() brings the outcome. Tests that loop
// over cases call start() before each new level.
void registerMatchTestTypes(Registry& registry) {
    registerPlatformTypes(registry);
    registerPhysicsGameTypes(registry);
}

// The ball and box builders parent what they make to variant 0, so those objects stay inactive
// until the manager shows that variant. makeLevel must come first, because the builders need its
// manager and its burst source.
class MatchTest : public PhysicsTest<PhysicsWorld2D, registerMatchTestTypes> {
protected:
    /// A level of `variants` variants; the burst is a template-like object kept inactive.
    MatchManager& makeLevel(int variants) {
        GameObject& level = scene().createObject("Level");
        auto& m = level.addComponent<MatchManager>();
        for (int v = 0; v < variants; ++v) {
            GameObject& variant = scene().createObject("Variant" + std::to_string(v), &level);
            variant.setActive(false);
            m.levels.push_back(&variant);
        }
        // Both screens start inactive, so a screen found active later was shown by the level and
        // not by the setup.
        GameObject& win = scene().createObject("WinScreen", &level);
        win.setActive(false);
        m.winScreen = &win;
        GameObject& lost = scene().createObject("LostScreen", &level);
        lost.setActive(false);
        m.lostScreen = &lost;
        // The burst is made at the scene's top level and not under the level, because bursts()
        // looks only at root objects.
        burst = &scene().createObject("Burst");
        burst->setActive(false);
        return m;
    }
    // The index is not checked, so the level must have been made with more than v variants.
    GameObject& variant(MatchManager& m, int v = 0) { return *m.levels[std::size_t(v)]; }
    /// A falling ball tagged "LoveBall" in variant `v`, reporting to `m`.
    GameObject& makeBall(MatchManager& m, const std::string& name, Vec2 at, float gravity = 1) {
        GameObject& o = scene().createObject(name, &variant(m));
        o.setTag("LoveBall");
        o.setPosition({at.x, at.y, 0});
        // A scale of 0 leaves a ball hanging where it is placed until something hits it, which
        // gives the falling ball a fixed target.
        o.addComponent<Body2D>().setGravityScale(gravity);
        o.addComponent<CircleShape2D>().setRadius(0.5f);
        auto& ball = o.addComponent<LoveBall>();
        ball.matchManager = &m;
        ball.ballsHit = burst;
        return o;
    }
    GameObject& makeBox(MatchManager& m, const std::string& name, Vec2 at, Vec2 size,
                        const std::string& tag = "") {
        // A box gets a shape but no Body2D, so nothing here gives it gravity or speed; it serves
        // as floor, spikes or block.
        GameObject& o = scene().createObject(name, &variant(m));
        o.setPosition({at.x, at.y, 0});
        o.addComponent<BoxShape2D>().setSize(size);
        if (!tag.empty()) o.setTag(tag);
        return o;
    }
    // Copies are recognised by the source's name. With the source and one copy n is 2 and the
    // result 1; before makeLevel there is no source and the result would be -1.
    int bursts() const {
        int n = 0;
        for (std::size_t i = 0; i < engine->scene().rootCount(); ++i)
            n += engine->scene().root(i)->name() == "Burst" ? 1 : 0;
        return n - 1; // the source
    }
    // Returns the index of the active variant, or -1 if none is active. A count other than one
    // fails the test but does not stop it, and an unset entry in levels would be dereferenced, so
    // this is for complete levels.
    int played(const MatchManager& m) const {
        int shown = -1, count = 0;
        for (std::size_t i = 0; i < m.levels.size(); ++i)
            if (m.levels[i]->activeSelf()) shown = int(i), ++count;
        EXPECT_EQ(count, 1);
        return shown;
    }
    void addCamera() {
        GameObject& cam = scene().createObject("Camera");
        cam.setPosition({0, 0, -10});
        // The size is half the visible height, so 1920 pixels span 19.2 units. The world point (0,
        // 3) therefore lies at pixel (540, 960 + 300), where the tap test presses.
        cam.addComponent<Camera>().size = 9.6f; // 100 pixels a unit on 1080 x 1920
    }
    GameObject* burst = nullptr;
};

TEST_F(MatchTest, TheStoredKeyChoosesTheVariantAndAWinStoresTheIndexPlayedPlusOne) {
    struct Case {
        int stored, played; // -1: any, drawn
    };
    // With three variants the valid keys are 0 to 2. A negative key plays variant 0, while 3 and
    // 40 lie past the end and may show any of the three.
    for (Case c : {Case{-3, 0}, Case{0, 0}, Case{2, 2}, Case{3, -1}, Case{40, -1}}) {
        SCOPED_TRACE(c.stored);
        start();
        engine->settings().setInt("MatchLevel", c.stored);
        MatchManager& m = makeLevel(3);
        steps(1);
        const int shown = played(m);
        if (c.played >= 0) EXPECT_EQ(shown, c.played);
        EXPECT_EQ(m.currentLevel, shown);
        m.win();
        // The new key comes from the variant shown, not from the old key: a stored 40 that drew
        // variant 1 becomes 2.
        EXPECT_EQ(engine->settings().getInt("MatchLevel"), shown + 1);
    }
}

TEST_F(MatchTest, TheBallsMeetingWinsOnceWithOneBurstAndTheSecondBallsReportIgnored) {
    MatchManager& m = makeLevel(1);
    GameObject& a = makeBall(m, "A", {0, 2});
    // B has no gravity and waits at -2. The centres start 4 units apart and the radii add up to 1,
    // so A falls 3 units before they touch.
    GameObject& b = makeBall(m, "B", {0, -2}, 0);
    steps(1);
    // Stopping at the first ended frame lets the checks begin right at the meeting; 60 frames, or
    // 1.2 s, is the limit if the balls never meet.
    for (int i = 0; i < 60 && !m.ended; ++i)
        steps(1);
    ASSERT_TRUE(m.won);
    m.win(); // a second report of the meeting, straight to the manager
    steps(2);
    EXPECT_EQ(engine->settings().getInt("MatchLevel"), 1) << "the key moved on once";
    EXPECT_EQ(bursts(), 1) << "one burst where they met";
    EXPECT_TRUE(a.getComponent<LoveBall>()->end);
    // A kinematic body at zero speed is moved by neither gravity nor contacts, which is what holds
    // both balls in place.
    for (GameObject* o : {&a, &b}) {
        const Body2D* body = o->getComponent<Body2D>();
        EXPECT_TRUE(body->kinematic());
        EXPECT_FLOAT_EQ(body->velocity().length(), 0.f);
    }
    const Vec3 met = a.position();
    steps(10);
    EXPECT_EQ(a.position(), met) << "both balls stay where they met";
    m.Lost(); // a late report of the other ending changes nothing
    // 1.6 s is longer than the one second the win screen waits, so a late loss would have had time
    // to show its own screen.
    steps(80);
    EXPECT_TRUE(m.winScreen->activeSelf());
    EXPECT_FALSE(m.lostScreen->activeSelf());
}

TEST_F(MatchTest, TheFirstEndingStandsWhateverTouchesLater) {
    struct Case {
        const char* name;
        bool hazardFirst;
    };
    for (Case c :
         {Case{"hazard, then the other ball", true}, Case{"the meeting, then a hazard", false}}) {
        SCOPED_TRACE(c.name);
        start();
        MatchManager& m = makeLevel(1);
        // A falls onto B (hazardFirst: onto spikes first, then rolls onto nothing but B)
        GameObject& a = makeBall(m, "A", {0, 3});
        makeBall(m, "B", {0, -3}, 0);
        // The upper spikes end at y 1.1, so A touches them at height 1.6, well above B at -3. The
        // lower ones end at -4.9, beneath B's underside at -3.5, so the balls meet first.
        if (c.hazardFirst)
            makeBox(m, "Spikes", {0, 1}, {0.4f, 0.2f}, "MatchLost");
        else
            makeBox(m, "Spikes", {0, -5}, {4, 0.2f}, "MatchLost");
        steps(1);
        for (int i = 0; i < 120 && !m.ended; ++i)
            steps(1);
        ASSERT_TRUE(m.ended);
        EXPECT_EQ(m.won, !c.hazardFirst);
        if (c.hazardFirst) {
            // the loss stands: A is pushed onto B now, and nothing is won
            a.setPosition({0, -1.9f, 0});
            // A now sits 1.1 above B's centre with radii adding up to 1, so at 5 units a second
            // the gap of 0.1 closes within about a frame.
            a.getComponent<Body2D>()->setVelocity({0, -5});
            steps(30);
            EXPECT_FALSE(m.won);
            EXPECT_EQ(engine->settings().getInt("MatchLevel"), 0) << "a loss keeps the key";
            EXPECT_EQ(bursts(), 0);
            EXPECT_TRUE(m.lostScreen->activeSelf()) << "the lost screen comes at once";
        } else {
            // B (kinematic now) is moved onto the spikes: the win stands
            GameObject* b = variant(m).findChild("B");
            // The win made B kinematic, and it was built with gravity scale 0. Both must be
            // undone, or B would go on hanging above the spikes.
            b->getComponent<Body2D>()->setKinematic(false);
            b->getComponent<Body2D>()->setGravityScale(1);
            steps(90);
            EXPECT_TRUE(m.won);
            EXPECT_FALSE(m.lostScreen->activeSelf());
            EXPECT_EQ(engine->settings().getInt("MatchLevel"), 1);
        }
    }
}

TEST_F(MatchTest, BallsRestingApartAreLostOnlyOnceNoBlockIsLeftToTap) {
    MatchManager& m = makeLevel(1);
    m.restSeconds = 1;
    // The floor's top is at -0.8 and the balls' centres at -0.3 with radius 0.5, so they start
    // already resting on it, 6 units apart.
    makeBox(m, "Floor", {0, -1}, {10, 0.4f});
    makeBall(m, "A", {-3, -0.3f});
    makeBall(m, "B", {3, -0.3f});
    GameObject& block = makeBox(m, "Block", {0, 3}, {1, 0.4f});
    block.addComponent<TapBlock>();
    // The tap destroys the block, after which the plain reference must not be used; the Ref turns
    // false instead.
    const Ref<GameObject> kept(&block);
    addCamera();
    steps(1);
    ASSERT_EQ(m.blocksLeft, 1);
    steps(150); // 3 s at rest with a block still standing: the player may still act
    EXPECT_FALSE(m.ended);
    // Press and release are queued in separate frames, so the level sees a whole tap.
    engine->input().queuePointer(PointerAction::Down, {540, 960 + 300});
    steps(1);
    engine->input().queuePointer(PointerAction::Up, {540, 960 + 300});
    steps(1);
    EXPECT_FALSE(kept) << "tapped away";
    EXPECT_EQ(m.blocksLeft, 0);
    EXPECT_EQ(m.removed, 1);
    steps(40); // 0.8 s
    // By now the balls have rested for almost 4 s in all, so this holds only if the time before
    // the last block went is not counted towards restSeconds.
    EXPECT_FALSE(m.ended);
    steps(20);
    EXPECT_TRUE(m.ended);
    EXPECT_FALSE(m.won);
    EXPECT_TRUE(m.lostScreen->activeSelf());
}

TEST_F(MatchTest, ATapAfterTheOutcomeRemovesNothing) {
    MatchManager& m = makeLevel(1);
    GameObject& block = makeBox(m, "Block", {0, 0}, {1, 0.4f});
    block.addComponent<TapBlock>();
    addCamera();
    steps(1);
    m.Lost();
    engine->input().queuePointer(PointerAction::Down, {540, 960});
    steps(1);
    engine->input().queuePointer(PointerAction::Up, {540, 960});
    steps(1);
    // A removal is first only requested, so the request is checked as well as the count. The
    // reference is still valid because nothing destroyed the block.
    EXPECT_FALSE(block.destroyRequested());
    EXPECT_EQ(m.blocksLeft, 1);
}

TEST_F(MatchTest, TheWinScreenComesAfterOneSecondOrOneAndAHalfWithInterstitialsFour) {
    for (int ab : {0, 4}) {
        SCOPED_TRACE(ab);
        start();
        engine->processValue<AdHostValues>().ABinterstitial = ab;
        MatchManager& m = makeLevel(1);
        steps(1);
        m.win();
        // The screen is checked two frames before and two after the due frame: 48 and 52 for one
        // second, 73 and 77 for one and a half.
        const int due = ab == 4 ? 75 : 50; // frames of 0.02 s
        steps(due - 2);
        EXPECT_FALSE(m.winScreen->activeSelf());
        steps(4);
        EXPECT_TRUE(m.winScreen->activeSelf());
    }
}

// validate's rules, and a level that breaks them still starts without a variant to show
TEST_F(MatchTest, AManagerWithoutVariantsOrScreensIsReportedAndStillStarts) {
    struct Case {
        const char* name;
        void (*edit)(MatchManager&);
        const char* problem; // "" = none
    };
    // Each edit breaks a sound level in one way, so exactly one problem is expected. makeLevel(2)
    // fills entries 0 and 1, which makes the pushed empty one entry 2.
    const Case cases[] = {
        {"as authored", [](MatchManager&) {}, ""},
        {"no variant", [](MatchManager& m) { m.levels.clear(); }, "\"levels\" lists no variant"},
        {"an unset variant", [](MatchManager& m) { m.levels.push_back({}); },
         "\"levels\" entry 2 is not set"},
        {"no lost screen", [](MatchManager& m) { m.lostScreen.reset(); },
         "\"lostScreen\" is not set"},
        {"no rest", [](MatchManager& m) { m.restSeconds = 0; }, "\"restSeconds\" must be above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        MatchManager& m = makeLevel(2);
        c.edit(m);
        std::vector<std::string> problems;
        engine->registry().find("MatchManager")->check(&m, problems);
        // The message after EXPECT_TRUE is built only on failure, so front() is not called on an
        // empty list.
        if (*c.problem == 0) {
            EXPECT_TRUE(problems.empty()) << problems.front();
        } else {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        }
        // Only the level without variants is also run; the other broken ones are checked but not
        // started.
        if (m.levels.empty()) {
            steps(2); // nothing to show: logged, no crash
            EXPECT_EQ(m.blocksLeft, 0);
        }
    }
}

} // namespace
} // namespace pp::test
