// The popcorn level: the variant a stored key plays, the popper's countdown, the bowl's
// counting (each landing once, a piece handed out again counting anew), the one win, and
// the authoring rules.
#include <gtest/gtest.h>

#include "core/interstitial.h"
#include "minigames/physics/popcorn/delete_popcorn.h"
#include "minigames/physics/popcorn/popcorn.h"
#include "minigames/physics/popcorn/popcorn_spawn.h"
#include "minigames/physics/register_physics_games.h"
#include "platform/physics2d/physics2d.h"
#include "platform/register.h"
#include "platform/scene/game_object.h"
#include "platform/settings/settings.h"
#include "platform/ui/text_label.h"
#include "presentation/pool/object_pooler.h"
#include "presentation/register_presentation.h"
#include "support/physics_fixture.h"

namespace pp::test {
namespace {

// Plays the popcorn level with pooled pieces in a 2D physics world. The popper takes pieces from
// the pool while the pointer is held; the bowl counts each landing, moves the piece to another
// layer and puts it away two seconds later; the level keeps the goal, the label and the win.
// makeLevel builds all of this, and the first step starts it, choosing the variant and its goal.
// Tests that want a small goal therefore set currentGoal only after that step.
void registerPopcornTestTypes(Registry& registry) {
    registerPlatformTypes(registry);
    registerPresentationTypes(registry);
    registerPhysicsGameTypes(registry);
}

class PopcornTest : public PhysicsTest<PhysicsWorld2D, registerPopcornTestTypes> {
protected:
    void SetUp() override {
        start();
        engine->log().setQuiet(true);
        // The piece is made detached, outside the scene, so that a search by tag finds the pieces
        // handed out and not their model.
        prefab = scene().createDetached("Piece");
        prefab->setTag("Popcorn");
        // Layer 12 is for flying pieces. A counted piece moves to 11, and handing it out again
        // must bring it back to 12.
        prefab->setLayer(12);
        prefab->addComponent<Body2D>();
        prefab->addComponent<CircleShape2D>().setRadius(0.2f);
    }
    /// A level of `variants` variants (goals 10, 20, ...), one bowl at the origin with its
    /// label, a popper 3 units to its left pointing straight up, a pool of `poolSize`.
    Popcorn& makeLevel(int variants, int poolSize = 3) {
        GameObject& level = scene().createObject("Level");
        auto& pool = scene().createObject("Pool", &level).addComponent<ObjectPooler>();
        pool.pools.push_back({"Popcorn", prefab.get(), poolSize});
        auto& game = scene().createObject("Game", &level).addComponent<Popcorn>();
        for (int v = 0; v < variants; ++v) {
            GameObject& variant = scene().createObject("Variant" + std::to_string(v), &level);
            variant.setActive(false);
            game.Levels.push_back(&variant);
            // likeGoal runs parallel to Levels, so variant 2 gets goal 30.
            game.likeGoal.push_back(10 * (v + 1));
        }
        GameObject& bowl = scene().createObject("Bowl", &level);
        // The bowl reaches from -1 to 1 in x and its top is at 0.1. The popper at -3 shoots
        // straight up beside it, so its shots do not land in the bowl.
        bowl.addComponent<BoxShape2D>().setSize({2, 0.2f});
        auto& bin = bowl.addComponent<DeletePopcorn>();
        bin.tm = &scene().createObject("Count", &level).addComponent<TextLabel>();
        GameObject& popper = scene().createObject("Popper", &level);
        popper.setPosition({-3, 0, 0});
        spawn = &popper.addComponent<PopcornSpawn>();
        // The hint starts active, so that a test can see it being hidden.
        hint = &scene().createObject("Hint", &level);
        spawn->tutorial = hint;
        GameObject& win = scene().createObject("WinScreen", &level);
        win.setActive(false);
        game.winScreen = &win;
        return game;
    }
    // makeLevel does not set lievik; the level has it once started, so the label is read only
    // after the first step.
    std::string label(const Popcorn& p) const { return p.lievik->tm->text; }
    /// A piece from the pool dropped onto the bowl from just above it.
    GameObject* drop() {
        // The piece has radius 0.2, so its underside starts at 0.4 and falls 0.3 to the bowl's
        // top.
        return ObjectPooler::live(*engine)->SpawnFromPool("Popcorn", {0, 0.6f, 0});
    }
    // The event is only queued here and takes effect in the next step.
    void hold(bool down) {
        engine->input().queuePointer(down ? PointerAction::Down : PointerAction::Up, {10, 10});
    }
    std::vector<std::string> problems(const Popcorn& p) {
        std::vector<std::string> out;
        engine->registry().tableOf<Popcorn>().check(&p, out);
        return out;
    }

    // The pool is given only the address of this piece, so the fixture has to keep it alive while
    // pieces are made from it.
    std::unique_ptr<GameObject> prefab;
    PopcornSpawn* spawn = nullptr;
    GameObject* hint = nullptr;
};

TEST_F(PopcornTest, TheStoredKeyChoosesTheVariantAndTheLastIsNeverPlayed) {
    struct Case {
        int stored, played;
    };
    // Of four variants only 0 to 2 are played. A stored 3 names the last one and starts again at
    // 0, as does anything beyond it or below zero.
    for (Case c : {Case{-3, 0}, Case{0, 0}, Case{2, 2}, Case{3, 0}, Case{8, 0}}) {
        SCOPED_TRACE(c.stored);
        SetUp();
        engine->settings().setInt("PopcornLevel", c.stored);
        Popcorn& p = makeLevel(4);
        steps(1);
        EXPECT_EQ(p.currentLevel, c.played);
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(p.Levels[std::size_t(v)]->activeSelf(), v == c.played);
        EXPECT_EQ(p.currentGoal, 10 * (c.played + 1));
        EXPECT_EQ(label(p), "0/" + std::to_string(p.currentGoal));
    }
}

TEST_F(PopcornTest, AHoldShorterThanTheSpawnRateFiresNothingAndReleasingPausesTheCountdown) {
    makeLevel(2);
    steps(1);
    ASSERT_FLOAT_EQ(spawn->T, 0.5f);
    hold(true);
    steps(1);
    EXPECT_FALSE(hint->activeSelf()) << "the hint hides at the first hold";
    // 21 held frames use up 0.42 s of the 0.5 s countdown and leave 0.08. The 30 frames after the
    // release take nothing from it.
    steps(20); // 0.42 s held in all
    hold(false);
    steps(30);
    EXPECT_EQ(spawn->shots, 0);
    EXPECT_NEAR(spawn->T, 0.08f, 1e-3f) << "the countdown waited for the next hold";
    hold(true);
    steps(3); // 0.48 s held in all
    EXPECT_EQ(spawn->shots, 0);
    // Three held frames have left about 0.02 s, so the shot falls within these four. At most three
    // frames follow it, which keeps the restarted countdown at 0.44 or more.
    steps(4); // the countdown fell below zero: one shot, and it starts again
    EXPECT_EQ(spawn->shots, 1);
    EXPECT_EQ(scene().findAllByTag("Popcorn").size(), 1u);
    EXPECT_GT(spawn->T, 0.4f);
}

TEST_F(PopcornTest, ABouncingPieceCountsOnceAndIsPutAwayAfterTwoSeconds) {
    Popcorn& p = makeLevel(2);
    steps(1);
    prefab->getComponent<CircleShape2D>()->setBounciness(0.9f);
    GameObject* piece = drop();
    // A piece the pool copied before the change to the prefab would keep its old bounce, so it is
    // set on the piece itself as well.
    piece->getComponent<CircleShape2D>()->setBounciness(0.9f);
    steps(60); // bounces on the bowl several times
    EXPECT_EQ(p.currentLikes, 1);
    EXPECT_EQ(piece->layer(), 11) << "a counted piece leaves the flying pieces' layer";
    EXPECT_EQ(label(p), "1/10");
    steps(70); // 2.6 s in all
    EXPECT_FALSE(piece->activeSelf()) << "put away for the pool";
    // The bowl must also drop its record of the piece, or the entry would outlast the landing it
    // stands for.
    EXPECT_TRUE(p.lievik->corns.empty());
}

TEST_F(PopcornTest, APieceHandedOutAgainBeforeItsPutAwayCountsAgainAndKeepsFlying) {
    Popcorn& p = makeLevel(2, 1);
    steps(1);
    GameObject* piece = drop();
    steps(20);
    ASSERT_EQ(p.currentLikes, 1);
    // The piece is still active and waiting to be put away when the pool hands it out a second
    // time.
    ASSERT_EQ(drop(), piece) << "a pool of one hands the same piece out again";
    EXPECT_EQ(piece->layer(), 12);
    EXPECT_FALSE(p.lievik->counted(*piece));
    steps(20);
    EXPECT_EQ(p.currentLikes, 2);
    ObjectPooler::live(*engine)->SpawnFromPool("Popcorn", {5, 5, 0}); // third time, away
    // The first landing came within the first 20 frames, so its two seconds are over by frame 120,
    // which is reached here. The second landing came between frames 20 and 40 and may still be
    // waiting.
    steps(80); // the first put-away (2 s after the first landing) is past
    EXPECT_TRUE(piece->activeSelf()) << "an earlier landing's put-away leaves it alone";
    EXPECT_EQ(p.currentLikes, 2);
}

TEST_F(PopcornTest, TheGoalWinsOnceTheKeyMovesOnAndTheLabelCountsOn) {
    engine->settings().setInt("PopcornLevel", 2); // the last played of four
    Popcorn& p = makeLevel(4);
    steps(1);
    // Starting took the goal 30 from variant 2, so the lower goal has to be set after that step.
    p.currentGoal = 2;
    // The second like reaches the goal and wins; the third only moves the label on to 3/2 and must
    // not move the key again.
    for (int i = 0; i < 3; ++i)
        p.AddLike();
    EXPECT_TRUE(p.Once);
    EXPECT_EQ(label(p), "3/2");
    EXPECT_EQ(engine->settings().getInt("PopcornLevel"), 3);
    p.Win(); // a late second report decides nothing
    EXPECT_EQ(engine->settings().getInt("PopcornLevel"), 3);
    EXPECT_FALSE(p.winScreen->activeSelf());
    steps(40);
    EXPECT_TRUE(p.winScreen->activeSelf());
    SetUp();
    engine->settings().setInt("PopcornLevel", 3);
    Popcorn& next = makeLevel(4);
    steps(1);
    EXPECT_EQ(next.currentLevel, 0) << "the stored last entry plays the first again";
}

TEST_F(PopcornTest, TheWinScreenComesAfterHalfASecondAndAnotherWhenInterstitialsIs4) {
    struct Case {
        int interstitials;
        float seconds; // from the winning like to the win screen
    };
    for (Case c : {Case{0, 0.5f}, Case{4, 1.0f}}) {
        SCOPED_TRACE(c.interstitials);
        SetUp();
        engine->processValue<AdHostValues>().ABinterstitial = c.interstitials;
        Popcorn& p = makeLevel(2);
        steps(1);
        p.currentGoal = 1;
        p.AddLike();
        // Adding 0.5 rounds to the nearest frame, because a quotient just under 25 would otherwise
        // be cut to 24. The screen is then checked at frames 22 and 28, or 47 and 53 for the
        // longer wait.
        const int frames = int(c.seconds / 0.02f + 0.5f);
        steps(frames - 3);
        EXPECT_FALSE(p.winScreen->activeSelf());
        steps(6); // a wait begun in a frame is first checked in the next one
        EXPECT_TRUE(p.winScreen->activeSelf());
    }
}

TEST_F(PopcornTest, TheRulesReportMissingGoalsAndGoalsNoPoolCanDeliver) {
    Popcorn& p = makeLevel(3);
    EXPECT_TRUE(problems(p).empty());
    // Two goals for three variants break two rules at once: variant 2 has none, and entry 1 is
    // zero. Comparing the whole list also fixes the order of the reports.
    p.likeGoal = {5, 0};
    EXPECT_EQ(problems(p),
              (std::vector<std::string>{"\"likeGoal\" has no goal for variant 2 (Variant2)",
                                        "\"likeGoal\" entry 1: goal 0 must be at least 1"}));
    p.likeGoal = {5, 6, 7};
    // All three goals are valid now, but no pool is called "Popcorn" any more, so each goal is
    // reported as out of reach.
    scene().findByPath("Level/Pool")->getComponent<ObjectPooler>()->pools[0].tag = "Corn";
    const auto got = problems(p);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], "\"likeGoal\" entry 0: goal 5 is above what the pool can deliver: the "
                      "level has no \"Popcorn\" pool of at least one piece");
}

} // namespace
} // namespace pp::test
