// App placement on the shipped level, through real drags: everything dropped in one folder
// wins once, a drop on an occupied slot rests on that slot, a drop outside every slot
// returns the icon, and the validator's rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/content/content.h"
#include "players/placement/placement_player.h"
#include "support/game_engine.h"
#include "support/temp_dir.h"

namespace pp::test {
namespace {

using Json = nlohmann::json;

// Every test gets its own running game on the shipped placement level, started in SetUp(). The
// helpers ask the game for its state at each call, so a value kept in a variable shows the moment
// it was read, which the tests use to compare before and after a drag.
class Placement : public ::testing::Test {
protected:
    GameSession game;
    std::string level = "/Levels/Placement1";

    void SetUp() override {
        const auto list = authoredLevelList();
        const auto at = std::find(list.begin(), list.end(), "Levels/Placement1");
        ASSERT_NE(at, list.end());
        game.settings().setInt("currentLevel", int(at - list.begin()));
        game.settings().setInt("rated", 1);
        game.start();
        game.step(2);
        // The tests take icons by index and count on the full set, so a level that didn't fill up
        // stops here.
        ASSERT_EQ(PlacementPlayer::icons(game).size(), 12u);
    }
    Json placer() { return game.fields(level, "AppPlacer"); }
    int wins() { return journalCount(game, "haptic", "success"); }
    std::vector<PlacementPlayer::Slot> slotsOf(const std::string& folder) {
        std::vector<PlacementPlayer::Slot> out;
        for (const auto& s : PlacementPlayer::slots(game))
            if (s.folder == folder) out.push_back(s);
        return out;
    }
    // Positions are compared as JSON, without tolerance, so equal means exactly the same place.
    Json position(const Json& id) { return game.run("get " + id.dump())["object"]["position"]; }
};

TEST_F(Placement, EverythingDroppedInOneFolderWinsOnce) {
    const auto a = slotsOf("A");
    std::size_t k = 0;
    // Icons already in A stay put and the others go round its slots in turn: with four slots, the
    // fifth one dropped would land on the first again. This relies on occupied slots accepting a
    // drop. A needs at least one slot, since the index is taken modulo their number.
    for (const auto& icon : PlacementPlayer::icons(game))
        if (icon.folder != "A") PlacementPlayer::drag(game, icon.id, a[k++ % a.size()].id);
    game.step(30);
    for (const auto& icon : PlacementPlayer::icons(game))
        EXPECT_EQ(icon.folder, "A");
    EXPECT_TRUE(placer()["won"].get<bool>());
    EXPECT_TRUE(PlacementPlayer::winShown(game, level));
    // The haptic is counted because "won" would look the same after a second win.
    EXPECT_EQ(wins(), 1);
    EXPECT_EQ(game.storedInt("currentLevelText"), 1);
    // every kind still gathered: judging again starts no second win
    EXPECT_FALSE(game.run("call " + level + " AppPlacer checkWin")["result"].get<bool>());
    // A second win might start late, so more frames pass before the counts are read again.
    game.step(30);
    EXPECT_EQ(wins(), 1);
    EXPECT_EQ(game.storedInt("currentLevelText"), 1);
}

TEST_F(Placement, ADropOnAnOccupiedSlotRestsOnThatSlot) {
    // This list is from before the drag, so `sitter.place` and `sitter.folder` below are the
    // values the mover has to take over.
    const auto icons = PlacementPlayer::icons(game);
    const auto& mover = icons[0];
    const auto& sitter = icons[1];
    PlacementPlayer::drag(game, mover.id, sitter.id); // the finger lifts over the other icon
    game.step();
    const Json moved = game.fields(mover.id.dump(), "App2");
    EXPECT_EQ(moved["currentPlace"], sitter.place);
    EXPECT_EQ(moved["folder"], sitter.folder);
    // Both icons end on the same slot: the newcomer rests there and the one already there is not
    // pushed away.
    EXPECT_EQ(position(mover.id), position(sitter.place));
    EXPECT_EQ(position(sitter.id), position(sitter.place));
    EXPECT_EQ(journalCount(game, "sound", "app_place"), 1);
}

TEST_F(Placement, ADropOutsideEverySlotReturnsTheIcon) {
    const auto icon = PlacementPlayer::icons(game)[0];
    const Json before = position(icon.id);
    const auto [x, y] = game.screenPoint(icon.id.dump());
    // The drag is driven step by step here, so that the icon can be looked at while it is still
    // held.
    game.run("pointer down " + std::to_string(x) + " " + std::to_string(y));
    game.step();
    game.run("pointer move 540 1650"); // over the task text, above the folders
    game.step();
    EXPECT_NE(position(icon.id), before) << "the icon follows the finger";
    // A held icon is drawn partly transparent.
    EXPECT_LT(game.run("get " + icon.id.dump() + " FadeGroup")["fields"]["alpha"].get<float>(), 1);
    game.run("pointer up 540 1650");
    game.step();
    EXPECT_EQ(position(icon.id), before);
    const Json fields = game.fields(icon.id.dump(), "App2");
    // The icon must return in its fields as well as in its position, and without the sound of a
    // placement.
    EXPECT_EQ(fields["currentPlace"], icon.place);
    EXPECT_EQ(fields["folder"], icon.folder);
    EXPECT_EQ(journalCount(game, "sound", "app_place"), 0);
}

TEST(PlacementRules, TheValidatorNamesWhatCannotBePlayed) {
    TempDir content, data;
    // "Other" is a declared tag, so the complaint is about its use on "app". T has no "active"
    // field and so counts as active. The slot S sets no fields of its own, which gives the last
    // two messages.
    content.write("levels/placement/bad.json", R"({"name": "Bad", "children": [
        {"name": "T", "tag": "Other"}, {"name": "S", "components": [{"type": "ItemSlot2"}]}],
      "components": [{"type": "AppPlacer", "icons": ["a.svg", "a.svg", "b.svg"],
        "places": ["Bad/S", "Bad/S"], "app": "Bad/T"}]})");
    content.write("scenes/S.json", R"({"objects": []})");
    content.write("project.json", R"({"tags": ["Untagged", "Other"]})");
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)";
    content.write("a.svg", svg);
    content.write("b.svg", svg);
    auto engine = makeGameEngine(content.path(), data.path());
    std::string all;
    for (auto& e : engine->content().validateAll())
        all += e.text() + "\n";
    for (const char* expected :
         {"levels/placement/bad.json", "\"icons\" lists 2 different pictures",
          "\"places\" lists 2 slots", "\"app\" must be inactive", "\"app\" is tagged \"Other\"",
          "\"panel\" is not set", "\"folder\" is empty", "\"appPlacer\" is not set"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
}

} // namespace
} // namespace pp::test
