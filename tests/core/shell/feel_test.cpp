// What a phone player expects of the shell: the settings panel's sound, music and
// vibration switches (stored, honoured at once and after a restart), the back key's order
// of closing, and the top bar and bottom buttons clear of a notched screen's insets.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/back_key.h"
#include "platform/engine/engine.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "support/game_session.h"
#include "support/images.h"
#include "support/temp_dir.h"

namespace pp::test {
namespace {

// Plays the real game through a session that taps, presses keys and runs console commands, then
// reads fields, the store and the journal. Three groups follow: the settings switches, what the
// back key closes first, and the layout inside a notched screen's insets. Input and motion take
// frames, so helpers step the game after an action and the checks rely on panels having come to
// rest. Restarts are played by ending one session and opening another on the same data folder.
constexpr const char* kSwitches = "/Overlay/Settings/Card/Switches";

// Uses tryRun, so a path that names no object counts as not active instead of failing the test.
bool active(GameSession& g, const std::string& path) {
    const auto a = g.tryRun("get " + path);
    return a.value("ok", false) && a["object"]["activeInHierarchy"].get<bool>();
}

// The knob's horizontal place tells the switch's state: 33 when on, -33 when off, and something
// between while it slides.
float knobX(GameSession& g, const std::string& row) {
    return g.fields(row + "/Track/Knob", "UiRect")["anchoredPosition"][0].get<float>();
}

// The twenty frames let the card finish opening, so later taps land on switches at their final
// place.
void openSettings(GameSession& g) {
    g.run("tap /Canvas/TopBar/SettingsButton");
    g.step(20);
}

// Counts entries of one kind since the journal was last cleared.
int journaled(GameSession& g, const std::string& kind) {
    int n = 0;
    for (const auto& e : g.engine().journal().entries())
        if (e.kind == kind) ++n;
    return n;
}

/// A pulse asked for (as a follower gain does): whether it was journaled as played.
bool pulseFelt(GameSession& g) {
    // Clearing first makes the answer depend on this pulse alone, but it also wipes whatever the
    // caller had journaled before.
    g.run("journal clear");
    g.engine().services().haptics->light();
    return journaled(g, "haptic") > 0;
}

/// An effect played: whether it was journaled as heard.
bool effectHeard(GameSession& g) {
    g.run("journal clear");
    g.engine().services().audio->play("score");
    return journaled(g, "sound") > 0;
}

// Asks the audio channel directly, since music has no single played event to look for.
bool musicOn(GameSession& g) {
    return g.engine().services().audio->channelOn(SoundChannel::Music);
}

TEST(SettingsSwitches, EachIsStoredHonouredAtOnceAndAfterARestart) {
    struct Case {
        const char* row; // under the settings card's switches
        const char* key;
        bool (*honoured)(GameSession&); // what the player notices while it is on
    } cases[] = {
        {"Sound", "SoundOn", effectHeard},
        {"Music", "MusicOn", musicOn},
        {"Vibration", "VibrationOn", pulseFelt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        TempDir data;
        EngineOptions o;
        o.dataDir = data.path();
        // For the first case this gives /Overlay/Settings/Card/Switches/Sound.
        const std::string row = std::string(kSwitches) + "/" + c.row;
        {
            GameSession g(o);
            g.start();
            g.step(2);
            EXPECT_TRUE(c.honoured(g)) << "on by default";
            openSettings(g);
            EXPECT_FLOAT_EQ(knobX(g, row), 33);
            g.run("tap " + row); // the whole row is the switch's target
            EXPECT_EQ(g.storedInt(c.key), 0);
            EXPECT_FALSE(c.honoured(g)) << "at once";
            // Three frames into the slide the knob must be strictly between its two ends; twenty
            // more bring it to -33.
            g.step(3);
            const float sliding = knobX(g, row);
            EXPECT_LT(sliding, 33);
            EXPECT_GT(sliding, -33) << "the knob slides, it does not jump";
            g.step(20);
            EXPECT_FLOAT_EQ(knobX(g, row), -33);
        }
        {
            // The first session ended with its block, so this one reads the choice from the data
            // folder. The check right below runs before start, when no scene is loaded yet.
            GameSession g(o); // a restart on the same store
            EXPECT_FALSE(c.honoured(g)) << "applied before the scene, so before any sound";
            g.start();
            g.step(2);
            EXPECT_FALSE(c.honoured(g));
            openSettings(g);
            EXPECT_FLOAT_EQ(knobX(g, row), -33) << "the switch shows the stored choice";
            g.run("tap " + row);
            EXPECT_EQ(g.storedInt(c.key), 1);
            EXPECT_TRUE(c.honoured(g));
        }
    }
}

TEST(SettingsSwitches, TheOthersStayAsTheyWere) {
    GameSession g;
    g.start();
    g.step(2);
    openSettings(g);
    g.run("tap " + std::string(kSwitches) + "/Vibration");
    EXPECT_TRUE(effectHeard(g));
    EXPECT_TRUE(musicOn(g));
    // Tapping one switch writes its own key only. Sound is on without ever having been stored, so
    // its key must still be missing.
    EXPECT_EQ(g.engine().settings().typeOf("SoundOn"), SettingType::Missing);
}

TEST(SettingsSwitches, AStoredValueOfAnotherTypeReadsAsOn) {
    GameSession g;
    // Neither value is a stored 0 or 1: the text "off" is not interpreted, and 7 counts as on.
    g.settings().setString("VibrationOn", "off");
    g.settings().setInt("SoundOn", 7);
    g.start();
    g.step(2);
    EXPECT_TRUE(g.engine().services().haptics->enabled());
    openSettings(g);
    EXPECT_FLOAT_EQ(knobX(g, std::string(kSwitches) + "/Vibration"), 33);
    EXPECT_FLOAT_EQ(knobX(g, std::string(kSwitches) + "/Sound"), 33);
}

// ---- the back key ----

void back(GameSession& g) {
    g.run("key down escape");
    // A frame has to pass between down and up for the press to be seen.
    g.step();
    g.run("key up escape");
    g.step(40); // every panel's motion is over
}

TEST(BackKey, ClosesTheTopMostPanelFirstThenAsksToQuit) {
    struct Case {
        const char* what;
        std::function<void(GameSession&)> open; // after the start
        const char* panel;                      // open before the press, closed after it
    };
    // In the last case the back key itself opens the panel, so the second press must close the
    // question and not quit.
    const Case cases[] = {
        {"settings", [](GameSession& g) { openSettings(g); }, "/Overlay/Settings"},
        {"rating",
         [](GameSession& g) {
             // Wins through the level's own component, so the rating panel opens by the same path
             // as in play.
             g.run("call /" + authoredLevelList().at(1) + " CleanMobile Win");
             g.step(40);
         },
         "/Overlay/Rating"},
        {"special level",
         [](GameSession& g) {
             g.run("call /Managers GameManager openSpecialLevel");
             g.step(40);
         },
         "/Overlay/SpecialLevel"},
        {"quit question", [](GameSession& g) { back(g); }, "/Overlay/Quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameSession g;
        g.settings().setInt("currentLevel", 1); // the clean level: its win asks for a rating
        g.start();
        g.step(2);
        c.open(g);
        // Without this the check after the press would pass for a panel that never opened.
        ASSERT_TRUE(active(g, c.panel));
        back(g);
        EXPECT_FALSE(active(g, c.panel));
        const bool quitAsked = g.fields("/Overlay", "BackKey")["quitOpen"].get<bool>();
        EXPECT_FALSE(quitAsked) << "one press closes one thing";
        EXPECT_FALSE(g.engine().processValue<QuitRequest>().requested);
    }
}

TEST(BackKey, WithNothingOpenAsksAndOnlyYesQuits) {
    GameSession g;
    g.start();
    g.step(2);
    back(g);
    ASSERT_TRUE(active(g, "/Overlay/Quit"));
    g.run("screenshot " + (shotsFolder() / "quit_EN_1080x1920.png").string());
    EXPECT_FALSE(g.engine().processValue<QuitRequest>().requested) << "asking is not quitting";
    g.run("tap /Overlay/Quit/Card/No");
    g.step(30);
    EXPECT_FALSE(active(g, "/Overlay/Quit"));
    // Asks once more after the No, to show that declining leaves the question usable and journals
    // no quit.
    back(g);
    g.run("tap /Overlay/Quit/Card/Yes");
    EXPECT_TRUE(g.engine().processValue<QuitRequest>().requested);
    EXPECT_EQ(journalCount(g, "app", "quit"), 1);
}

TEST(BackKey, TwoPanelsCloseTopMostFirstAndAVideoBeforeAnyPanel) {
    GameSession g;
    g.start();
    g.step(2);
    openSettings(g);
    g.run("call /Managers GameManager openSpecialLevel");
    g.step(40);
    // The stack is now settings, special level and video, opened in that order. Three presses take
    // it down from the top, and the last one must close the settings without going on to the quit
    // question.
    g.run("call /Managers Rewarded ShowAdd"); // a rewarded video over everything
    ASSERT_TRUE(g.engine().services().desktopAds()->showingPlacement());
    back(g);
    EXPECT_FALSE(g.engine().services().desktopAds()->showingPlacement());
    EXPECT_EQ(journalCount(g, "ad", "closed"), 1) << "closed without its reward";
    EXPECT_TRUE(active(g, "/Overlay/SpecialLevel"));
    back(g);
    EXPECT_FALSE(active(g, "/Overlay/SpecialLevel")) << "drawn over the settings";
    EXPECT_TRUE(active(g, "/Overlay/Settings"));
    back(g);
    EXPECT_FALSE(active(g, "/Overlay/Settings"));
    EXPECT_FALSE(active(g, "/Overlay/Quit"));
}

// ---- safe areas ----

TEST(SafeArea, TheTopBarAndBottomButtonsKeepClearOfTheInsets) {
    struct Case {
        Vec2i screen;
        Vec2i insets; // top, bottom
    } cases[] = {
        {{1080, 1920}, {0, 0}},
        {{1080, 2340}, {0, 0}},
        {{1080, 2340}, {140, 100}},
        {{1536, 2048}, {0, 0}},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y) +
                                 "_safe" + std::to_string(c.insets.x) + "," +
                                 std::to_string(c.insets.y);
        SCOPED_TRACE(name);
        EngineOptions o;
        o.screen = c.screen;
        o.safeArea = c.insets;
        GameSession g(o);
        g.start();
        g.step(2);
        // Screen y grows upwards, so the top limit is the height less the top inset: 2340 - 140 =
        // 2200, with a bottom limit of 100. Top parts are checked by their max y and bottom parts
        // by their min y.
        const float topLimit = float(c.screen.y - c.insets.x), bottomLimit = float(c.insets.y);
        constexpr float kRounding = 0.01f; // pixels: through the canvas scale and back
        for (const char* top : {"/Canvas/TopBar/FollowerDisplay", "/Canvas/TopBar/SettingsButton"})
            EXPECT_LE(g.run(std::string("screen ") + top)["max"][1].get<float>(),
                      topLimit + kRounding)
                << top;
        EXPECT_GE(g.run("screen /Canvas/SkipButton")["min"][1].get<float>(),
                  bottomLimit - kRounding);
        // Made active by hand so its rectangle can be measured whatever the start left shown; the
        // step lets the layout follow.
        g.run("active /Canvas/CrossPromo true");
        g.step();
        EXPECT_GE(g.run("screen /Canvas/CrossPromo")["min"][1].get<float>(),
                  bottomLimit - kRounding);
        // With no insets the bar must not have moved at all, so the authored positions hold
        // exactly on the three such screens.
        if (c.insets == Vec2i{0, 0}) { // screens without insets keep the authored layout
            EXPECT_EQ(g.fields("/Canvas/TopBar", "SafeArea")["moved"].get<float>(), 0);
        }
        // The pictures are for looking at and are not compared; the name carries the screen size
        // and insets so the cases do not overwrite one another.
        g.run("screenshot " + (shotsFolder() / ("safe_" + name + ".png")).string());
        openSettings(g);
        g.run("screenshot " + (shotsFolder() / ("settings_" + name + ".png")).string());
    }
}

} // namespace
} // namespace pp::test
