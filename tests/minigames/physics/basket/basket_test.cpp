// The basket level: which variant a stored key plays, counting scores (each ball once, the
// level won once) and what a win stores.
#include "minigames/physics/aim_fixture.h"
#include "platform/anim/particle_emitter.h"
#include "platform/settings/settings.h"

namespace pp::test {
namespace {

class BasketTest : public AimTest {
protected:
    /// A level of `variants` variants, variant i holding i + 1 balls (tagged "Projectile"),
    /// a net with its effect and two overlapping hoop triggers far from the balls.
    Basket& makeLevel(int variants) {
        GameObject& level = scene().createObject("Level");
        auto& basket = level.addComponent<Basket>();
        for (int v = 0; v < variants; ++v) {
            GameObject& variant = scene().createObject("Variant" + std::to_string(v), &level);
            variant.setActive(false);
            for (int i = 0; i <= v; ++i) {
                GameObject& o = makeBall("Ball" + std::to_string(i), {float(i) * 2 - 3, 0});
                o.setParent(&variant);
                o.setTag("Projectile");
                auto* body = o.getComponent<Body2D>();
                body->setType(BodyType2D::Dynamic);
                body->setGravityScale(0);
                o.addComponent<Projectile>().rigidBody = body;
            }
            basket.Levels.push_back(&variant);
        }
        GameObject& net = scene().createObject("Net", &level);
        net.setTag("Net");
        net.addComponent<ParticleEmitter>().playOnStart = false;
        for (const char* name : {"Hoop", "Rim"}) {
            GameObject& t = makeWall(name, {0, 6}, {2, 1});
            t.getComponent<BoxShape2D>()->setTrigger(true);
            t.setParent(&level);
        }
        GameObject& win = scene().createObject("WinScreen", &level);
        win.setActive(false);
        basket.winScreen = &win;
        return basket;
    }
    int playedVariant(const Basket& basket) const {
        int played = -1, activeCount = 0;
        for (std::size_t i = 0; i < basket.Levels.size(); ++i)
            if (basket.Levels[i]->activeSelf()) {
                played = int(i);
                ++activeCount;
            }
        EXPECT_EQ(activeCount, 1);
        return played;
    }
    /// Drops a ball of the played variant into both hoop triggers.
    void dunk(Basket& basket, int ball) {
        GameObject* v = basket.Levels[std::size_t(basket.currentLevel)].get();
        v->findChild("Ball" + std::to_string(ball))->setPosition({0, 6, 0});
        steps(1);
    }
};

TEST_F(BasketTest, TheStoredKeyChoosesTheVariantAndTheLastIsNeverPlayed) {
    struct Case {
        int stored, played;
    };
    for (Case c : {Case{-2, 0}, Case{0, 0}, Case{2, 2}, Case{3, 0}, Case{9, 0}}) {
        SCOPED_TRACE(c.stored);
        start();
        engine->settings().setInt("BasketLevel", c.stored);
        Basket& basket = makeLevel(4);
        steps(1);
        EXPECT_EQ(playedVariant(basket), c.played);
        EXPECT_EQ(basket.currentLevel, c.played);
        EXPECT_EQ(basket.BallNumber, c.played + 1) << "only the played variant's balls count";
    }
}

TEST_F(BasketTest, WinningTheLastPlayedVariantStoresAKeyThatPlaysTheFirstAgain) {
    engine->settings().setInt("BasketLevel", 2);
    Basket& basket = makeLevel(4);
    steps(1);
    for (int i = 0; i < 3; ++i)
        dunk(basket, i);
    ASSERT_TRUE(basket.won);
    EXPECT_EQ(engine->settings().getInt("BasketLevel"), 3);
    start();
    Basket& next = makeLevel(4);
    steps(1);
    EXPECT_EQ(playedVariant(next), 0);
}

TEST_F(BasketTest, ThreeBallsWinOnTheThirdScoreInAnyOrderEachCountingOnce) {
    for (auto order : {std::array{0, 1, 2}, std::array{2, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        start();
        engine->settings().setInt("BasketLevel", 2);
        Basket& basket = makeLevel(4);
        steps(1);
        ASSERT_EQ(basket.BallNumber, 3);
        for (int k = 0; k < 3; ++k) {
            dunk(basket, order[std::size_t(k)]);
            // the ball lay in both triggers at once, and is gone
            EXPECT_EQ(basket.Points, k + 1);
            EXPECT_EQ(basket.won, k == 2);
        }
        EXPECT_EQ(engine->settings().getInt("BasketLevel"), 3);
        EXPECT_EQ(engine->scene().findAllByTag("Projectile").size(), 0u);
        EXPECT_TRUE(basket.PS->isEmitting()) << "the net plays on every score";
        basket.Score(); // a late report after the win counts no second win
        EXPECT_EQ(engine->settings().getInt("BasketLevel"), 3);
        // the win screen comes after the first wait
        EXPECT_FALSE(basket.winScreen->activeSelf());
        steps(40);
        EXPECT_TRUE(basket.winScreen->activeSelf());
    }
}

} // namespace
} // namespace pp::test
