// The shell pieces around the levels: the rating prompt, the tracking button of the
// settings panel, the cross-promotion switch and the tutorial pointer.
#include <gtest/gtest.h>

#include "core/cross_promo_off.h"
#include "core/tutorial_replace.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/services/services.h"
#include "players/clean/clean_game.h"

namespace pp::test {
namespace {

// The tests drive a whole game through text commands (tap, call, set, get) and advance it by
// stepping frames, then read component fields, object state or the journal. Timed checks therefore
// count frames: int(0.55f / kFrame) is about 33 frames, just past a 0.5 s shrink.
constexpr float kFrame = 1.f / 60.f;

// The clean level at list position 1 won on a fresh store: the rating prompt is up.
struct Prompt : CleanGame {
    // The stored level must be set before start() so that the game opens on it. The 40 frames let
    // the card finish bouncing, and the journal is cleared last so that entries from the start and
    // the win don't mix with what a test causes.
    Prompt() {
        game->settings().setInt("currentLevel", 1);
        game->start();
        game->step();
        game->run("call " + level + " CleanMobile Win");
        game->step(40); // bounced in
        game->run("journal clear");
    }
    GameSession& g() { return *game; }
    void tapStar(int n) { g().run("tap " + rating + "/Card/Stars/Star" + std::to_string(n)); }
    void submit() { g().run("tap " + rating + "/Card/Submit"); }
    // Read from the level's own component, not the prompt, so it shows that control went back to
    // the level.
    bool winScreenStarted() { return g().fields(level, "CleanMobile")["winScreenStarted"]; }
    Json starColour(int n) {
        return g().fields(rating + "/Card/Stars/Star" + std::to_string(n), "UiImage")["colour"];
    }
};

TEST(RatePrompt, ItsCardBouncesInFromNothingWhileItsDimFadesIn) {
    // Prompt can't be used here: its constructor steps past the bounce this test watches.
    CleanGame c;
    c.game->settings().setInt("currentLevel", 1);
    c.game->start();
    c.game->step();
    c.game->run("call " + c.level + " CleanMobile Win");
    c.game->step();
    // An empty part reads the prompt's root object.
    auto scale = [&](const std::string& part) {
        return c.game->run("get " + c.rating + part)["object"]["scale"][0].get<float>();
    };
    auto dim = [&] {
        return c.game->fields(c.rating + "/Backdrop", "FadeGroup")["alpha"].get<float>();
    };
    EXPECT_LT(scale("/Card"), 0.1f);
    EXPECT_LT(dim(), 0.1f);
    c.game->step(6); // 0.1 s
    EXPECT_NEAR(scale("/Backdrop"), 1.f, 1e-4) << "the dim never scales";
    EXPECT_GT(dim(), 0.1f);
    // 1 + 6 + 29 = 36 frames, or 0.6 s since the win, by which time both the bounce and the fade
    // must have settled.
    c.game->step(29);
    EXPECT_NEAR(scale(""), 1.f, 1e-3);
    EXPECT_NEAR(scale("/Card"), 1.f, 1e-3);
    EXPECT_NEAR(dim(), 1.f, 1e-3);
}

TEST(RatePrompt, PicksAndSubmit) {
    struct Case {
        const char* name;
        std::vector<int> picks;
        bool opensStore, closes;
    };
    // Four stars is the lowest pick that opens the store. {5, 2} and {2, 5} use the same stars in
    // opposite orders, so neither the highest nor the first pick can pass for the last one.
    const Case cases[] = {
        {"three stars", {3}, false, true},
        {"five then two: the last pick counts", {5, 2}, false, true},
        {"four stars", {4}, true, true},
        {"two then five", {2, 5}, true, true},
        {"no star: submit does nothing", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prompt p;
        for (int n : c.picks)
            p.tapStar(n);
        p.submit();
        const auto opened = p.openedAddresses();
        EXPECT_EQ(opened.size(), c.opensStore ? 1u : 0u);
        // The size check above doesn't stop the test, so an empty list must be ruled out before
        // opened[0].
        if (c.opensStore && !opened.empty()) {
            EXPECT_EQ(opened[0],
                      "market://details?id=" + p.g().engine().services().device->applicationId());
        }
        // Checked before stepping further: the win screen starts with the submit, not after the
        // shrink.
        EXPECT_EQ(p.winScreenStarted(), c.closes);
        p.g().step(int(0.55f / kFrame));
        EXPECT_EQ(p.exists(p.rating), !c.closes) << "destroyed after the 0.5 s shrink";
    }
}

TEST(RatePrompt, StarsColourUpToThePickAndTheShadeGoesForGood) {
    Prompt p;
    // The expected colours come from the component itself, so recolouring the prompt doesn't break
    // the test.
    const Json yellow = p.g().fields(p.rating, "Rate")["yellow"];
    const Json white = p.g().fields(p.rating, "Rate")["white"];
    EXPECT_TRUE(p.active(p.rating + "/Card/Shade"));
    p.tapStar(3);
    EXPECT_FALSE(p.active(p.rating + "/Card/Shade"));
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(p.starColour(n), n <= 3 ? yellow : white) << "star " << n;
    // Going down from 3 to 1 must turn stars 2 and 3 white again, while the shade stays off.
    p.tapStar(1);
    EXPECT_FALSE(p.active(p.rating + "/Card/Shade"));
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(p.starColour(n), n <= 1 ? yellow : white) << "star " << n;
}

TEST(RatePrompt, AStarListedTwiceTakesItsFirstPlace) {
    Prompt p;
    Json stars = p.g().fields(p.rating, "Rate")["stars"];
    const Json first = stars[0];
    stars[3] = first; // star 1 listed again at place 4
    p.g().run("set " + p.rating + " Rate stars " + stars.dump());
    // Without this the test could pass on an unchanged list, where star 1 is yellow anyway.
    ASSERT_EQ(p.g().fields(p.rating, "Rate")["stars"][3], first);
    const Json yellow = p.g().fields(p.rating, "Rate")["yellow"];
    p.g().run("call " + p.rating + " Rate ChooseRating 1");
    EXPECT_EQ(p.starColour(1), yellow) << "its later place would have made it white";
}

TEST(RatePrompt, CloseStartsTheWinWithoutTheStore) {
    Prompt p;
    // Five stars would open the store on a submit, so an empty list proves that closing ignores
    // the pick.
    p.tapStar(5);
    p.g().run("tap " + p.rating + "/Card/Close");
    EXPECT_TRUE(p.openedAddresses().empty());
    EXPECT_TRUE(p.winScreenStarted());
    // a second press while it shrinks starts nothing more
    p.g().run("call " + p.rating + " Rate submitRating");
    EXPECT_TRUE(p.openedAddresses().empty());
    p.g().step(int(0.55f / kFrame));
    EXPECT_FALSE(p.exists(p.rating));
}

// ---- the settings panel ----

TEST(TrackingButton, ShownExactlyWhileUndetermined) {
    CleanGame c;
    c.game->start();
    c.game->step();
    const std::string button = "/Overlay/Settings/Card/Tracking/DataSettings";
    c.game->run("call /Managers GameManager openSettings");
    // 0 and -1 come round again at the end, so the button must also reappear and hide again, not
    // just change once.
    for (int status : {-1, 0, 1, 2, 3, 0, -1}) {
        SCOPED_TRACE("status " + std::to_string(status));
        c.game->run("tracking " + std::to_string(status));
        c.game->step();
        EXPECT_EQ(c.active(button), status == 0);
    }
    c.game->run("tracking 0");
    c.game->step(20);
    c.game->run("journal clear");
    c.game->run("tap " + button);
    EXPECT_EQ(c.journal("publisher", "trackingRequest").size(), 1u);
    // The default of true makes a reply without "ok" fail the check.
    EXPECT_FALSE(c.game->tryRun("tracking 4").value("ok", true)) << "out of range";
}

TEST(CrossPromoOff, KeepsThePromotionHiddenAfterTheSettingsClose) {
    // The run without the component is the control: it shows that the promotion otherwise stays
    // visible after the close.
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "with crossPromoOff" : "without");
        CleanGame c;
        c.game->start();
        c.game->step();
        Engine& e = c.game->engine();
        GameObject* promo = e.scene().findByPath("/Canvas/CrossPromo");
        ASSERT_NE(promo, nullptr);
        if (blocked) {
            GameObject& o = e.scene().createObject("PromoBlocker");
            o.addComponent<crossPromoOff>().crossPromo = promo;
        }
        c.game->run("call /Managers GameManager openSettings");
        c.game->step(20);
        c.game->run("call /Managers GameManager closeSettings");
        // Must come before the next step, since the component hides the promotion again within one
        // frame.
        EXPECT_TRUE(promo->activeSelf()) << "closing the settings shows it at once";
        c.game->step();
        EXPECT_EQ(promo->activeSelf(), !blocked);
    }
}

TEST(TutorialReplace, RepeatsFromItsStartingPlace) {
    CleanGame c;
    c.game->start();
    c.game->step();
    GameObject& hand = c.game->engine().scene().createObject("Hand");
    hand.setLocalPosition({1, 2, 0});
    // Only x differs from the start, so progress can be read from x alone, from 1 to 3.
    hand.addComponent<TutorialReplace>().position = {3, 2, 0};
    auto x = [&] { return hand.localPosition().x; };
    c.game->step(30, kFrame); // half a pass
    const float half = x();
    EXPECT_GT(half, 1.1f);
    EXPECT_LT(half, 2.9f);
    c.game->step(27, kFrame); // just before the end of the first pass
    const float late = x();
    EXPECT_GT(late, half);
    // Frame 63 of a pass lasting about 60. A restart puts x just above 1, whereas a swing back
    // would still be near 3.
    c.game->step(6, kFrame); // just after: back near the starting place, not swinging back
    EXPECT_LT(x(), half);
    EXPECT_GE(x(), 1.f - 1e-4f);
    EXPECT_NEAR(hand.localPosition().y, 2.f, 1e-5);
    c.game->step(60 * 3, kFrame); // it goes on without end
    // 63 + 180 + 30 = 273 frames, about 4.55 s, which lands mid-pass, where x is well clear of 1.
    c.game->step(30, kFrame);
    EXPECT_GT(x(), 1.1f);
}

} // namespace
} // namespace pp::test
