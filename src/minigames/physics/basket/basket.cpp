/*
 * Runs a level that is won by scoring every ball. started() activates one variant and counts its
 * balls, Score() adds a point for each ball that goes in, and the last point leads to Win(), which
 * stores the next level key and starts the closing sequence.
 */
#include "minigames/physics/basket/basket.h"

#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/rewarded.h"
#include "core/stored_keys.h"
#include "core/variant_pick.h"
#include "platform/anim/particle_emitter.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"

namespace pp {

namespace {
constexpr std::string_view kLevelKey = keys::basketLevel;
constexpr VariantPick kPick{
    .owner = "Basket", .key = kLevelKey, .pastEnd = PastEnd::LastPlaysFirst};
} // namespace

void Basket::describe(Describe<Basket>& d) {
    d.type("Basket")
        .authored("BasketUI", &Basket::BasketUI)
        .authored("Levels", &Basket::Levels)
        .authored("winScreen", &Basket::winScreen)
        .authored("scoreSound", &Basket::scoreSound)
        .runtime("currentLevel", &Basket::currentLevel)
        .runtime("BallNumber", &Basket::BallNumber)
        .runtime("Points", &Basket::Points)
        .runtime("won", &Basket::won)
        .runtime("PS", &Basket::PS)
        .entry("Score", &Basket::Score)
        .entry("Win", &Basket::Win)
        .check([](const Basket& b, std::vector<std::string>& problems) {
            if (b.Levels.size() < 2)
                problems.push_back("\"Levels\" lists " + std::to_string(b.Levels.size()) +
                                   " variants; the last is never played, so list at least two");
            for (std::size_t i = 0; i < b.Levels.size(); ++i)
                if (!b.Levels[i])
                    problems.push_back("\"Levels\" entry " + std::to_string(i) + " is not set");
        });
}

void Basket::started() {
    Engine& e = engine();
    registerSkipKey(e, std::string(kLevelKey));
    if (BasketUI) BasketUI->setActive(true);
    currentLevel = pickVariant(e, kPick, int(Levels.size()));
    showVariant(e, kPick, object().path(), Levels, currentLevel);
    if (GameObject* net = e.scene().findByTag("Net")) PS = net->getComponent<ParticleEmitter>();
    // Has to come after showVariant, because the balls of the chosen variant are inactive until
    // then. The count is taken once, so balls destroyed after scoring do not lower the target.
    BallNumber = int(e.scene().findAllByTag("Projectile").size());
}

void Basket::Score() {
    Points += 1;
    if (PS) PS->play();
    engine().services().playSound(scoreSound);
    if (Points >= BallNumber) Win();
}

void Basket::Win() {
    // Win is also a registered entry, so it can be called apart from Score; the flag keeps the key
    // from advancing twice.
    if (won) return;
    won = true;
    Engine& e = engine();
    const int count = int(Levels.size());
    // With three variants, winning variant 0 stores 1 and winning variant 1 stores 2. A stored 2
    // is not below count - 1, so the next load plays variant 0 again.
    currentLevel = currentLevel > count - 1 ? 0 : currentLevel + 1;
    e.settings().setInt(kLevelKey, currentLevel);
    if (auto* gm = GameManager::live(e)) gm->Win();
    startSequence(winC());
}

Sequence Basket::winC() {
    OutcomeSteps steps;
    steps.firstWait = 0.5f;
    steps.extraWait = true;
    steps.closing = [this] { closeWon(*this, winScreen.get()); };
    co_await outcomeSequence(engine(), std::move(steps));
}

} // namespace pp
