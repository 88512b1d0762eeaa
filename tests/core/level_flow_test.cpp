// The level spine: which level a load activates, what a win counts, the panels the win
// rules open, one count per load, the try-again step back, and the settings panel timing.
#include "core/shell_fixture.h"

#include "platform/content/content.h"
#include "platform/ui/text_label.h"

namespace pp::test {
namespace {

// Boots a small shell scene, drives the game manager's win, skip, try-again and settings entries,
// and checks stored integers, active objects and the journal. The counters live in the store and
// outlast a scene load, so most tests write them, request a load of MainScene, run it with
// reloadNow, and look at what the new scene made of them. Frames are stepped by hand, so timings
// are counted in frames at 60 a second. The later tests edit the scene's JSON text before booting
// to provoke content problems; the one on MainScene loads the project's own content folder
// instead.
TEST_F(Shell, FirstStartPlaysPositionZeroAndTheWinCountsOne) {
    boot();
    EXPECT_TRUE(active("Levels/L0"));
    EXPECT_FALSE(active("Levels/L1"));
    // Read before any frame has run, so levelStarted has to come from the load itself and not from
    // a later update.
    auto journal = engine->journal().toJson();
    bool started0 = false;
    for (auto& e : journal)
        if (e["kind"] == "publisher" && e["name"] == "levelStarted" && e["data"]["level"] == 0)
            started0 = true;
    EXPECT_TRUE(started0);
    frames(1);
    gm().Win();
    EXPECT_EQ(store().getInt("currentLevel"), 1);
    EXPECT_EQ(store().getInt("currentLevelText"), 1);
    // a win screen's label starts after the win
    GameObject& label = engine->scene().createObject("WinLabel");
    // ShowLevel is added after the win, so it reads the count already moved from 0 to 1 and writes
    // "Level 1 Completed".
    label.addComponent<TextLabel>();
    label.addComponent<ShowLevel>();
    frames(1);
    EXPECT_EQ(label.getComponent<TextLabel>()->text, "Level 1 Completed");
}

// The list here ends at position 9. A stored position beyond either end goes to 0, not to the
// nearest valid one: 10 becomes 0, not 9, and -7 becomes 0. The corrected value is also written
// back to the store.
TEST_F(Shell, AStoredPositionOutsideTheListIsBroughtBackToTheStart) {
    struct Case {
        int stored, activated, storedAfter;
    };
    for (Case c : {Case{10, 0, 0}, Case{11, 0, 0}, Case{-1, 0, 0}, Case{-7, 0, 0}, Case{9, 9, 9},
                   Case{4, 4, 4}}) {
        SCOPED_TRACE(c.stored);
        TempDir d;
        {
            // The inner block destroys this Settings before boot opens the same folder, so the
            // engine reads the stored values from disk as a restarted game would.
            Settings pre(d.path());
            pre.setInt("currentLevel", c.stored);
            pre.setInt("currentLevelText", 42);
        }
        EngineOptions o;
        o.dataDir = d.path();
        boot(shellScene(), o);
        EXPECT_TRUE(active("Levels/L" + std::to_string(c.activated)));
        EXPECT_EQ(store().getInt("currentLevel"), c.storedAfter);
        EXPECT_EQ(store().getInt("currentLevelText"), 42) << "the level number never wraps";
        // The engine goes before the TempDir declared in this round, whose folder it is still
        // using.
        engine.reset();
    }
}

// The position that counts is the one before the win: winning at 0 moves the store to 1 but shows
// nothing, while winning at 1 shows the panel.
TEST_F(Shell, TheRatingPanelShowsOnceForTheWinAtPositionOne) {
    struct Case {
        int position, rated;
        bool shown;
    };
    for (Case c : {Case{1, 0, true}, Case{1, 1, false}, Case{0, 0, false}, Case{2, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.position) + "/" + std::to_string(c.rated));
        boot();
        store().setInt("currentLevel", c.position);
        store().setInt("rated", c.rated);
        // The values were stored after boot had already started a level, so a fresh load is needed
        // for the manager to start from them.
        engine->requestSceneLoad("MainScene");
        reloadNow();
        gm().Win();
        EXPECT_EQ(active("Panels/Rating"), c.shown);
        // At position 1 the flag ends as 1 in both cases: set from 0 when the panel shows, left at
        // 1 when it had been shown before. Wins at other positions leave it alone.
        EXPECT_EQ(store().getInt("rated"), c.position == 1 ? 1 : c.rated);
        engine.reset();
    }
}

TEST_F(Shell, TheSpecialLevelIsOfferedAfterTheFifthEleventhAndSeventeenthLevel) {
    boot();
    // These are counts before the win, chosen around the offers: 3, 5 and 22 lead to 4, 6 and 23
    // and offer nothing, while 4, 10 and 16 lead to 5, 11 and 17. The 22 shows that the spacing of
    // six does not carry on to 23.
    for (int before : {3, 4, 5, 10, 16, 17, 22}) {
        SCOPED_TRACE(before);
        store().setInt("currentLevelText", before);
        // Position 0 keeps the rating panel out of the way, as that one opens for a win at
        // position 1. It also undoes the step made by the previous round's win.
        store().setInt("currentLevel", 0);
        engine->requestSceneLoad("MainScene");
        reloadNow();
        frames(1);
        gm().Win();
        frames(1);
        EXPECT_FALSE(active("Panels/Special")) << "never over the win card";
        gm().Continue(); // the win card goes with the reload; the offer comes after it
        reloadNow();
        frames(1);
        const int after = before + 1;
        EXPECT_EQ(active("Panels/Special"), after == 5 || after == 11 || after == 17);
    }
}

// One load may move the counters once, whichever of Win and winSkip comes first; a new load allows
// one more. The sequence is two wins, two skips, a reload, then two skips, and the count ends at
// 2.
TEST_F(Shell, ALevelIsCountedOncePerLoad) {
    boot();
    frames(1);
    gm().Win();
    gm().Win();
    EXPECT_EQ(store().getInt("currentLevelText"), 1);
    gm().winSkip(); // the skip pressed on the win screen: reload only
    gm().winSkip();
    EXPECT_EQ(store().getInt("currentLevelText"), 1);
    EXPECT_EQ(store().getInt("currentLevel"), 1);
    reloadNow();
    EXPECT_TRUE(active("Levels/L1"));
    gm().winSkip(); // a skip before any win counts, once
    gm().winSkip();
    EXPECT_EQ(store().getInt("currentLevelText"), 2);
    // Six calls in all, yet two events: one from the first Win and one from the first winSkip
    // after the reload. The journal runs on across the reload, so both are still in it.
    EXPECT_EQ(journaled("publisher", "levelCompleted"), 2);
}

TEST_F(Shell, TryAgainAtTheFirstPositionComesBackToIt) {
    boot();
    frames(1);
    // TryAgain stores one step below the level being played, so from 0 both numbers become -1. It
    // is the following load that brings the position back into the list, which is why -1 is
    // expected here and 0 after reloadNow.
    gm().TryAgain();
    EXPECT_EQ(store().getInt("currentLevel"), -1);
    EXPECT_EQ(store().getInt("currentLevelText"), -1);
    reloadNow();
    EXPECT_TRUE(active("Levels/L0"));
    EXPECT_EQ(store().getInt("currentLevel"), 0);
    auto outbox = store().events();
    ASSERT_FALSE(outbox.empty());
    bool restart = false;
    // The flag is assigned and not accumulated, so the last "restart" event in the outbox decides
    // the result.
    for (auto& e : outbox)
        if (e.name == "restart") restart = e.payloadJson.find("-1") != std::string::npos;
    EXPECT_TRUE(restart) << "the analytics event carries the stepped-back level";
}

TEST_F(Shell, FarIntoTheGameThePlayerBecomesChatMasterOnce) {
    struct Case {
        int levelText, chatMaster;
        bool shown;
    };
    // The limit lies between 160 and 161 on the level number. The third case has the same 161 with
    // the flag already set, so nothing opens again.
    for (Case c : {Case{160, 0, false}, Case{161, 0, true}, Case{161, 1, false}}) {
        SCOPED_TRACE(c.levelText);
        boot();
        store().setInt("currentLevelText", c.levelText);
        store().setInt("chatMaster", c.chatMaster);
        store().setInt("messengerLevel", 3);
        engine->requestSceneLoad("MainScene");
        reloadNow();
        // No win is played here: the load and its first frame are enough to open the panel.
        frames(1);
        EXPECT_EQ(active("Panels/ChatMaster"), c.shown);
        // Becoming chat master also moves messengerLevel from 3 to 57; without the panel the
        // stored 3 must survive.
        EXPECT_EQ(store().getInt("messengerLevel"), c.shown ? 57 : 3);
        EXPECT_EQ(store().getInt("chatMaster"), c.shown ? 1 : c.chatMaster);
        engine.reset();
    }
}

TEST_F(Shell, ClosingSettingsShowsTheCrossPromotionAtOnceAndShrinksThePanel) {
    boot();
    frames(2); // Followers shows the cross-promotion when it starts
    gm().openSettings();
    EXPECT_TRUE(active("Panels/Settings"));
    EXPECT_FALSE(active("Panels/CrossPromo"));
    // Twenty frames are a third of a second, enough for the opening motion to reach full scale
    // before the closing is timed.
    frames(20);
    EXPECT_NEAR(obj("Panels/Settings").localScale().x, 1, 1e-4);
    gm().closeSettings();
    // No frame runs between closeSettings and this check, so the cross-promotion must return in
    // the call itself, while the panel is still shrinking. The panel then goes inactive somewhere
    // between 0.2 and 0.3 s.
    EXPECT_TRUE(active("Panels/CrossPromo"));
    frames(12); // 0.2 s
    EXPECT_TRUE(active("Panels/Settings"));
    frames(6); // 0.3 s
    EXPECT_FALSE(active("Panels/Settings"));
}

TEST_F(Shell, AnEmptyLevelListIsReportedAndPlaysNothing) {
    std::string scene = shellScene(0);
    // The canvas goes in right after the first bracket, as the first object of the scene; its text
    // ends in a comma so that the entry after it stays valid JSON. The on-screen message is later
    // looked up beneath this canvas.
    scene.insert(scene.find("[") + 1,
                 R"({"name": "Canvas", "components": [{"type": "UiCanvas"}]},)");
    boot(scene);
    frames(2);
    bool said = false;
    for (auto& e : engine->journal().toJson())
        if (e["kind"] == "log" && e["data"].dump().find("no level to play") != std::string::npos)
            said = true;
    EXPECT_TRUE(said);
    GameObject* shown = engine->scene().findByPath("Canvas/ContentProblem");
    // An assertion rather than an expectation, because the next check dereferences the pointer.
    ASSERT_TRUE(shown) << "the player sees what is wrong";
    EXPECT_NE(shown->getComponent<TextLabel>()->text.find("level list is empty"),
              std::string::npos);
    bool reported = false;
    for (auto& err : engine->content().validateAll())
        if (err.text().find("\"Levels\" is empty") != std::string::npos) reported = true;
    EXPECT_TRUE(reported);
}

} // namespace
} // namespace pp::test

namespace pp::test {
namespace {

// All parts must occur in one and the same log entry; parts spread over two entries do not count.
// The order of the parts does not matter.
bool logged(Engine& engine, const std::vector<std::string>& parts) {
    for (auto& e : engine.journal().toJson()) {
        if (e["kind"] != "log") continue;
        const std::string line = e["data"].dump();
        bool all = true;
        for (const auto& p : parts)
            all = all && line.find(p) != std::string::npos;
        if (all) return true;
    }
    return false;
}

// Loading makes the played level's contents and leaves the other entries waiting. Reading the list
// as ids then has to create an object for each waiting entry, but must not copy its contents.
TEST(MainScene, AReloadCopiesTheLevelPlayedAndLeavesTheRestOfTheListWaiting) {
    TempDir data;
    auto engine =
        makeGameEngine(std::filesystem::path(POCKETPHONE_SOURCE_DIR) / "content", data.path());
    for (int position : {0, 3}) {
        SCOPED_TRACE(position);
        engine->settings().setInt("currentLevel", position);
        ASSERT_TRUE(engine->loadSceneNow("MainScene"));
        for (int i = 0; i < 3; ++i)
            engine->runFrame(1.f / 60);
        const GameManager& gm = *GameManager::live(*engine);
        // Position 3 is used in the second round, so the list needs at least four entries.
        ASSERT_GT(gm.Levels.size(), 3u);
        // the entries not played are not made until the list is read
        const std::size_t objects = engine->scene().objectCount();
        // Writing the field out asks for the ids of all levels, and that makes the waiting entries
        // appear in the scene. The count rises by one less than the list's size, since the played
        // level was there already: a list of ten would add nine.
        const Json ids = FieldTraits<ChildList>::write(gm.Levels, engine->registry());
        EXPECT_EQ(engine->scene().objectCount(), objects + gm.Levels.size() - 1);
        const GameObject& list = *engine->scene().findByPath("/Levels");
        ASSERT_EQ(ids.size(), list.childCount()) << "the console's view: the children's ids";
        for (std::size_t i = 0; i < gm.Levels.size(); ++i) {
            const GameObject& level = *gm.Levels[i];
            // Even after the ids were read, only the played entry has its contents; the others
            // exist as objects with their copy still pending.
            EXPECT_EQ(level.copyPending(), int(i) != position) << level.name();
            EXPECT_EQ(ids[i], Json(level.id())) << level.name();
            EXPECT_EQ(list.child(i), &level);
        }
    }
}

TEST_F(Shell, ValidateReportsWhatTheLevelListCannotPlay) {
    struct Case {
        const char *from, *to, *problem;
    };
    // Each edit is a piece of the scene's text, its replacement and the message expected for it.
    // Renaming "L4" to "L2", for instance, makes entry 4 repeat the name of entry 2.
    const Case cases[] = {
        {R"("levelList": "Levels", )", "", "\"levelList\" names no object"},
        {R"({"name": "L3", "active": false})", R"({"name": "L3"})",
         "level entry 3 (\"L3\") is active in the file"},
        {R"("L4")", R"("L2")", "level entry 4 (\"L2\") has the name of entry 2"},
        {"", "", "level entry 0 (\"L0\") names nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        std::string scene = shellScene();
        // Just the first occurrence is replaced. If the fixture's wording changes and the text is
        // no longer found, replace throws and the test fails instead of validating an unedited
        // scene.
        if (*c.from) scene.replace(scene.find(c.from), std::string(c.from).size(), c.to);
        boot(scene);
        // Collects every message so that a failure shows what was reported instead.
        std::string all;
        bool reported = false;
        for (auto& err : engine->content().validateAll()) {
            all += err.text() + "\n";
            if (err.file == "scenes/MainScene.json" &&
                err.text().find(c.problem) != std::string::npos)
                reported = true;
        }
        EXPECT_TRUE(reported) << all;
        engine.reset();
    }
}

// A broken level file is tolerated when it stands behind an inactive level entry. The fault is
// marked and logged on each load, but the player gets a message only when the broken level is the
// one to be played.
TEST_F(Shell, ABrokenLevelFileShowsAMessageOnTheMainScreenAndLogsWhere) {
    content.write("levels/ok.json", R"({"name": "Ok", "components": [{"type": "TextLabel"}]})");
    content.write("levels/broken.json",
                  R"({"name": "B", "components": [{"type": "TextLabel", "fontSize": "big"}]})");
    // This include has no "active": false, so the broken object would be live in the scene and the
    // load is expected to fail.
    content.write("scenes/Strict.json", R"({"objects": [{"include": "levels/broken.json"}]})");
    std::string scene = shellScene(0);
    scene.insert(scene.find("[") + 1,
                 R"({"name": "Canvas", "components": [{"type": "UiCanvas"}]},)");
    const std::string empty = R"({"name": "Levels", "children": []})";
    // Swaps the empty list for two inactive levels, a sound one at position 0 and the broken one
    // at position 1.
    scene.replace(scene.find(empty), empty.size(), R"({"name": "Levels", "children": [
        {"include": "levels/ok.json", "name": "L0", "active": false},
        {"include": "levels/broken.json", "name": "L1", "active": false}]})");
    for (int position : {0, 1}) {
        SCOPED_TRACE(position);
        TempDir d;
        // The temporary Settings is destroyed at the end of this statement, before boot opens the
        // folder.
        Settings(d.path()).setInt("currentLevel", position);
        EngineOptions o;
        o.dataDir = d.path();
        boot(scene, o);
        frames(2);
        EXPECT_TRUE(active("Levels/L" + std::to_string(position)));
        // Holds in both rounds, so the fault is attached at load, whether or not L1 is the level
        // played.
        EXPECT_TRUE(obj("Levels/L1").getComponent<ContentFault>());
        EXPECT_FALSE(obj("Levels/L0").getComponent<ContentFault>());
        EXPECT_TRUE(logged(*engine, {"levels/broken.json", "/components/0/fontSize"}));
        GameObject* shown = engine->scene().findByPath("Canvas/ContentProblem");
        if (position == 0) {
            EXPECT_FALSE(shown) << "a sound level plays as ever";
        } else {
            ASSERT_TRUE(shown) << "the player is told, on the main screen";
            EXPECT_NE(shown->getComponent<TextLabel>()->text.find("could not be loaded"),
                      std::string::npos);
            // A second entry, from the manager, ties the level's name to the file and the place in
            // it. It is checked only where the broken level is played.
            EXPECT_TRUE(logged(
                *engine, {"GameManager", "L1", "levels/broken.json", "/components/0/fontSize"}));
            EXPECT_TRUE(GameManager::live(*engine));
            EXPECT_TRUE(active("Top")) << "the shell around the level is there";
        }
        EXPECT_FALSE(engine->loadSceneNow("Strict")) << "only an inactive level stands in";
        bool reported = false;
        // The path is counted from the root of the included file, not from the scene that includes
        // it.
        for (auto& err : engine->content().validateAll())
            if (err.file == "levels/broken.json" && err.jsonPath == "/components/0/fontSize")
                reported = true;
        EXPECT_TRUE(reported);
        engine.reset();
    }
}

} // namespace
} // namespace pp::test
