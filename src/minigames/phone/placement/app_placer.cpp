/*
 * Draws three pictures in created, deals the icons over the slots in started, and then only
 * judges. Each call of check looks at a single kind and stores the answer in appsCompleted. When
 * that answer is true it goes on to checkWin, which needs all three flags and sets won before win
 * starts the sequence. A flag is therefore as recent as the last check of its kind, so a moved
 * icon counts only once its kind is judged again.
 */
#include "minigames/phone/placement/app_placer.h"

#include <algorithm>
#include <set>

#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/stored_keys.h"
#include "minigames/phone/placement/app_icon.h"
#include "platform/engine/engine.h"
#include "platform/random/random.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/services/services.h"

namespace pp {

void AppPlacer::describe(Describe<AppPlacer>& d) {
    d.type("AppPlacer")
        .authored("icons", &AppPlacer::icons)
        .authored("places", &AppPlacer::places)
        .authored("app", &AppPlacer::app)
        .authored("panel", &AppPlacer::panel)
        .authored("winScreen", &AppPlacer::winScreen)
        .authored("placeSound", &AppPlacer::placeSound)
        .runtime("icon1", &AppPlacer::icon1)
        .runtime("icon2", &AppPlacer::icon2)
        .runtime("icon3", &AppPlacer::icon3)
        .runtime("appsCompleted", &AppPlacer::appsCompleted)
        .runtime("won", &AppPlacer::won)
        .entry("checkWin", &AppPlacer::checkWin)
        .entry("win", &AppPlacer::win)
        .check([](const AppPlacer& p, std::vector<std::string>& problems) {
            // A set, so repeated paths count once: a list of a, a, b holds two different pictures
            // and is reported.
            std::set<std::string> pictures;
            for (const auto& icon : p.icons)
                pictures.insert(icon.path);
            if (pictures.size() < 3)
                problems.push_back("\"icons\" lists " + std::to_string(pictures.size()) +
                                   " different pictures; the three kinds need three");
            if (p.places.size() < std::size_t(kIcons))
                problems.push_back("\"places\" lists " + std::to_string(p.places.size()) +
                                   " slots; the " + std::to_string(kIcons) +
                                   " icons need at least " + std::to_string(kIcons));
            for (std::size_t i = 0; i < p.places.size(); ++i)
                if (!p.places[i])
                    problems.push_back("\"places\" entry " + std::to_string(i) + " is not set");
            if (!p.app) {
                problems.push_back("\"app\" is not set: no icon can be made");
            } else {
                if (p.app->activeSelf())
                    problems.push_back("\"app\" must be inactive: an active template would "
                                       "count as an icon");
                if (kindIndex(p.app->tag()) < 0)
                    problems.push_back("\"app\" is tagged \"" + p.app->tag() +
                                       "\"; the first icon's kind must be App1, App2 or App3");
            }
            if (!p.panel) problems.push_back("\"panel\" is not set: the icons have no parent");
        });
}

int AppPlacer::kindIndex(std::string_view tag) {
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        if (kKinds[i] == tag) return int(i);
    return -1;
}

SpriteRef AppPlacer::pictureFor(std::string_view tag) const {
    switch (kindIndex(tag)) {
    case 0:
        return icon1;
    case 1:
        return icon2;
    case 2:
        return icon3;
    default:
        return {};
    }
}

void AppPlacer::created() {
    // three distinct entries of the list (fewer when it holds fewer: validate reports it)
    std::vector<SpriteRef> left = icons;
    SpriteRef* picks[] = {&icon1, &icon2, &icon3};
    for (SpriteRef* pick : picks) {
        if (left.empty()) break;
        // The result is used directly as an index, so the upper end of the range must be
        // exclusive. Erasing the pick afterwards keeps an entry from being drawn twice: five
        // entries are drawn from as 5, then 4, then 3.
        const int at = engine().random().range(0, int(left.size()));
        *pick = left[std::size_t(at)];
        left.erase(left.begin() + at);
    }
}

void AppPlacer::started() {
    Engine& e = engine();
    if (!app || !panel) {
        e.log().line("AppPlacer \"" + object().path() + "\": no icon template or no panel");
        return;
    }
    // Unset entries are left out here, so the loop below can use each pointer without testing it.
    std::vector<ItemSlot2*> free;
    for (const auto& slot : places)
        if (slot) free.push_back(slot.get());
    // A template tag that is no kind falls back to "App1", so every copy has a kind that check can
    // judge.
    const std::string first = kindIndex(app->tag()) >= 0 ? app->tag() : std::string(kKinds[0]);
    // Stops early when the slots run out: with ten slots only copies 1 to 10 are made, which
    // leaves a single "App3" from the last group.
    for (int made = 0; made < kIcons && !free.empty(); ++made) {
        const int at = e.random().range(0, int(free.size()));
        ItemSlot2* slot = free[std::size_t(at)];
        free.erase(free.begin() + at);
        GameObject& icon =
            e.scene().instantiate(*app, panel.get(), slot->object().position(), Quat{});
        icon.setLocalScale({1, 1, 1});
        icon.setName("App" + std::to_string(made));
        // copy n (1-based): 1 the template's kind, 2-5 App1, 6-9 App2, 10-12 App3
        const int n = made + 1;
        // The tag is set before the copy is activated, so whatever runs on activation already sees
        // its kind. With an "App1" template the deal is five "App1", four "App2" and three "App3".
        icon.setTag(n == 1 ? first : std::string(kKinds[n <= 5 ? 0 : n <= 9 ? 1 : 2]));
        icon.setActive(true);
        // placed once active: its rectangle lays it out when it is first made active
        icon.setPosition(slot->object().position());
        if (auto* a = icon.getComponent<App2>()) {
            a->currentPlace = Ref<ItemSlot2>(slot);
            a->folder = slot->folder;
        }
    }
}

// Stops at the first icon of the kind that lies elsewhere: with "App3" icons in folders a, a and
// b, asking for a clears the flag and answers false. A tag that is no kind changes no flag.
bool AppPlacer::check(const std::string& tag, const std::string& folder) {
    const int kind = kindIndex(tag);
    if (kind < 0) return false;
    for (App2* icon : engine().scene().findComponents<App2>())
        if (icon->object().tag() == tag && icon->folder != folder) {
            appsCompleted[std::size_t(kind)] = false;
            return false;
        }
    appsCompleted[std::size_t(kind)] = true;
    checkWin();
    return true;
}

bool AppPlacer::checkWin() {
    if (won) return false;
    if (!appsCompleted.all()) return false;
    // Set before the sequence starts, so a later check that finds all flags true stops at the
    // first test.
    won = true;
    win();
    return true;
}

// Neither reads nor sets won; the once-per-load rule is kept by checkWin alone.
void AppPlacer::win() {
    startSequence(winSequence());
}

Sequence AppPlacer::winSequence() {
    OutcomeSteps steps;
    // The steps capture this component and run from the sequence, so it must still exist while
    // they do. Without a live GameManager the win is not counted, but the win screen still
    // follows.
    steps.prelude = [this] {
        engine().services().haptics->success();
        if (auto* gm = GameManager::live(engine())) gm->Win();
    };
    steps.firstWait = 0.1f;
    steps.extraWait = true;
    steps.closing = [this] { closeWon(*this, winScreen.get()); };
    co_await outcomeSequence(engine(), std::move(steps));
}

} // namespace pp
