/*
 * Runs a popcorn level from variant choice to win. started() picks the variant, finds the bowl and
 * settles the goal; the bowl then calls AddLike() for each counted piece, which updates the label
 * and calls Win() at the goal. Win() stores the next variant and starts winC(), which plays the
 * ending. `Once` guards that path, and nothing here produces a loss.
 */
#include "minigames/physics/popcorn/popcorn.h"

#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/rewarded.h"
#include "core/stored_keys.h"
#include "core/variant_pick.h"
#include "minigames/physics/popcorn/delete_popcorn.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/settings/settings.h"
#include "platform/ui/text_label.h"
#include "presentation/pool/object_pooler.h"

namespace pp {

namespace {
constexpr std::string_view kLevelKey = keys::popcornLevel;
constexpr VariantPick kPick{
    .owner = "Popcorn", .key = kLevelKey, .pastEnd = PastEnd::LastPlaysFirst};

/// The pooler nearest to `c` in its tree: on an ancestor or below one, the closest ancestor
/// first (validate reads prototypes, where no pooler has published itself).
const ObjectPooler* levelPooler(const Component& c) {
    // Each step searches below `o`, starting at the component's own object and widening by one
    // parent, so a pooler in a sibling branch is found once their common ancestor is reached.
    for (const GameObject* o = &c.object(); o; o = o->parent())
        if (auto* found = o->getComponentInChildren<ObjectPooler>(true)) return found;
    return nullptr;
}
} // namespace

void Popcorn::describe(Describe<Popcorn>& d) {
    d.type("Popcorn")
        .authored("Levels", &Popcorn::Levels)
        .authored("likeGoal", &Popcorn::likeGoal)
        .authored("winScreen", &Popcorn::winScreen)
        .runtime("currentLevel", &Popcorn::currentLevel)
        .runtime("currentGoal", &Popcorn::currentGoal)
        .runtime("currentLikes", &Popcorn::currentLikes)
        .runtime("lievik", &Popcorn::lievik)
        .runtime("Once", &Popcorn::Once)
        .entry("AddLike", &Popcorn::AddLike)
        .entry("Win", &Popcorn::Win)
        .check([](const Popcorn& p, std::vector<std::string>& problems) {
            if (p.Levels.size() < 2)
                problems.push_back("\"Levels\" lists " + std::to_string(p.Levels.size()) +
                                   " variants; the last is never played, so list at least two");
            for (std::size_t i = 0; i < p.Levels.size(); ++i) {
                if (!p.Levels[i])
                    problems.push_back("\"Levels\" entry " + std::to_string(i) + " is not set");
                // `likeGoal` runs parallel to `Levels` by index: three variants with two goals
                // report variant 2.
                if (i >= p.likeGoal.size())
                    problems.push_back("\"likeGoal\" has no goal for variant " + std::to_string(i) +
                                       (p.Levels[i] ? " (" + p.Levels[i]->name() + ")" : ""));
            }
            const ObjectPooler* pooler = levelPooler(p);
            const int size = pooler ? pooler->authoredSize(kPoolTag) : 0;
            for (std::size_t i = 0; i < p.likeGoal.size(); ++i) {
                const int goal = p.likeGoal[i];
                const std::string at =
                    "\"likeGoal\" entry " + std::to_string(i) + ": goal " + std::to_string(goal);
                // At most one problem per entry, as the pool is considered only for a goal of at
                // least 1. A goal of 10 with a pool of 3 passes, since pieces put away can be
                // handed out again.
                if (goal < 1)
                    problems.push_back(at + " must be at least 1");
                else if (size < 1)
                    problems.push_back(at + " is above what the pool can deliver: the level has "
                                            "no \"Popcorn\" pool of at least one piece");
            }
        });
}

void Popcorn::started() {
    Engine& e = engine();
    registerSkipKey(e, std::string(kLevelKey));
    currentLevel = pickVariant(e, kPick, int(Levels.size()));
    showVariant(e, kPick, object().path(), Levels, currentLevel);
    lievik = e.scene().findComponent<DeletePopcorn>();
    if (!lievik) e.log().line("Popcorn \"" + object().path() + "\": no bowl in the scene");
    // A variant beyond the goal list leaves `currentGoal` as it was, and the test below catches it
    // if that is under 1.
    if (currentLevel < int(likeGoal.size())) currentGoal = likeGoal[std::size_t(currentLevel)];
    if (currentGoal < 1) {
        // validate reports it; a level without a goal still has an outcome
        e.log().line("Popcorn \"" + object().path() + "\": variant " +
                     std::to_string(currentLevel) + " has no goal; one like wins");
        currentGoal = 1;
    }
    // Comes after the goal is settled, so the label's first text carries the final goal.
    showCount();
}

void Popcorn::showCount() {
    if (!lievik || !lievik->tm) return;
    lievik->tm->text = std::to_string(currentLikes) + "/" + std::to_string(currentGoal);
}

void Popcorn::AddLike() {
    currentLikes += 1;
    showCount();
    // Win() has to run while `Once` is still false, or it would return without storing anything.
    // With a goal of 10 the tenth like wins; an eleventh still raises the count and the label.
    if (currentLikes >= currentGoal && !Once) {
        Win();
        Once = true;
    }
}

void Popcorn::Win() {
    if (Once) return; // one outcome per level, whoever asks
    Once = true;
    Engine& e = engine();
    const int count = int(Levels.size());
    // With four variants, winning 1 stores 2 and winning 3 stores 0. `currentLevel` is
    // overwritten, so from here on it names the next variant, not the one on screen.
    currentLevel = currentLevel < count - 1 ? currentLevel + 1 : 0;
    e.settings().setInt(kLevelKey, currentLevel);
    startSequence(winC());
}

Sequence Popcorn::winC() {
    OutcomeSteps steps;
    // The key was already advanced in Win(), so the prelude only tells the GameManager, if one is
    // live.
    steps.prelude = [this] {
        if (auto* gm = GameManager::live(engine())) gm->Win();
    };
    steps.firstWait = 0.5f;
    steps.extraWait = true;
    steps.closing = [this] { closeWon(*this, winScreen.get()); };
    co_await outcomeSequence(engine(), std::move(steps));
}

} // namespace pp
