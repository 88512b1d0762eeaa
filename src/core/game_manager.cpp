/*
 * Runs one scene load of the game: created() reads the stored position and activates that level,
 * started() shows panels that are due, and the result entries record the outcome and ask for a
 * reload. The next load builds its counters again from Settings, so they must be stored before
 * reload(); the special-level offer crosses the load as a process value instead. levelCounted
 * guards countLevel() against a second count, and once guards winSkip() against a second press.
 * The two small label components at the end read the stored count by themselves.
 */
#include "core/game_manager.h"

#include <algorithm>
#include <string>

#include "core/interstitial.h"
#include "core/panel_pop.h"
#include "core/stored_keys.h"
#include "platform/anim/particle_emitter.h"
#include "platform/content/content.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "platform/tween/tweens.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_rect.h"

namespace pp {

namespace {
constexpr const char* kScene = "MainScene";
} // namespace

void GameManager::describe(Describe<GameManager>& d) {
    d.type("GameManager")
        .authored("Off", &GameManager::Off)
        .authored("levelList", &GameManager::levelList)
        .authored("confettiPS", &GameManager::confettiPS)
        .authored("confettiPS2", &GameManager::confettiPS2)
        .authored("rating", &GameManager::rating)
        .authored("settings", &GameManager::settings)
        .authored("specialLevel", &GameManager::specialLevel)
        .authored("chatMasterPanel", &GameManager::chatMasterPanel)
        .authored("crossPromo", &GameManager::crossPromo)
        .runtime("Levels", &GameManager::Levels)
        .runtime("currentLevel", &GameManager::currentLevel)
        .runtime("CurrentLevelText", &GameManager::CurrentLevelText)
        .runtime("once", &GameManager::once)
        .runtime("levelCounted", &GameManager::levelCounted)
        .entry("Win", &GameManager::Win)
        .entry("winSkip", &GameManager::winSkip)
        .entry("skip", &GameManager::skip)
        .entry("TryAgain", &GameManager::TryAgain)
        .entry("Restart", &GameManager::Restart)
        .entry("Continue", &GameManager::Continue)
        .entry("playConfetti", &GameManager::playConfetti)
        .entry("openSpecialLevel", &GameManager::openSpecialLevel)
        .entry("openSettings", &GameManager::openSettings)
        .entry("closeSettings", &GameManager::closeSettings)
        .entry("openPrivacyPolicy", &GameManager::openPrivacyPolicy)
        .entry("openPrivacySettings", &GameManager::openPrivacySettings)
        .check([](const GameManager& gm, std::vector<std::string>& problems) {
            // A manager that is Off activates no level, so a list is not demanded of it.
            if (gm.Off) return;
            const GameObject* list = gm.levelList.get();
            if (!list) {
                problems.push_back("\"levelList\" names no object: the game has no level list");
                return;
            }
            if (list->childCount() == 0)
                problems.push_back("the level list \"" + list->name() +
                                   "\" is empty: the game has no level to play");
            for (std::size_t i = 0; i < list->childCount(); ++i) {
                const GameObject& level = *list->child(i);
                const std::string entry =
                    "level entry " + std::to_string(i) + " (\"" + level.name() + "\")";
                if (level.componentCount() == 0 && level.childCount() == 0)
                    problems.push_back(entry + " names nothing: it has no components and no "
                                               "children");
                if (level.activeSelf())
                    problems.push_back(entry + " is active in the file: every level starts "
                                               "inactive and the manager activates one");
                // Compares with earlier entries only, so a clash is reported at the later entry;
                // the break stops at the first match, so three equal names give two problems.
                for (std::size_t j = 0; j < i; ++j)
                    if (list->child(j)->name() == level.name()) {
                        problems.push_back(entry + " has the name of entry " + std::to_string(j) +
                                           ": a path to it would name the first");
                        break;
                    }
            }
        });
}

GameManager* GameManager::live(Engine& engine) {
    return engine.singleton<GameManager>();
}

void GameManager::created() {
    Publisher& publisher = *engine().services().publisher;
    publisher.loaded.connect(lifeToken(), [] {});
    publisher.ready.connect(lifeToken(), [this] { readInterstitialsSetting(engine()); });
    // Done ahead of the Off test, so Levels follows its list even for a manager that does little
    // else.
    Levels.follow(levelList.get());
    if (Off) return;
    // A second manager in the scene removes its object before it activates a level or reports a
    // level start.
    if (!engine().claimSingleton(*this)) {
        object().destroy();
        return;
    }
    Settings& store = engine().settings();
    currentLevel = store.getInt(keys::currentLevel);
    // a negative count (a tampered store, a retry at the first position) reads as none
    CurrentLevelText = std::max(0, store.getInt(keys::currentLevelText));
    Analytics& analytics = *engine().services().analytics;
    analytics.progression(ProgressionStatus::Start, std::to_string(CurrentLevelText));
    analytics.levelStart(CurrentLevelText);
    const int count = int(Levels.size());
    // Wraps the position after the last level: with 40 levels, winning position 39 stores 40, and
    // this load turns it into 0. An empty list also gives 0, and the count test below keeps that
    // from being used as an index.
    if (currentLevel >= count) {
        currentLevel = 0;
        store.setInt(keys::currentLevel, 0);
    }
    // TryAgain() at position 0 stores -1; this brings it back to the first level.
    if (currentLevel < 0) {
        currentLevel = 0;
        store.setInt(keys::currentLevel, 0);
    }
    if (count == 0) {
        // a content fault that `pocketphone validate` reports; play nothing rather than crash
        const char* message = "The level list is empty: there is no level to play.";
        engine().log().line(std::string("GameManager: ") + message);
        showOnScreen(message);
    } else if (GameObject* level = Levels[std::size_t(currentLevel)].get()) {
        level->setActive(true);
        if (const auto* fault = level->getComponent<ContentFault>()) {
            // a broken level file: the shell stays usable (skip), the log says where
            engine().log().line("GameManager: level entry " + std::to_string(currentLevel) +
                                " (\"" + level->name() +
                                "\") could not be loaded: " + fault->problem);
            showOnScreen("This level could not be loaded. Skip it to play on.");
        }
    } else {
        engine().log().line("GameManager: \"Levels\" entry " + std::to_string(currentLevel) +
                            " names no object");
    }
    engine().services().publisher->levelStarted(CurrentLevelText);
}

void GameManager::showOnScreen(const std::string& message) {
    UiCanvas* canvas = engine().scene().findComponent<UiCanvas>();
    if (!canvas) return;
    GameObject& o = engine().scene().createObject("ContentProblem", &canvas->object());
    auto& rect = o.addComponent<UiRect>();
    rect.size = {900, 300};
    auto& label = o.addComponent<TextLabel>();
    label.showMessage({.id = message});
    label.fontSize = 48;
    label.colour = Colour::rgba8(0xFF, 0xFF, 0xFF);
    label.align = HAlign::Center;
    label.verticalAlign = VAlign::Middle;
}

void GameManager::started() {
    engine().services().publisher->start();
    engine().services().ads->validateIntegration();
    once = false;
    if (Off) return;
    // The offer is cleared before it opens, so the next load does not show it again.
    if (auto& offer = engine().processValue<SpecialLevelOffer>(); offer.due) {
        offer.due = false;
        openSpecialLevel();
    }
    Settings& store = engine().settings();
    // Happens once per store: chatMaster becomes 1 even where no panel is set, and the messenger's
    // conversation is stored along with it.
    if (store.getInt(keys::chatMaster) == 0 && CurrentLevelText > rules::kChatMasterAfterLevels) {
        if (chatMasterPanel) chatMasterPanel->setActive(true);
        store.setInt(keys::chatMaster, 1);
        store.setInt(keys::messengerLevel, rules::kChatMasterConversation);
    }
}

// The order matters: the publisher, the rating rule and the analytics use the numbers of the level
// just finished, so they come before the two increments, while the special-level rule looks at the
// new count. With CurrentLevelText 9, completion is reported for 9 and isSpecialLevel() is asked
// about 10.
void GameManager::countLevel() {
    levelCounted = true;
    Engine& e = engine();
    e.services().publisher->levelCompleted(CurrentLevelText);
    Settings& store = e.settings();
    if (currentLevel == rules::kRatingPosition && store.getInt(keys::rated) == 0) {
        if (rating) rating->setActive(true);
        store.setInt(keys::rated, 1);
    }
    Analytics& analytics = *e.services().analytics;
    analytics.levelComplete(CurrentLevelText);
    analytics.progression(ProgressionStatus::Complete, std::to_string(CurrentLevelText));
    CurrentLevelText = saturatingAdd(CurrentLevelText, 1);
    store.setInt(keys::currentLevelText, CurrentLevelText);
    currentLevel = saturatingAdd(currentLevel, 1);
    store.setInt(keys::currentLevel, currentLevel);
    if (rules::isSpecialLevel(CurrentLevelText)) e.processValue<SpecialLevelOffer>().due = true;
}

void GameManager::Win() {
    if (levelCounted) return;
    countLevel();
}

// After a Win() the level is already counted, so this goes straight to the reload; once stops a
// second press from asking for another before the new scene arrives.
void GameManager::winSkip() {
    if (once) return;
    once = true;
    if (!levelCounted) countLevel();
    reload();
}

void GameManager::skip() {
    Win();
    Restart();
}

// Steps both counters back by one to replay a level that has been counted: a win at position 5
// stored 6, and this stores 5 again. Either value can become -1 here, which created() reads as 0.
// The analytics event carries the lowered number.
void GameManager::TryAgain() {
    Engine& e = engine();
    e.services().haptics->light();
    Settings& store = e.settings();
    currentLevel = saturatingAdd(currentLevel, -1);
    store.setInt(keys::currentLevel, currentLevel);
    CurrentLevelText = saturatingAdd(CurrentLevelText, -1);
    e.services().analytics->custom("restart", {{"level", CurrentLevelText}});
    store.setInt(keys::currentLevelText, CurrentLevelText);
    reload();
}

void GameManager::Restart() {
    reload();
}

void GameManager::Continue() {
    engine().services().haptics->light();
    reload();
}

void GameManager::reload() {
    engine().requestSceneLoad(kScene);
}

void GameManager::playConfetti() {
    if (confettiPS) confettiPS->play();
    if (confettiPS2) confettiPS2->play();
}

void GameManager::openSpecialLevel() {
    if (!specialLevel) return;
    specialLevel->setActive(true);
    popPanel(engine(), *specialLevel, true, 0.25f);
}

void GameManager::openSettings() {
    if (!settings) return;
    settings->setActive(true);
    popPanel(engine(), *settings, true, 0.25f);
    if (crossPromo) crossPromo->setActive(false);
}

void GameManager::closeSettings() {
    if (settings) {
        // The panel stays active until the closing animation ends; the callback holds its own
        // checked handle because the panel may be gone by then.
        Ref<GameObject> panel = settings;
        popPanel(engine(), *settings, false, 0.25f).onComplete([panel] {
            if (panel) panel->setActive(false);
        });
    }
    // Shown again even when no settings panel is set, and without waiting for the animation.
    if (crossPromo) crossPromo->setActive(true);
}

void GameManager::openPrivacyPolicy() {
    engine().services().addresses->open(engine().project().build.privacyPolicyUrl);
}

void GameManager::openPrivacySettings() {
    engine().services().publisher->showPrivacyScreen();
}

void ShowLevel::started() {
    // Clamped like the manager's copy, since the store can hold -1 after a retry.
    Level = std::max(0, engine().settings().getInt(keys::currentLevelText));
    if (auto* label = object().getComponent<TextLabel>())
        label->showMessage({.id = "Level %d Completed", .number = Level});
}

// Adds 1 to the completed count: with 7 stored the bar reads "Level 8"; a stored -1 is raised to 0
// first and gives "Level 1".
void LevelNumberLabel::started() {
    if (auto* label = object().getComponent<TextLabel>())
        label->showMessage(
            {.id = "Level %d",
             .number = saturatingAdd(
                 std::max(0, engine().settings().getInt(keys::currentLevelText)), 1)});
}

} // namespace pp
