// The cut level: which layout "CutLevel" shows and what a win stores, the win's timing, the
// knife's blade under the finger, its stun (held finger, a second wall), what it cuts, and
// that the finish counts once.
#include <gtest/gtest.h>

#include "platform/engine/project.h"
#include "platform/physics3d/physics3d.h"
#include "platform/scene/game_object.h"
#include "players/cut/cut_player.h"

namespace pp::test {
namespace {

constexpr float kFrame = 1.f / 60.f;

// The first cut level of the game's list, with "CutLevel" stored first.
struct CutLevel : CutGame {
    explicit CutLevel(int stored, EngineOptions options = {})
        : CutGame(*new GameSession(std::move(options)), ""), owned(game) {
        int position = -1;
        {
            GameSession probe;
            probe.start();
            position = LevelList(probe).firstHolding("CutMobile");
        }
        EXPECT_GE(position, 0);
        game->settings().setInt("currentLevel", position);
        game->settings().setInt("rated", 1);
        game->settings().setInt("CutLevel", stored);
        game->start();
        game->step();
        level = LevelList(*game).active();
        shown = shownVariant();
    }
    std::unique_ptr<GameSession> owned;
    std::string shown;
    GameSession& g() { return *game; }
    Json mobile() { return game->fields(level, "CutMobile"); }
    Json blade() { return knifeFields(shown); }
    bool winScreen() { return active(level + "/UI/WinScreen"); }
    void wait(float seconds) { game->step(int(seconds / kFrame + 0.5f), kFrame); }
};

TEST(CutMobile, StoredLevelOutsideTheListReadsAsZeroAndWinsCycle) {
    int count = 0;
    {
        CutLevel probe(0);
        count = int(probe.variantNames().size());
    }
    ASSERT_GE(count, 4);
    struct Case {
        int stored, shown, storedAfterWin;
    };
    for (const Case& c :
         {Case{1, 1, 2}, Case{count - 1, count - 1, 0}, Case{count + 9, 0, 1}, Case{-4, 0, 1}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        CutLevel level(c.stored);
        EXPECT_EQ(level.mobile()["currentLevel"], c.shown);
        const auto names = level.variantNames();
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(level.active(level.variant(names[std::size_t(i)])), i == c.shown);
        EXPECT_TRUE(level.active(level.level + "/UI"));
        level.g().run("call " + level.level + " CutMobile Win");
        EXPECT_EQ(level.g().storedInt("CutLevel"), c.storedAfterWin);
    }
}

TEST(CutMobile, OneLayoutStoresZeroAtEveryWin) {
    CutLevel level(0);
    const Json layouts = level.mobile()["Levels"];
    level.g().run("set " + level.level + " CutMobile Levels [" + layouts.front().dump() + "]");
    level.g().run("call " + level.level + " CutMobile Win");
    EXPECT_EQ(level.g().storedInt("CutLevel"), 0);
}

TEST(CutMobile, TheWinScreenComesAtOnceOrHalfASecondLaterWithInterstitialsFour) {
    for (int remote : {0, 4}) {
        SCOPED_TRACE(remote);
        EngineOptions o;
        o.remoteOverrides = {"Interstitials=" + std::to_string(remote)};
        CutLevel level(0, o);
        level.g().step(2); // the publisher reports ready
        level.g().run("call " + level.level + " CutMobile Win");
        EXPECT_EQ(level.g().storedInt("currentLevelText"), 1) << "counted at once either way";
        EXPECT_EQ(level.winScreen(), remote != 4);
        level.wait(0.45f);
        EXPECT_EQ(level.winScreen(), remote != 4);
        level.wait(0.1f);
        EXPECT_TRUE(level.winScreen());
        level.g().run("call " + level.level + " CutMobile Interstitial4"); // once more
        level.wait(4);
        EXPECT_EQ(level.g().storedInt("currentFollowers"), 10);
    }
}

TEST(Knife, TheBladeLowersWhileTheFingerIsDown) {
    CutLevel level(0);
    level.wait(0.1f);
    EXPECT_TRUE(level.blade()["Up"].get<bool>()) << "raised before the first touch";
    const float down = level.blade()["downY"];
    const float lift = level.blade()["lift"];
    level.press();
    level.wait(0.2f);
    EXPECT_FALSE(level.blade()["Up"].get<bool>());
    EXPECT_NEAR(
        level.g().run("get " + level.knife(level.shown))["object"]["position"][1].get<float>(),
        down, 1e-3f);
    level.lift();
    level.wait(0.2f);
    EXPECT_NEAR(
        level.g().run("get " + level.knife(level.shown))["object"]["position"][1].get<float>(),
        down + lift, 1e-3f);
}

TEST(Knife, AWallHitWhileHeldStunsThenTheBladeComesDownByItself) {
    CutLevel level(0);
    level.press(); // and never lifted
    ASSERT_TRUE(level.g().stepUntil([&] { return level.blade()["stuns"].get<int>() > 0; }, 900));
    EXPECT_TRUE(level.blade()["stun"].get<bool>());
    EXPECT_TRUE(level.blade()["Up"].get<bool>()) << "the stun raises the blade";
    level.wait(0.3f);
    EXPECT_TRUE(level.blade()["Up"].get<bool>()) << "held down, but still stunned";
    level.wait(0.3f);
    EXPECT_FALSE(level.blade()["stun"].get<bool>());
    EXPECT_FALSE(level.blade()["Up"].get<bool>()) << "down again without a new press";
    EXPECT_GT(level.blade()["cuts"].get<int>(), 0);
}

TEST(Knife, ASecondWallDuringAStunDoesNotCutItShort) {
    CutLevel level(0);
    const std::string k = level.knife(level.shown);
    level.press();
    level.g().run("call " + k + " Knife stunned");
    level.wait(0.3f);
    level.g().run("call " + k + " Knife stunned");
    level.wait(0.3f); // 0.6 s after the first, 0.3 s after the second
    EXPECT_TRUE(level.blade()["stun"].get<bool>());
    level.wait(0.3f);
    EXPECT_FALSE(level.blade()["stun"].get<bool>());
}

TEST(Knife, ASliceIsCutOnceAndFliesOffWithoutThrowingItsNeighbours) {
    CutLevel level(0);
    level.press();
    ASSERT_TRUE(level.g().stepUntil([&] { return level.blade()["cuts"].get<int>() >= 1; }, 600));
    level.lift();
    level.wait(0.3f);
    const int cuts = level.blade()["cuts"];
    EXPECT_LE(cuts, 2);
    EXPECT_EQ(level.blade()["parts"].size(), std::size_t(cuts));
    // the first slice flew off up and back; the next one, still uncut, stayed in its place
    const std::string first = level.variant(level.shown) + "/Slice0";
    const std::string third = level.variant(level.shown) + "/Slice2";
    const Json v = level.g().fields(first, "Body3D")["velocity"];
    EXPECT_LT(v[0].get<float>(), 0);
    const Json still = level.g().run("get " + third)["object"];
    EXPECT_NEAR(still["position"][1].get<float>(), -2.5f, 1e-3f);
    EXPECT_FALSE(level.g().tryRun("get " + third + " Body3D").value("ok", false));
}

TEST(Knife, TheFinishCountsOnce) {
    CutLevel level(0);
    ASSERT_TRUE(level.play());
    EXPECT_EQ(level.g().storedInt("CutLevel"), 1);
    EXPECT_EQ(level.g().storedInt("currentLevelText"), 1);
    const auto successes = [&] { return journalCount(level.g(), "haptic", "success"); };
    EXPECT_EQ(successes(), 2) << "the knife's and the controller's";
    // the finish entered again while the knife still rises through it, and CutMobile
    // called again: nothing more is counted or felt
    const std::string finish = level.variant(level.shown) + "/Finish";
    level.g().run("active " + finish + " false");
    level.g().step();
    level.g().run("active " + finish + " true");
    level.g().step();
    level.g().run("call " + level.level + " CutMobile Win");
    EXPECT_EQ(successes(), 2);
    const float y = level.g().run("get " + level.knife(level.shown))["object"]["position"][1];
    level.g().step();
    EXPECT_NEAR(
        level.g().run("get " + level.knife(level.shown))["object"]["position"][1].get<float>(),
        y + 1, 1e-3f)
        << "the knife rises a unit a frame";
    level.wait(2);
    EXPECT_EQ(level.g().storedInt("CutLevel"), 1);
    EXPECT_EQ(level.g().storedInt("currentLevelText"), 1);
    EXPECT_EQ(level.g().storedInt("currentFollowers"), 10);
}

// Slices are authored side by side, their colliders touching or overlapping; once cut they
// are bodies, and bodies that overlap would be thrown apart by the solver. The "Slice" layer
// does not collide with itself, so overlapping cut slices keep their places; two boxes on
// the default layer, as a check that the overlap is one the solver would push apart.
TEST(Knife, CutSlicesInsideEachOtherAreNotThrownApart) {
    GameSession game;
    game.start();
    Engine& e = game.engine();
    for (const char* layer : {"Slice", "Default"}) {
        SCOPED_TRACE(layer);
        std::vector<GameObject*> boxes;
        for (float x : {0.f, 0.3f}) {
            GameObject& o = e.scene().createObject("Overlapping");
            o.setLayer(e.project().layerIndex(layer));
            o.setPosition({x, 40, 0});
            o.addComponent<BoxShape3D>().setSize({0.5f, 1, 2});
            o.addComponent<Body3D>().setUseGravity(false);
            boxes.push_back(&o);
        }
        game.step(10);
        const float spread = boxes[1]->position().x - boxes[0]->position().x;
        if (std::string_view(layer) == "Slice")
            EXPECT_NEAR(spread, 0.3f, 1e-4f);
        else
            EXPECT_GT(spread, 0.35f);
        for (GameObject* o : boxes)
            o->destroy();
        game.step();
    }
}

} // namespace
} // namespace pp::test
