// The break level: which phone comes for a stored count (and that the count keeps growing
// past the list), a tap's stages, push and hit effect, the burst and its win timing, and the
// content rule that a phone has two looks at least.
#include <gtest/gtest.h>

#include "minigames/repair/break/break_mobile.h"
#include "platform/scene/registry.h"
#include "players/break/break_player.h"

namespace pp::test {

namespace {

// Length in seconds of one frame at 60 frames a second. The timing test divides waits by it to get
// frame counts, so 1.5 s is 90 frames.
constexpr float kFrame = 1.f / 60.f;

// The first break level of the game's list, with "BreakMobileLevel" stored first.
struct BreakLevel : BreakGame {
    // The base takes the new session by reference and is built before the members, so `game` is
    // already set when `owned` takes ownership of it. The settings are written before start(),
    // because the level reads its stored count as it loads. The path of the active level is known
    // only after that.
    explicit BreakLevel(int stored, EngineOptions options = {})
        : BreakGame(*new GameSession(std::move(options)), ""), owned(game) {
        int position = -1;
        {
            // The position has to be known before the real session starts, so a throwaway session
            // is started just to read the level list, and ends with this block.
            GameSession probe;
            probe.start();
            position = LevelList(probe).firstHolding("BreakMobileManager");
        }
        // Not an ASSERT: gtest's fatal checks return from the function, which does not compile in
        // a constructor. A failed lookup is therefore reported and the set-up goes on.
        EXPECT_GE(position, 0);
        game->settings().setInt("currentLevel", position);
        game->settings().setInt("rated", 1);
        game->settings().setInt("BreakMobileLevel", stored);
        game->start();
        game->step();
        level = LevelList(*game).active();
    }
    std::unique_ptr<GameSession> owned;
    GameSession& g() { return *game; }
    Json manager() { return game->fields(level, "BreakMobileManager"); }
    bool winScreen() { return active(level + "/UI/WinScreen"); }
    // Counts the effects present in the scene now, so tests compare it with a count taken just
    // before the tap.
    int hitEffects() { return int(game->run("find name BreakHit")["ids"].size()); }
};

TEST(BreakMobileManager, StoredCountAndShownPhoneAreKeptApart) {
    struct Case {
        int stored;
        int shown;       // -1: any of the list (a draw)
        int storedAfter; // after a win
    };
    int count = 0;
    {
        BreakLevel probe(0);
        // The list length comes from the content, so the cases below follow when phones are added.
        count = int(probe.variantNames().size());
    }
    ASSERT_GE(count, 4);
    // With four phones, stored 3 shows phone 3 and a win stores 4. Stored 11 is past the list, so
    // any phone may come, yet the win stores 12. A negative count plays as 0 and stores 1, and the
    // largest int stays put instead of overflowing.
    for (const Case& c :
         {Case{0, 0, 1}, Case{count - 1, count - 1, count}, Case{count + 7, -1, count + 8},
          Case{-3, 0, 1}, Case{INT32_MAX, -1, INT32_MAX}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        BreakLevel level(c.stored);
        const int shown = level.manager()["currentLevel"];
        if (c.shown >= 0) {
            EXPECT_EQ(shown, c.shown);
        }
        ASSERT_GE(shown, 0);
        ASSERT_LT(shown, count);
        const auto names = level.variantNames();
        // Exactly one phone may be active, also when it was drawn.
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(level.active(level.variant(names[std::size_t(i)])), i == shown);
        EXPECT_TRUE(level.active(level.level + "/UI"));
        EXPECT_EQ(level.g().storedInt("BreakMobileLevel"), c.stored) << "nothing stored at start";
        ASSERT_TRUE(level.smash());
        EXPECT_EQ(level.g().storedInt("BreakMobileLevel"), c.storedAfter);
    }
}

TEST(BreakMobile, EachTapShowsTheNextLookAndPushesThePhoneUp) {
    BreakLevel level(0);
    const std::string name = level.shownVariant();
    const std::string phone = level.phone(name);
    const Json stages = level.mobile(name)["stages"];
    ASSERT_GE(stages.size(), 4u);
    ASSERT_LE(stages.size(), 6u);
    const float restY = level.g().run("get " + phone)["object"]["position"][1];
    // Stage 0 is the look before any tap, so tap s must lead to stage s. With four stages the
    // third tap shows the last look and wins.
    for (std::size_t s = 1; s < stages.size(); ++s) {
        SCOPED_TRACE("tap " + std::to_string(s));
        const int effects = level.hitEffects();
        level.g().run("tap " + phone);
        EXPECT_EQ(level.mobile(name)["currentStage"], int(s));
        for (std::size_t k = 0; k < stages.size(); ++k)
            EXPECT_EQ(level.active(level.g().run("get " + stages[k].dump())["object"]["path"]),
                      k == s);
        EXPECT_EQ(level.hitEffects(), effects + 1) << "the ray met the phone: one hit effect";
        if (s == 1) {
            // The push needs a few frames to move the phone. Only the first tap is measured, while
            // restY is still its untouched height.
            level.g().step(6);
            EXPECT_GT(level.g().run("get " + phone)["object"]["position"][1].get<float>(),
                      restY + 0.05f)
                << "the push lifts the phone";
        }
        EXPECT_EQ(level.manager()["won"], s + 1 == stages.size());
    }
    // broken: a later tap changes nothing
    level.g().run("tap " + phone);
    EXPECT_EQ(level.mobile(name)["currentStage"], int(stages.size()) - 1);
}

TEST(BreakMobile, TheBurstSendsEveryShardFlying) {
    BreakLevel level(0);
    const std::string name = level.shownVariant();
    ASSERT_TRUE(level.smash());
    const Json ids = level.g().run("find name Shard0")["ids"];
    level.g().step(3); // in flight, before any reaches the table
    int flying = 0, shards = 0;
    const Json bodies = level.g().run("find type Body3D")["ids"];
    for (const auto& id : bodies) {
        const Json o = level.g().run("get " + id.dump())["object"];
        // The search covers the whole scene. rfind with position 0 is a prefix test, which keeps
        // only bodies under this phone's Burst.
        if (o["path"].get<std::string>().rfind(level.variant(name) + "/Burst/", 0) != 0) continue;
        ++shards;
        const Json v = level.g().fields(id.dump(), "Body3D")["velocity"];
        // Sideways and vertical speed are added without sign, so (-0.3, 0.4) gives 0.7 and counts
        // as flying.
        if (std::abs(v[0].get<float>()) + std::abs(v[1].get<float>()) > 0.5f) ++flying;
    }
    // Without a minimum, the next check would also pass with no shards at all, as 0 equals 0.
    EXPECT_GE(shards, 6);
    EXPECT_EQ(flying, shards) << "no shard is held back by the phone it sat in";
    EXPECT_FALSE(ids.empty());
}

TEST(BreakMobile, ATapWhoseRayMissesStillBreaksWithoutAHitEffect) {
    BreakLevel level(0);
    const std::string name = level.shownVariant();
    const int effects = level.hitEffects();
    // a press beside the phone that reaches it anyway: the tap entry at a screen corner
    level.g().run("call " + level.phone(name) + " BreakMobile tapAt 5 5");
    EXPECT_EQ(level.mobile(name)["currentStage"], 1);
    EXPECT_EQ(level.hitEffects(), effects);
}

TEST(BreakMobile, APhoneOfTwoLooksBreaksOnTheFirstTap) {
    BreakLevel level(0);
    const std::string name = level.shownVariant();
    const Json stages = level.mobile(name)["stages"];
    // The list is cut to its first and last look after the level has loaded, so stage 1, reached
    // by one tap, is already the broken one.
    level.g().run("set " + level.phone(name) + " BreakMobile stages [" + stages.front().dump() +
                  "," + stages.back().dump() + "]");
    level.g().run("tap " + level.phone(name));
    EXPECT_TRUE(level.mobile(name)["broken"].get<bool>());
    EXPECT_TRUE(level.manager()["won"].get<bool>());
}

TEST(BreakMobileManager, TheWinScreenWaitsOneAndAHalfSecondsOrHalfWithInterstitialsFour) {
    for (int remote : {0, 4}) {
        SCOPED_TRACE(remote);
        EngineOptions o;
        // The override is part of the options the session is built from, so each value needs its
        // own level.
        o.remoteOverrides = {"Interstitials=" + std::to_string(remote)};
        BreakLevel level(0, o);
        level.g().step(2); // the publisher reports ready
        ASSERT_TRUE(level.smash());
        // smash waits a person's pause after each tap: count from the last
        const float wait = remote == 4 ? 0.5f : 1.5f;
        const float since = BreakGame::kFramesBetween * kFrame;
        EXPECT_EQ(level.g().storedInt("currentLevelText"), 1);
        // Stops about three frames short of the due moment, and the six frames below pass it. For
        // 1.5 s that is roughly frame 87 and then 93, counted from the last tap.
        level.g().step(int((wait - since) / kFrame) - 3);
        EXPECT_FALSE(level.winScreen());
        level.g().step(6);
        EXPECT_TRUE(level.winScreen());
        level.g().step(200);
        EXPECT_EQ(level.g().storedInt("currentFollowers"), 10);
    }
}

TEST(BreakMobile, APhoneNeedsTwoLooksAtLeast) {
    GameSession game;
    const TypeInfo& type = *game.engine().registry().find("BreakMobile");
    for (std::size_t looks : {0u, 1u, 2u, 6u}) {
        SCOPED_TRACE(looks);
        // This phone belongs to no scene object; the session above only supplies the registered
        // type whose check is run on it.
        BreakMobile phone;
        phone.stages.resize(looks);
        std::vector<std::string> problems;
        type.check(&phone, problems);
        bool tooFew = false;
        // The check may report other problems for such a bare phone, so only this message is
        // looked for.
        for (const auto& p : problems)
            tooFew =
                tooFew || p.find("a phone needs a whole one and a broken one") != std::string::npos;
        EXPECT_EQ(tooFew, looks < 2);
    }
}

} // namespace
} // namespace pp::test
