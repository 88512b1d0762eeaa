// The clean level's controller and its rubbing: which variant comes, the order of its win
// with and without the rating prompt, one outcome per load, and what a rub lifts; how its
// wallpapers are drawn.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "players/clean/clean_game.h"

namespace pp::test {
namespace {

constexpr float kFrame = 1.f / 60.f;

// The clean level at list position `position`, with "rated" and "cleanLevel" stored first.
struct CleanLevel : CleanGame {
    explicit CleanLevel(int rated, int cleanLevel = 0, int position = 1) {
        game->settings().setInt("currentLevel", position);
        game->settings().setInt("rated", rated);
        game->settings().setInt("cleanLevel", cleanLevel);
        game->start();
        game->step();
    }
    GameSession& g() { return *game; }
    Json mobile() { return game->fields(level, "CleanMobile"); }
    void win() { game->run("call " + level + " CleanMobile Win"); }
    bool winScreen() { return active(level + "/UI/WinScreen"); }
    /// Steps whole frames for about `seconds` of game time.
    void wait(float seconds) { game->step(int(seconds / kFrame + 0.5f), kFrame); }
};

TEST(CleanMobile, StoredKeyChoosesTheVariant) {
    struct Case {
        int stored, shown, storedAfter;
    };
    int count = 0;
    {
        CleanLevel probe(1);
        count = int(probe.mobile()["phones"].size());
    }
    ASSERT_GE(count, 4);
    for (const Case& c : {Case{0, 0, 0}, Case{count - 1, count - 1, count - 1}, Case{count, 0, 0},
                          Case{count + 3, 0, 0}, Case{-2, 0, 0}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        CleanLevel level(1, c.stored);
        EXPECT_EQ(level.mobile()["level"], c.shown);
        EXPECT_EQ(level.g().storedInt("cleanLevel"), c.storedAfter);
        const auto names = level.variantNames();
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(level.active(level.variant(names[std::size_t(i)])), i == c.shown);
        EXPECT_TRUE(level.active(level.level + "/UI")) << "the cleaning panel shows";
        // the controller takes the variant's step count, which is its number of dirt layers
        const Json tree =
            level.g().run("tree " + level.variant(names[std::size_t(c.shown)]))["tree"];
        int layers = 0;
        for (const auto& child : tree["children"])
            for (const auto& comp : child["components"])
                if (comp == "DirtLayer") ++layers;
        EXPECT_EQ(level.mobile()["stepsToComplete"], layers);
    }
}

TEST(CleanMobile, FirstWinAtPositionOneWaitsForThePrompt) {
    CleanLevel level(0);
    level.win();
    EXPECT_EQ(level.g().storedInt("rated"), 1);
    EXPECT_EQ(level.g().storedInt("cleanLevel"), 1);
    EXPECT_EQ(level.g().storedInt("currentLevelText"), 1);
    EXPECT_TRUE(level.active(level.rating));
    level.wait(2);
    EXPECT_FALSE(level.winScreen()) << "the win screen waits for the prompt";
    EXPECT_EQ(level.g().storedInt("currentFollowers"), 0) << "followers rise only after it";

    level.g().run("tap " + level.rating + "/Card/Close");
    level.wait(0.25f);
    EXPECT_FALSE(level.winScreen());
    level.wait(0.1f);
    EXPECT_TRUE(level.winScreen()) << "0.3 s after the prompt closes";
    level.wait(2);
    EXPECT_EQ(level.g().storedInt("currentFollowers"), 10);
    EXPECT_FALSE(level.exists(level.rating));
}

TEST(CleanMobile, LaterWinShowsTheWinScreenWithoutPrompt) {
    CleanLevel level(1, 2);
    level.g().run("journal clear");
    level.win();
    EXPECT_EQ(level.g().storedInt("cleanLevel"), 3);
    EXPECT_FALSE(level.active(level.rating));
    EXPECT_EQ(level.journal("haptic", "success").size(), 1u);
    level.wait(0.25f);
    EXPECT_FALSE(level.winScreen());
    level.wait(0.1f);
    EXPECT_TRUE(level.winScreen());
    level.wait(2);
    EXPECT_EQ(level.g().storedInt("currentFollowers"), 10);
}

TEST(CleanMobile, ALevelHasOneOutcome) {
    CleanLevel level(1);
    level.win();
    level.win();
    level.wait(2);
    EXPECT_EQ(level.g().storedInt("cleanLevel"), 1);
    EXPECT_EQ(level.g().storedInt("currentLevelText"), 1);
    EXPECT_EQ(level.g().storedInt("currentFollowers"), 10) << "one follower gain";
    // the rating prompt's hand-on after a win screen already running starts nothing new
    level.g().run("call " + level.level + " CleanMobile winScreenOn");
    level.wait(2);
    EXPECT_EQ(level.g().storedInt("currentFollowers"), 10);
}

TEST(CleanMobile, WinWithoutAPromptStillShowsTheWinScreen) {
    // "rated" 0 but no prompt to show (none authored on the manager): the win screen must
    // follow by itself, or the player would be left on a clean phone with nothing to press
    CleanLevel level(0);
    level.g().run("set /Managers GameManager rating null");
    level.win();
    EXPECT_FALSE(level.active(level.rating));
    level.wait(0.35f);
    EXPECT_TRUE(level.winScreen());
}

// ---- the wallpapers, as drawn ----

TEST(CleanWallpaper, FollowsTheScreensRoundedCornersWithItsGradient) {
    int count = 0;
    {
        CleanLevel probe(1);
        count = int(probe.mobile()["phones"].size());
    }
    for (int v = 0; v < count; ++v) {
        SCOPED_TRACE("variant " + std::to_string(v));
        CleanLevel level(1, v);
        Engine& e = level.g().engine();
        auto* render = e.system<RenderSystem>();
        ASSERT_TRUE(render && render->renderer());
        render->drawNow();
        const ImageRGBA img = render->renderer()->readFrame();
        const Camera* camera = Camera::findMain(e.scene());
        ASSERT_NE(camera, nullptr);
        auto pixel = [&](Vec2 world) {
            const Vec3 s = camera->worldToScreen({world.x, world.y, 0});
            const int x = int(s.x), y = img.height - 1 - int(s.y);
            const std::uint8_t* p = img.pixels.data() + (std::size_t(y) * img.width + x) * 4;
            return std::array<int, 3>{p[0], p[1], p[2]};
        };
        // the phone's screen: 7.04 x 13.44 units around (0, -0.1), corners rounded as every
        // level's screen is; just inside a corner of that rectangle the bezel shows
        for (Vec2 corner : {Vec2{-3.44f, 6.54f}, Vec2{3.44f, 6.54f}}) {
            const auto c = pixel(corner);
            EXPECT_LT(std::max({c[0], c[1], c[2]}), 70)
                << "the wallpaper covers the screen's corner at " << corner.x << ", " << corner.y;
        }
        // top to bottom the wallpaper's colour changes: its gradient is not drawn flat
        const auto top = pixel({3.25f, 5.f}), low = pixel({3.25f, -3.5f});
        const int change =
            std::abs(top[0] - low[0]) + std::abs(top[1] - low[1]) + std::abs(top[2] - low[2]);
        EXPECT_GT(change, 30) << "top " << top[0] << "," << top[1] << "," << top[2] << " bottom "
                              << low[0] << "," << low[1] << "," << low[2];
    }
}

// ---- rubbing ----

struct Rubbing : CleanLevel {
    Rubbing() : CleanLevel(1) { name = variantNames().front(); }
    std::string name;
    std::string firstLayer() {
        const Json tree = g().run("tree " + variant(name))["tree"];
        for (const auto& child : tree["children"])
            for (const auto& comp : child["components"])
                if (comp == "DirtLayer")
                    return variant(name) + "/" + child["name"].get<std::string>();
        return "";
    }
    /// A tool of the tray other than `tool` ("" when there is none).
    std::string otherTool(const std::string& tool) {
        std::string other;
        const Json tray = g().fields(level + "/UI/Tray", "CleaningTools");
        for (const auto& t : tray["tools"])
            if (t["name"] != tool) other = t["name"];
        return other;
    }
    float dirt(const std::string& spot) {
        return g().fields(spot, "DirtSpot")["dirt"].get<float>();
    }
    /// Down on the spot, `moves` sideways moves of 50 px, up.
    void stroke(const std::string& spot, int moves) {
        auto [x, y] = g().screenPoint(spot);
        int n = 0;
        rub(x, y, [&] { return n++ >= moves; });
    }
};

TEST(CleanRubbing, OnlyTheRightToolLiftsDirtAndAWrongOneHints) {
    Rubbing r;
    const std::string layer = r.firstLayer();
    const std::string spot = layer + "/Spot1";
    const std::string right = r.g().fields(layer, "DirtLayer")["tool"];
    const std::string wrong = r.otherTool(right);
    ASSERT_FALSE(wrong.empty());

    r.g().run("tap " + r.toolButton(wrong));
    EXPECT_EQ(r.g().fields(r.level + "/UI/Tray", "CleaningTools")["selected"], wrong);
    r.stroke(spot, 6);
    EXPECT_FLOAT_EQ(r.dirt(spot), 1.f);
    EXPECT_FALSE(r.active(r.variant(r.name) + "/Hand"))
        << "the tutorial hand leaves at the first rub";

    r.g().run("tap " + r.toolButton(right));
    r.stroke(spot, 1); // one move of 0.5 world units
    const float after = r.dirt(spot);
    EXPECT_LT(after, 1.f);
    EXPECT_GT(after, 0.f);
    r.stroke(spot, 8);
    EXPECT_FLOAT_EQ(r.dirt(spot), 0.f);
    EXPECT_FALSE(r.active(spot)) << "a spot rubbed away is gone";
}

TEST(CleanRubbing, AWrongToolIsAnsweredAtOnceWhereTheFingerIs) {
    Rubbing r;
    const std::string layer = r.firstLayer();
    const std::string spot = layer + "/Spot1";
    const std::string right = r.g().fields(layer, "DirtLayer")["tool"];
    const std::string wrong = r.otherTool(right);
    auto [x, y] = r.g().screenPoint(spot);
    // one short rub, then the finger holds still on the dirt: how the tool in the hand and
    // the right tool's button move meanwhile
    auto rubOnce = [&](const std::string& tool) {
        r.g().run("tap " + r.toolButton(tool));
        r.g().run("pointer down " + std::to_string(x) + " " + std::to_string(y));
        r.g().step();
        r.g().run("pointer move " + std::to_string(x + 40) + " " + std::to_string(y));
        r.g().step();
        float low = 1e9f, high = -1e9f, biggest = 0;
        for (int i = 0; i < 8; ++i) {
            r.g().step();
            const float cx = r.g().run("get " + r.level + "/Cursor")["object"]["position"][0];
            low = std::min(low, cx);
            high = std::max(high, cx);
            const float s = r.g().run("get " + r.toolButton(right))["object"]["scale"][0];
            biggest = std::max(biggest, s);
        }
        r.g().run("pointer up " + std::to_string(x + 40) + " " + std::to_string(y));
        r.g().step(30);
        return std::pair{high - low, biggest};
    };
    const auto [wrongShake, wrongPulse] = rubOnce(wrong);
    EXPECT_GT(wrongShake, 0.05f) << "the wrong tool in the hand shakes at once";
    EXPECT_GT(wrongPulse, 1.15f) << "the tool that would work pulses";
    EXPECT_FLOAT_EQ(r.dirt(spot), 1.f);
    const auto [rightShake, rightPulse] = rubOnce(right);
    EXPECT_LT(rightShake, 1e-4f) << "the right tool rubs without a shake";
    EXPECT_LT(r.dirt(spot), 1.f);
}

TEST(CleanRubbing, HoldingStillOrRubbingOnTheTrayLiftsNothing) {
    Rubbing r;
    const std::string spot = r.firstLayer() + "/Spot1";
    auto [x, y] = r.g().screenPoint(spot);
    r.g().run("pointer down " + std::to_string(x) + " " + std::to_string(y));
    r.g().step(20);
    r.g().run("pointer up " + std::to_string(x) + " " + std::to_string(y));
    r.g().step();
    EXPECT_FLOAT_EQ(r.dirt(spot), 1.f) << "a finger that does not move rubs nothing";

    // a stroke that starts on the tray belongs to the tray, even when it slides onto dirt
    auto [tx, ty] = r.g().screenPoint(r.level + "/UI/Tray");
    r.g().run("pointer down " + std::to_string(tx) + " " + std::to_string(ty));
    r.g().step();
    for (int i = 0; i < 10; ++i) {
        r.g().run("pointer move " + std::to_string(x + (i % 2 ? 50 : -50)) + " " +
                  std::to_string(y));
        r.g().step();
    }
    r.g().run("pointer up " + std::to_string(x) + " " + std::to_string(y));
    r.g().step();
    EXPECT_FLOAT_EQ(r.dirt(spot), 1.f);
}

TEST(CleanRubbing, OnceCleanLaterInputDecidesNothing) {
    Rubbing r;
    r.playClean(r.name);
    ASSERT_TRUE(r.mobile()["won"].get<bool>());
    const int done = r.g().fields(r.variant(r.name), "DirtyPhone")["stepsDone"];
    EXPECT_EQ(done, r.mobile()["stepsToComplete"].get<int>());
    r.g().run("journal clear");
    r.stroke(r.firstLayer() + "/Spot1", 6);
    EXPECT_TRUE(r.journal("haptic", "success").empty());
    EXPECT_EQ(r.g().storedInt("cleanLevel"), 1);
}

} // namespace
} // namespace pp::test
