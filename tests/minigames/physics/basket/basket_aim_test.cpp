// The basket level's own aim, through real drags on the shipped level: the path ends at the
// hoop's side, an obstacle or the floor with the indicator at the contact, and its dots keep
// to the phone's screen, clear of the instruction text, on short and tall phones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "players/basket/basket_player.h"

namespace pp::test {
namespace {

using Json = nlohmann::json;

constexpr const char* kAim = "/Levels/Basket/Aim";
// the phone's screen in the world: the level's frame
constexpr float kFloor = -6.82f, kCeiling = 6.62f, kWall = 3.52f;
constexpr float kDotRadius = 0.12f;  // half the authored dot size
constexpr float kBallRadius = 0.36f; // half the aim's projectileScale

struct Dot {
    bool shown;
    Point at;
};

class BasketAim : public ::testing::Test {
protected:
    OneLevelContent content{"levels/basket/basket.json"};
    std::unique_ptr<GameSession> game;

    /// Opens `variant` on a phone screen of `screen` and pulls `ball` by `pull` screen
    /// pixels from its centre, holding the finger there.
    void pull(int variant, const std::string& ball, Point pull, Vec2i screen = {1080, 1920}) {
        EngineOptions options = content.options();
        options.screen = screen;
        game = BasketPlayer::session(variant, options);
        const std::string path = variantPath(variant) + "/" + ball;
        const Point from = BasketPlayer::screen(*game, BasketPlayer::world(*game, path));
        pointer("down", from);
        pointer("move", {from.x + pull.x * 0.5f, from.y + pull.y * 0.5f});
        pointer("move", {from.x + pull.x, from.y + pull.y});
    }
    std::string variantPath(int variant) {
        const Json levels = game->fields("/Levels/Basket/Game", "Basket")["Levels"];
        const Json id = levels[std::size_t(variant)];
        return game->run("get " + id.dump())["object"]["path"];
    }
    void pointer(const char* action, Point p) {
        game->run(std::string("pointer ") + action + " " + std::to_string(p.x) + " " +
                  std::to_string(p.y));
        game->step(1, BasketPlayer::kDt);
    }
    Json aim() { return game->fields(kAim, "TrajectoryAim"); }
    std::vector<Dot> dots() {
        std::vector<Dot> out;
        const int count = aim()["dots"];
        for (int k = 0; k < count; ++k) {
            const Json o =
                game->run(std::string("get ") + kAim + "/Dots/Dot" + std::to_string(k))["object"];
            out.push_back({o["activeInHierarchy"].get<bool>(),
                           {o["position"][0].get<float>(), o["position"][1].get<float>()}});
        }
        return out;
    }
    bool indicatorShown() {
        return game->run(std::string("get ") + kAim + "/Indicator")["object"]["activeInHierarchy"];
    }
    Point indicator() { return BasketPlayer::world(*game, std::string(kAim) + "/Indicator"); }
};

float distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST_F(BasketAim, ThePathEndsAtTheHoopsSideOrAnObstacleWithTheIndicatorThere) {
    struct Case {
        const char* name;
        int variant;
        const char* ball;
        Point pull;           // screen pixels from the ball
        const char* obstacle; // under the variant
        float obstacleRadius; // of its circle collider
    } cases[] = {
        {"the hoop's front rim", 0, "Ball1", {-60, -250}, "Hoop/RimFront", 0.07f},
        {"a peg", 3, "Ball1", {60, -240}, "Peg1", 0.35f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pull(c.variant, c.ball, c.pull);
        const Json a = aim();
        EXPECT_EQ(a["collisionAccuracy"], 4);
        const int visible = a["dotsVisible"];
        EXPECT_GT(visible, 0);
        EXPECT_LT(visible, a["dots"].get<int>()) << "the path stops at the obstacle";
        ASSERT_TRUE(indicatorShown());
        const Point obstacle =
            BasketPlayer::world(*game, variantPath(c.variant) + "/" + c.obstacle);
        // the ghost ball touches the obstacle: centre one radius of each apart
        EXPECT_NEAR(distance(indicator(), obstacle), kBallRadius + c.obstacleRadius, 0.02f);
        const auto shown = dots();
        for (int k = 0; k < int(shown.size()); ++k) {
            EXPECT_EQ(shown[std::size_t(k)].shown, k < visible) << "dot " << k;
            if (shown[std::size_t(k)].shown) {
                EXPECT_GT(distance(shown[std::size_t(k)].at, obstacle),
                          kBallRadius + c.obstacleRadius - 0.01f)
                    << "dot " << k << " lies beyond the contact";
            }
        }
    }
}

TEST_F(BasketAim, AShortPullStraightDownShowsNoDotUnderTheFloor) {
    pull(0, "Ball1", {0, -50}); // a low lob straight up that falls back
    ASSERT_GT(aim()["dotsVisible"].get<int>(), 0);
    for (const Dot& d : dots()) {
        if (d.shown) {
            EXPECT_GT(d.at.y - kDotRadius, kFloor) << "a dot under the floor";
        }
    }
    EXPECT_TRUE(indicatorShown()) << "the path lands on the floor";
    EXPECT_NEAR(indicator().y, kFloor + kBallRadius, 0.02f);
}

TEST_F(BasketAim, TheDotsKeepToTheScreenAndClearOfTheInstructions) {
    for (Vec2i screen : {Vec2i{1080, 1920}, Vec2i{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(screen.y));
        pull(0, "Ball1", {-15, -600}, screen);     // the strongest throw, nearly straight up
        std::vector<std::pair<Point, Point>> text; // screen boxes of the instructions
        for (const char* label : {"Title", "Hint"}) {
            const Json s = game->run(std::string("screen /Levels/Basket/UI/") + label);
            text.push_back({{s["min"][0].get<float>(), s["min"][1].get<float>()},
                            {s["max"][0].get<float>(), s["max"][1].get<float>()}});
        }
        int shown = 0;
        for (const Dot& d : dots()) {
            if (!d.shown) continue;
            ++shown;
            EXPECT_LT(d.at.y + kDotRadius, kCeiling);
            EXPECT_LT(std::fabs(d.at.x) + kDotRadius, kWall);
            const Point s = BasketPlayer::screen(*game, d.at);
            const float r = BasketPlayer::screen(*game, {d.at.x + kDotRadius, d.at.y}).x - s.x;
            for (const auto& [lo, hi] : text)
                EXPECT_FALSE(s.x + r > lo.x && s.x - r < hi.x && s.y + r > lo.y && s.y - r < hi.y)
                    << "a dot at " << s.x << ", " << s.y << " over the instructions";
        }
        EXPECT_GT(shown, 3);
    }
}

} // namespace
} // namespace pp::test
