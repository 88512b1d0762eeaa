// The parts on the table: a broken part into the box frees its spot, a new part snaps only
// onto its free spot, and where a part lies is judged when it is released (frames without
// a physics step, a part dragged across another spot, a release with no move before it).
#include <gtest/gtest.h>

#include <optional>

#include "players/repair/repair_player.h"

namespace pp::test {
namespace {

int componentsPosition() {
    static const int position = [] {
        GameSession probe;
        probe.start();
        return LevelList(probe).firstHolding("PhoneComponent");
    }();
    return position;
}

// The components level with `variant` stored, opened: the screws out and the cover gone.
struct Table {
    GameSession session;
    RepairGame g{session, ""};
    explicit Table(int variant) {
        session.settings().setInt("currentLevel", componentsPosition());
        session.settings().setInt("RepairLevel", variant);
        session.start();
        session.step();
        g.level = LevelList(session).active();
        g.tapScrews();
        g.swipeCover(0, 300);
        g.wait(0.6f);
    }
    std::string part(const std::string& name) { return g.shownVariant() + "/" + name; }
    Json fields(const std::string& name) { return session.fields(part(name), "PhoneComponent"); }
    std::vector<float> at(const std::string& name) {
        const Json p = session.run("get " + part(name))["object"]["position"];
        return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    }
    int fixesLeft() { return g.mobile()["neededFixes"]; }
};

void expectAt(const std::vector<float>& got, const std::vector<float>& want) {
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[std::size_t(k)], want[std::size_t(k)], 1e-4f) << "axis " << k;
}

TEST(PhoneComponent, ANewPartTakesOnlyTheFreedSpotOfItsNumber) {
    ASSERT_GE(componentsPosition(), 0) << "the level list holds a components level";
    Table t(1); // the camera (2) and the speaker (4) are broken
    const auto camera = t.at("Camera"), newCamera = t.at("NewCamera");
    // onto its spot while the broken part is still there; onto another number's spot
    t.g.drag(t.part("NewCamera"), t.g.spotOf(2));
    expectAt(t.at("NewCamera"), newCamera);
    t.g.drag(t.part("NewSpeaker"), t.g.spotOf(2));
    EXPECT_TRUE(t.fields("NewSpeaker")["moveable"].get<bool>());
    // a broken part out of its spot and back, released there: it returns, still occupying
    t.g.drag(t.part("Camera"), t.g.spotOf(2));
    expectAt(t.at("Camera"), camera);
    EXPECT_TRUE(t.session.fields(t.g.spotOf(2), "spot")["obsadene"].get<bool>());
    // into the box: it is no longer draggable, and the new part snaps where it was
    t.g.drag(t.part("Camera"), t.g.box());
    EXPECT_FALSE(t.fields("Camera")["moveable"].get<bool>());
    EXPECT_TRUE(t.fields("Camera")["inKrabica"].get<bool>());
    t.g.wait(0.5f);
    t.g.drag(t.part("NewCamera"), t.g.spotOf(2));
    expectAt(t.at("NewCamera"), camera);
    EXPECT_FALSE(t.fields("NewCamera")["moveable"].get<bool>());
    EXPECT_EQ(t.fixesLeft(), 1);
    // a placed part is not dragged again
    t.g.drag(t.part("NewCamera"), t.g.box());
    expectAt(t.at("NewCamera"), camera);
}

TEST(PhoneComponent, ABrokenPartOutsideTheBoxReturns) {
    Table t(0);
    const auto battery = t.at("Battery");
    EXPECT_TRUE(t.g.active(t.part("PartHand"))) << "variant 0 shows the hint";
    t.g.drag(t.part("Battery"), t.part("NewBattery"));
    expectAt(t.at("Battery"), battery);
    EXPECT_TRUE(t.fields("Battery")["moveable"].get<bool>());
    EXPECT_FALSE(t.g.active(t.part("PartHand"))) << "the first press hides it";
}

TEST(PhoneComponent, WhereItLiesIsJudgedAtTheRelease) {
    struct Case {
        const char* what;
        int moves;
        float dt; // 0: frames without a physics step, so no trigger reports
    };
    for (const Case& c : {Case{"no physics step while dragged", 4, 0.f},
                          Case{"released in the frame of its only move", 0, 1.f / 60.f}}) {
        SCOPED_TRACE(c.what);
        Table t(0);
        const auto battery = t.at("Battery");
        t.g.drag(t.part("Battery"), t.g.box(), c.moves, c.dt);
        EXPECT_FALSE(t.fields("Battery")["moveable"].get<bool>()) << "it went into the box";
        t.g.wait(0.5f);
        t.g.drag(t.part("NewBattery"), t.g.spotOf(1), c.moves, c.dt);
        expectAt(t.at("NewBattery"), battery);
        EXPECT_EQ(t.fixesLeft(), 0);
        EXPECT_TRUE(t.g.mobile()["won"].get<bool>());
    }
}

TEST(PhoneComponent, APartDraggedAcrossAnOccupiedSpotLeavesItOccupied) {
    Table t(2); // the chip (3) and the battery (1) are broken
    // the chip crosses the battery's spot on its way to the box
    const auto [bx, by] = t.session.screenPoint(t.g.spotOf(1));
    const auto [cx, cy] = t.session.screenPoint(t.part("Chip"));
    const auto [kx, ky] = t.session.screenPoint(t.g.box());
    t.g.pointer("down", cx, cy);
    t.g.pointer("move", bx, by);
    t.g.pointer("move", bx, by);
    t.g.pointer("move", kx, ky);
    t.g.pointer("up", kx, ky);
    EXPECT_FALSE(t.fields("Chip")["moveable"].get<bool>());
    // in the same frame as the chip's exit, the new battery is dropped onto spot 1, whose
    // own broken part never left: it returns
    const auto newBattery = t.at("NewBattery");
    t.g.drag(t.part("NewBattery"), t.g.spotOf(1), 2, 0.f);
    expectAt(t.at("NewBattery"), newBattery);
    EXPECT_EQ(t.fixesLeft(), 2);
}

} // namespace
} // namespace pp::test
