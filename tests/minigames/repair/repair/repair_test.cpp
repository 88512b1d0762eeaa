// The repair level and its cover: which variant a stored key plays, the screws and the
// swipe that opens the cover, the taps that fix a part, and the one win with the cover
// landing back on the phone.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "players/repair/repair_player.h"

namespace pp::test {
namespace {

int repairPosition() {
    static const int position = [] {
        GameSession probe;
        probe.start();
        return LevelList(probe).firstHolding("RepairMobile");
    }();
    return position;
}

// The repair level at its first list position, with "RepairLevel" stored first (or not).
struct RepairLevel {
    GameSession session;
    RepairGame g{session, ""};
    explicit RepairLevel(std::optional<int> stored = 0) {
        session.settings().setInt("currentLevel", repairPosition());
        if (stored) session.settings().setInt("RepairLevel", *stored);
        session.start();
        session.step();
        g.level = LevelList(session).active();
    }
    std::string ui(const std::string& name) { return g.level + "/UI/" + name; }
};

TEST(RepairMobile, StoredKeyChoosesTheVariant) {
    ASSERT_GE(repairPosition(), 0) << "the level list holds a repair level";
    struct Case {
        std::optional<int> stored;
        int shown, fixes;
    };
    // past the last (a rewarded skip of the last stores one more) plays the last
    for (const Case& c :
         {Case{std::nullopt, 0, 1}, Case{1, 1, 2}, Case{2, 2, 2}, Case{3, 2, 2}, Case{-4, 0, 1}}) {
        SCOPED_TRACE("stored " + (c.stored ? std::to_string(*c.stored) : std::string("none")));
        RepairLevel r(c.stored);
        ASSERT_FALSE(r.g.level.empty());
        EXPECT_EQ(r.g.mobile()["currentLevel"], c.shown);
        EXPECT_EQ(r.g.mobile()["neededFixes"], c.fixes);
        const auto names = r.g.variantNames();
        ASSERT_EQ(names.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(r.g.active(r.g.level + "/Phone/Variants/" + names[std::size_t(i)]),
                      i == c.shown);
        EXPECT_TRUE(r.g.active("/Canvas/SkipButton"));
        const Json ids = r.session.run("find type Rewarded")["ids"];
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(r.session.fields(ids[0].dump(), "Rewarded")["currentLevel"], "RepairLevel");
    }
}

TEST(RepairMobile, ARewardedSkipOfTheLastVariantStoresOneMoreWhichPlaysTheLast) {
    RepairLevel r(2);
    r.session.run("ad available on");
    r.session.run("click /Canvas/SkipButton");
    r.session.run("ad reward RV_SKIP_MiniGame");
    r.session.step(3);
    EXPECT_EQ(r.session.storedInt("RepairLevel"), 3);
    RepairLevel next(3);
    EXPECT_EQ(next.g.mobile()["currentLevel"], 2);
}

TEST(Cover, OpensOnlyOnceEveryScrewIsOut) {
    RepairLevel r;
    const auto screws = r.g.holding("sruba", r.g.cover());
    ASSERT_EQ(screws.size(), 3u);
    // a screw tapped twice counts once; a press before the third is out arms nothing
    r.session.run("tap " + screws[0]);
    r.session.run("tap " + screws[0]);
    r.session.run("tap " + screws[1]);
    EXPECT_EQ(r.g.coverFields()["numberOfScrews"], 1);
    r.g.swipeCover(0, 300);
    EXPECT_FALSE(r.g.coverFields()["once"].get<bool>());
    EXPECT_FALSE(r.g.active(r.g.level + "/Phone/CoverRig/Arrow"));
    r.session.run("tap " + screws[2]);
    r.g.wait(0.6f);
    const Json cover = r.g.coverFields();
    EXPECT_EQ(cover["numberOfScrews"], 0);
    EXPECT_TRUE(cover["odsrubovane"].get<bool>());
    EXPECT_TRUE(r.g.active(r.g.level + "/Phone/CoverRig/Arrow"));
    EXPECT_EQ(journalCount(r.session, "sound", "screw"), 3);
}

TEST(Cover, OnlyAnUpwardSwipePastTheThresholdSendsItAway) {
    struct Case {
        float dx, dy;
        bool gone;
    };
    for (const Case& c : {Case{0, 20, false}, Case{0, 21, true}, Case{10, 21, true},
                          Case{30, 25, false}, Case{200, 0, false}, Case{0, -200, false}}) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        RepairLevel r;
        r.g.tapScrews();
        r.g.swipeCover(c.dx, c.dy, 1);
        const Json cover = r.g.coverFields();
        EXPECT_EQ(cover["once"].get<bool>(), c.gone);
        EXPECT_FALSE(cover["swiping"].get<bool>()) << "the lift ends the tracking";
        if (!c.gone) {
            r.g.swipeCover(0, 300); // a new press arms it again
            EXPECT_TRUE(r.g.coverFields()["once"].get<bool>());
        }
    }
}

TEST(RepairMobile, TappedPartsFixTheVariantAndTheCoverLandsBack) {
    for (int variant : {0, 2}) {
        SCOPED_TRACE("variant " + std::to_string(variant));
        RepairLevel r(variant);
        r.g.tapScrews();
        r.g.swipeCover(0, 300);
        r.g.wait(0.6f);
        if (variant == 0)
            EXPECT_TRUE(r.g.active(r.g.shownVariant() + "/PartHand")) << "the tutorial shows";
        const auto parts = r.g.holding("RepairButton", r.g.shownVariant());
        std::vector<std::string> wrong;
        for (const auto& p : parts)
            if (r.session.fields(p, "RepairButton")["WrongPosition"].get<bool>())
                wrong.push_back(p);
        ASSERT_EQ(int(wrong.size()), variant == 0 ? 1 : 2);
        // a part in place, and one tapped twice while it slides, count nothing more
        for (const auto& p : parts)
            if (std::find(wrong.begin(), wrong.end(), p) == wrong.end()) {
                r.session.run("tap " + p);
                break;
            }
        r.session.run("tap " + wrong[0]);
        r.session.run("tap " + wrong[0]);
        r.g.wait(0.7f);
        EXPECT_EQ(r.g.mobile()["neededFixes"], variant == 0 ? 0 : 1);
        if (variant == 0) EXPECT_FALSE(r.g.active(r.g.shownVariant() + "/PartHand"));
        for (std::size_t i = 1; i < wrong.size(); ++i)
            r.session.run("tap " + wrong[i]);
        r.g.wait(0.7f);
        ASSERT_TRUE(r.g.mobile()["won"].get<bool>());
        EXPECT_EQ(r.session.storedInt("RepairLevel"), variant == 0 ? 1 : 2)
            << "a win never stores past the last";
        EXPECT_FALSE(r.g.active("/Canvas/SkipButton")) << "a reward must not count it again";
        r.g.wait(1.6f);
        // the animator is off: its "gone" pose no longer overrides the cover's return
        const Json cover = r.session.run("get " + r.g.cover())["object"];
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(cover["localPosition"][k].get<float>(), 0.f, 1e-3f);
        EXPECT_TRUE(r.g.active(r.ui("WinScreen")));
        EXPECT_EQ(journalCount(r.session, "sound", "part_fit"), variant == 0 ? 1 : 2);
    }
}

} // namespace
} // namespace pp::test
