// The shell around the levels as the player meets it in the real game: a result card owns
// the screen, the gift gives followers once a day, the follower change floats away, and
// the top bar fits tall and wide phones.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/daily_gift.h"
#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/result_card.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/time/clock.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_rect.h"
#include "support/game_session.h"
#include "support/images.h"
#include "support/temp_dir.h"

namespace pp::test {
namespace {

int skipVideos(GameSession& g) {
    int n = 0;
    for (const auto& e : g.engine().journal().entries())
        if (e.kind == "ad" && e.name == "show" &&
            e.data.value("placement", "") == "RV_SKIP_MiniGame")
            ++n;
    return n;
}

bool active(GameSession& g, const std::string& path) {
    return g.run("get " + path)["object"]["activeInHierarchy"].get<bool>();
}

TEST(ResultCard, TheShellUnderAShownCardTakesNoTouches) {
    GameSession g;
    g.settings().setInt("currentLevel", 2); // the chat level: its own cards and the templates'
    g.start();
    g.step(2);
    Engine& e = g.engine();
    GameManager& gm = *GameManager::live(e);
    GameObject& level = *gm.Levels[std::size_t(gm.currentLevel)];
    std::vector<GameObject*> cards;
    for (ResultCard* c : e.scene().findComponents<ResultCard>(true)) {
        for (GameObject* p = &c->object(); p; p = p->parent())
            if (p == &level) cards.push_back(&c->object());
    }
    ASSERT_EQ(cards.size(), 4u) << "the chat's win card, the lost, chat-master and classic win";
    for (GameObject* card : cards) {
        SCOPED_TRACE(card->name());
        card->setActive(true);
        g.step(2);
        g.run("tap /Canvas/SkipButton");
        g.run("tap /Canvas/TopBar/SettingsButton");
        g.run("tap /Canvas/CrossPromo");
        g.step(2);
        EXPECT_EQ(skipVideos(g), 0) << "a skip under the card plays no video";
        EXPECT_FALSE(active(g, "/Overlay/Settings"));
        EXPECT_EQ(g.storedInt("giftDay"), 0) << "the gift stays shut";
        EXPECT_NEAR(g.fields("/Canvas/SkipButton", "FadeGroup")["alpha"].get<float>(), 0.4f, 1e-4)
            << "drawn faded, not ready to tap";
        card->setActive(false);
        g.step(2);
    }
    // with the cards gone, the same taps act
    EXPECT_NEAR(g.fields("/Canvas/SkipButton", "FadeGroup")["alpha"].get<float>(), 1, 1e-4);
    g.run("tap /Canvas/SkipButton");
    EXPECT_EQ(skipVideos(g), 1);
}

TEST(SpecialLevel, TheOfferWaitsForTheWinCardToGo) {
    GameSession g;
    g.settings().setInt("currentLevelText", 4); // this win is the fifth: a special level
    g.start();
    g.step(2);
    Engine& e = g.engine();
    GameManager::live(e)->Win();
    g.step(30);
    EXPECT_FALSE(active(g, "/Overlay/SpecialLevel")) << "not over the win card";
    GameManager::live(e)->Continue();
    g.step(2); // the reload, then its first frame
    g.step(30);
    EXPECT_TRUE(active(g, "/Overlay/SpecialLevel"));
    g.run("screenshot " + (shotsFolder() / "special_after_win_EN_1080x1920.png").string());
    EXPECT_NEAR(e.scene().findByPath("/Overlay/SpecialLevel/Card")->localScale().x, 1, 1e-3);
    for (ResultCard* c : e.scene().findComponents<ResultCard>())
        ADD_FAILURE() << "a result card is shown: " << c->object().path();
    // the offer is made once: the next load does not show it again
    GameManager::live(e)->Restart();
    g.step(3);
    EXPECT_FALSE(active(g, "/Overlay/SpecialLevel"));
}

TEST(OverlayPanels, TheCardScalesWhileTheDimOnlyFades) {
    struct Case {
        const char* panel;
        const char* open;  // GameManager entry
        const char* close; // console command
        float closeSeconds;
    } cases[] = {
        {"/Overlay/Settings", "openSettings", "call /Managers GameManager closeSettings", 0.25f},
        {"/Overlay/SpecialLevel", "openSpecialLevel", "call /Overlay/SpecialLevel AnimClose close",
         0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        GameSession g;
        g.start();
        g.step(2);
        const std::string card = std::string(c.panel) + "/Card",
                          dim = std::string(c.panel) + "/Backdrop";
        auto scale = [&](const std::string& path) {
            return g.run("get " + path)["object"]["scale"][0].get<float>();
        };
        auto alpha = [&] { return g.fields(dim, "FadeGroup")["alpha"].get<float>(); };
        g.run(std::string("call /Managers GameManager ") + c.open);
        g.step(7); // about 0.1 s
        EXPECT_NEAR(scale(dim), 1, 1e-4);
        EXPECT_NEAR(scale(c.panel), 1, 1e-4);
        EXPECT_GT(scale(card), 0.05f);
        EXPECT_LT(scale(card), 0.99f);
        EXPECT_GT(alpha(), 0.05f);
        EXPECT_LT(alpha(), 0.99f);
        g.step(30);
        EXPECT_NEAR(scale(card), 1, 1e-3);
        EXPECT_NEAR(alpha(), 1, 1e-3);
        g.run(c.close);
        g.step(int(c.closeSeconds * 30)); // halfway
        EXPECT_NEAR(scale(dim), 1, 1e-4) << "the dim does not shrink with the card";
        EXPECT_LT(alpha(), 0.99f);
        g.step(int(c.closeSeconds * 60) + 4);
        const auto gone = g.tryRun("get " + std::string(c.panel));
        EXPECT_TRUE(!gone.value("ok", false) || !gone["object"]["activeInHierarchy"].get<bool>());
    }
}

TEST(RatingPanel, TheCloseButtonKeepsClearOfTheTitle) {
    GameSession g;
    g.settings().setInt("currentLevel", 1); // the clean level: its win asks for a rating
    g.start();
    g.step();
    g.run("call /" + authoredLevelList().at(1) + " CleanMobile Win");
    g.step(40);
    const std::string rating = "/" + authoredGameManager()["rating"].get<std::string>();
    const auto title = g.run("screen " + rating + "/Card/Title");
    const auto close = g.run("screen " + rating + "/Card/Close");
    // the title's rectangle holds its text (it shrinks to fit), so clear rectangles suffice
    EXPECT_LT(title["max"][0].get<float>(), close["min"][0].get<float>());
    g.run("screenshot " + (shotsFolder() / "rating_EN_1080x1920.png").string());
}

TEST(DailyGift, FollowersOnceADayKeptAcrossRestarts) {
    TempDir data;
    EngineOptions o;
    o.dataDir = data.path();
    struct Case {
        std::int64_t day;
        int storedBefore; // "giftDay" at start (-1: as the previous case left it)
        bool gives;
    };
    const Case cases[] = {
        {100, -1, true},  // first start: a gift waits
        {100, -1, false}, // taken today, still after a restart
        {101, -1, true},  // the next day
        {90, 500, true},  // a stored day in the future counts as not today
    };
    int followers = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.day));
        GameSession g(o);
        if (c.storedBefore != -1) g.settings().setInt("giftDay", c.storedBefore);
        g.engine().clock().setCalendarDay(c.day);
        g.start();
        g.step(2);
        EXPECT_EQ(g.fields("/Canvas/CrossPromo", "DailyGift")["waiting"].get<bool>(), c.gives);
        if (c.gives && c.day == 100) {
            // once the lock's demo is over, a waiting gift wakes an idle window for its hops
            g.step(600);
            EXPECT_LE(g.engine().nextFrame().inSeconds, 3.0);
        }
        g.run("tap /Canvas/CrossPromo");
        g.run("tap /Canvas/CrossPromo"); // a second tap gives nothing more
        g.step(20);                      // the change is stored 0.1 s after it starts
        if (c.gives) followers += 25;
        EXPECT_EQ(g.storedInt("currentFollowers"), followers);
        EXPECT_EQ(g.storedInt("giftDay"), c.day);
    }
}

TEST(FollowerChange, FloatsAwayAndFadesWithinASecond) {
    GameSession g;
    g.start();
    g.step(2);
    Engine& e = g.engine();
    GameObject& added = *e.scene().findByPath("/Canvas/TopBar/FollowerDisplay/Added");
    TextLabel& label = *added.getComponent<TextLabel>();
    const float home = added.getComponent<UiRect>()->anchoredPosition().y;
    for (int amount : {10, -10}) {
        SCOPED_TRACE(amount);
        startFollowerChange(*GameManager::live(e), amount);
        g.step(33); // 0.55 s: the change is shown from 0.5 s on
        EXPECT_EQ(label.text, amount > 0 ? "+10" : "-10");
        EXPECT_GT(label.colour.a, 0.1f);
        g.step(60); // 1.55 s after the change started
        EXPECT_LT(label.colour.a, 0.01f) << "faded";
        EXPECT_GT(added.getComponent<UiRect>()->anchoredPosition().y, home + 40) << "floated";
    }
}

TEST(TopBar, StaysOnTallAndWidePhonesAndTheLockScreenInsideThePhone) {
    for (Vec2i screen :
         {Vec2i{1080, 1920}, Vec2i{1080, 2340}, Vec2i{1080, 2400}, Vec2i{1536, 2048}}) {
        SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
        EngineOptions o;
        o.screen = screen;
        GameSession g(o);
        g.start();
        g.step(2);
        for (const char* part : {"/Canvas/TopBar/FollowerDisplay", "/Canvas/TopBar/Level",
                                 "/Canvas/TopBar/SettingsButton"}) {
            const auto a = g.run(std::string("screen ") + part);
            EXPECT_GE(a["min"][0].get<float>(), 0) << part;
            EXPECT_LE(a["max"][0].get<float>(), float(screen.x)) << part;
        }
        g.run("screenshot " + (shotsFolder() / ("topbar_" + std::to_string(screen.x) + "x" +
                                                std::to_string(screen.y) + ".png"))
                                  .string());
        // the first level's lock screen keeps inside the drawn phone's screen, under its bezel
        const auto padlock = g.run("screen /Levels/Lock1/UI/Padlock");
        const auto phone = g.run("screen /Phone");
        const float bezel = 28 * float(screen.y) / 1920;
        EXPECT_LE(padlock["max"][1].get<float>(), phone["max"][1].get<float>() - bezel);
        const auto pill = g.run("screen /Canvas/TopBar/FollowerDisplay");
        const auto gear = g.run("screen /Canvas/TopBar/SettingsButton");
        EXPECT_LT(pill["max"][0].get<float>(), gear["min"][0].get<float>());
    }
}

} // namespace
} // namespace pp::test
