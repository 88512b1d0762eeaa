/*
 * Turns rewarded videos into a level skip or a reload. A button entry calls ask with its
 * placement, and the ad service later reports that placement to rewardReceived, which picks the
 * action. The mini-game must have registered its key through registerSkipKey by then, or a skip
 * advances no key.
 */
#include "core/rewarded.h"

#include "core/game_manager.h"
#include "core/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/sequence.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "platform/tween/tweens.h"

namespace pp {

void Rewarded::created() {
    engine().log().debug("levelje" + currentLevel);
}

// Tied to this component's life token, so the captured `this` is not called after the component is
// gone.
void Rewarded::started() {
    once = false;
    engine().services().ads->rewarded.connect(
        lifeToken(), [this](const std::string& placement) { rewardReceived(placement); });
}

void Rewarded::ShowAdd() {
    ask("RV_SKIP_MiniGame");
}
void Rewarded::ShowAddContinue() {
    ask("RV_SKIP_LEVEL");
}
void Rewarded::showAddSpeciallevel() {
    ask("RV_SPECIAL_LEVEL");
}

void Rewarded::ask(const char* placement) {
    RewardedAds& ads = *engine().services().ads;
    // With no video ready the press does nothing, and no reward state changes.
    if (!ads.rewardedAvailable()) return;
    ads.showRewarded(placement);
    engine().log().debug("add Shown");
}

void Rewarded::rewardReceived(const std::string& placement) {
    // Set before acting, so a second report in the same load is dropped.
    if (once) return;
    once = true;
    if (placement == "RV_SPECIAL_LEVEL" && !once2) {
        once2 = true;
        if (auto* gm = GameManager::live(engine())) gm->Restart();
        engine().log().debug("specialita");
    }
    if (placement == "RV_SKIP_LEVEL" || placement == "RV_SKIP_MiniGame") skipLevel();
    engine().log().debug("meno" + object().name());
}

// Shares `once2` with the special level, so one load either skips or reloads. Without a live
// GameManager the key still advances, but no win is run.
void Rewarded::skipLevel() {
    if (once2) return;
    once2 = true;
    engine().log().debug("fungujem");
    GameManager* gm = GameManager::live(engine());
    // a level already counted (the skip pressed on its win screen) advances nothing more
    const bool counted = gm && gm->levelCounted;
    // A stored 3 becomes 4 and is saved before winSkip runs; at the int maximum it stays put.
    if (!currentLevel.empty() && !counted) {
        Settings& store = engine().settings();
        store.setInt(currentLevel, saturatingAdd(store.getInt(currentLevel), 1));
        store.save();
    }
    if (gm) gm->winSkip();
}

// A later call replaces the earlier key; with no Rewarded in the scene the key is dropped.
void registerSkipKey(Engine& engine, std::string key) {
    if (auto* r = engine.scene().findComponent<Rewarded>(true)) r->currentLevel = std::move(key);
}

void tryagainButton::started() {
    startSequence(grow());
}

Sequence tryagainButton::grow() {
    co_await waitSeconds(2);
    engine().tweens().scale(object(), {1, 1, 1}, 0.5f);
}

} // namespace pp
