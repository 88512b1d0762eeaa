/*
 * Plays the level through flags and references that three components leave for one another.
 * Sorter::started picks a home screen, gathers its icons and tray spots and deals out pictures;
 * Sorter::frame counts down, then has Sort hand out the spots. App::frame flies an icon to its
 * spot and unlocks it. A drop only writes App::currentPlace, which App::frame compares with
 * beginningPlace, and Sorter::frame wins once IsCorrect finds no icon out of place.
 * ItemSlot::dropped must run before App::dragEnded, which clears the flag the drop tests and
 * settles the icon on currentPlace.
 */
#include "minigames/phone/sorter/sorter.h"

#include <algorithm>
#include <cmath>

#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/stored_keys.h"
#include "core/variant_pick.h"
#include "platform/engine/engine.h"
#include "platform/random/random.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "platform/ui/fade_group.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"

namespace pp {

namespace {
/// The objects below `root` (itself included) tagged `tag`, active or not, in hierarchy order.
void tagged(GameObject& root, std::string_view tag, std::vector<GameObject*>& out) {
    if (root.tag() == tag) out.push_back(&root);
    for (std::size_t i = 0; i < root.childCount(); ++i)
        tagged(*root.child(i), tag, out);
}
} // namespace

// ---------------------------------------------------------------------------------------
// Sorter

void Sorter::describe(Describe<Sorter>& d) {
    d.type("Sorter")
        .authored("Levels", &Sorter::Levels)
        .authored("AppIcons", &Sorter::AppIcons)
        .authored("TimeLeft", &Sorter::TimeLeft)
        .authored("TimerLeft2", &Sorter::TimerLeft2)
        .authored("TimerText", &Sorter::TimerText)
        .authored("TaskText", &Sorter::TaskText)
        .authored("tutorial", &Sorter::tutorial)
        .authored("skipButton", &Sorter::skipButton)
        .authored("winScreen", &Sorter::winScreen)
        .authored("dropSound", &Sorter::dropSound)
        .runtime("currentLevel", &Sorter::currentLevel)
        .runtime("Apps", &Sorter::Apps)
        .runtime("SpotsDown", &Sorter::SpotsDown)
        .runtime("once", &Sorter::once)
        .runtime("once2", &Sorter::once2)
        .runtime("onceWin", &Sorter::onceWin)
        .entry("skip", &Sorter::skip)
        .entry("restart", &Sorter::restart)
        .check([](const Sorter& s, std::vector<std::string>& problems) {
            if (s.Levels.empty()) problems.push_back("\"Levels\" lists no home screen");
            for (std::size_t i = 0; i < s.Levels.size(); ++i) {
                GameObject* v = s.Levels[i].get();
                if (!v) continue;
                std::vector<GameObject*> apps, spots;
                tagged(*v, "SorterApp", apps);
                tagged(*v, "SpotDown", spots);
                const std::string which =
                    "\"Levels\" " + std::to_string(i) + " (" + v->name() + ")";
                if (apps.empty()) problems.push_back(which + " has no icon tagged SorterApp");
                // Sort uses up one spot per icon. An icon left without one never lands, so it
                // stays locked and keeps IsCorrect false: 5 icons on 4 spots could not be won.
                if (spots.size() < apps.size())
                    problems.push_back(which + " has " + std::to_string(spots.size()) +
                                       " tray spots for " + std::to_string(apps.size()) + " icons");
                // Pictures are dealt without being put back, so 6 icons need 6 entries; with
                // fewer, the last icons would keep their authored picture.
                if (s.AppIcons.size() < apps.size())
                    problems.push_back("\"AppIcons\" has " + std::to_string(s.AppIcons.size()) +
                                       " pictures for the " + std::to_string(apps.size()) +
                                       " icons of " + which);
                for (GameObject* a : apps) {
                    const App* app = a->getComponent<App>();
                    // ItemSlot::dropped sets currentPlace to the slot's own object, and App::frame
                    // looks for beginningPlace there, so a beginningPlace without an ItemSlot
                    // could not take its icon back.
                    if (!app || !app->beginningPlace ||
                        !app->beginningPlace->getComponent<ItemSlot>())
                        problems.push_back(which + ": icon \"" + a->name() +
                                           "\" needs an App whose beginningPlace is an ItemSlot");
                }
            }
        });
}

void Sorter::started() {
    Engine& e = engine();
    const int count = int(Levels.size());
    currentLevel =
        variantIndex(e.settings().getInt(keys::sorterLevel), count, PastEnd::First, e.random());
    // The count is tested first so that an empty list is not indexed. After this return Apps stays
    // empty and IsCorrect answers false, while frame still runs both timers and can offer the skip
    // button.
    if (count == 0 || !Levels[std::size_t(currentLevel)]) {
        e.log().line("Sorter \"" + object().path() + "\": no home screen to play");
        return;
    }
    for (int i = 0; i < count; ++i)
        if (Levels[std::size_t(i)]) Levels[std::size_t(i)]->setActive(i == currentLevel);
    GameObject& variant = *Levels[std::size_t(currentLevel)];
    std::vector<GameObject*> found;
    tagged(variant, "SorterApp", found);
    for (GameObject* o : found)
        if (auto* app = o->getComponent<App>()) Apps.emplace_back(app);
    found.clear();
    tagged(variant, "SpotDown", found);
    for (GameObject* o : found)
        SpotsDown.emplace_back(o);
    // Drawing shrinks a copy, so the authored list stays whole and two icons share a picture only
    // if it is listed twice. The upper bound of range is left out: 6 pictures give an index of 0
    // to 5.
    std::vector<SpriteRef> pictures = AppIcons;
    for (const Ref<App>& app : Apps) {
        if (pictures.empty()) break;
        const int at = e.random().range(0, int(pictures.size()));
        if (auto* image = app->object().getComponent<UiImage>())
            image->sprite = pictures[std::size_t(at)];
        pictures.erase(pictures.begin() + at);
    }
}

void Sorter::frame() {
    Engine& e = engine();
    const float dt = e.clock().deltaTime();
    if (!once) {
        TimeLeft -= dt;
        if (TimeLeft > 0) {
            // Rounds to the nearest second: 4.6 shows 5, 4.4 shows 4, and below 0.5 the label
            // reads 0. The text is rewritten only when that number changes.
            const int shown = int(std::lround(TimeLeft));
            if (TimerText && shown != shownSeconds) TimerText->text = std::to_string(shown);
            shownSeconds = shown;
        } else {
            Sort();
            once = true;
            if (TimerText) TimerText->object().setActive(false);
            if (TaskText)
                TaskText->showMessage(
                    {.id = "Put each app back in its place", .context = "sorter"});
            // The key goes to 1 at once, even with no tutorial object, so the hint is not shown
            // again on a later play; the first drag moves it to 2 in dragBegan.
            if (e.settings().getInt(keys::sTutorial) == 0) {
                if (tutorial) tutorial->setActive(true);
                e.settings().setInt(keys::sTutorial, 1);
            }
        }
    }
    // Runs beside the countdown, not after it: with the defaults of 5 and 20 seconds the button
    // comes about 15 seconds after the icons start to fall.
    if (!once2) {
        TimerLeft2 -= dt;
        if (TimerLeft2 <= 0) {
            once2 = true;
            if (skipButton && !onceWin) skipButton->setActive(true);
        }
    }
    if (once && !onceWin && IsCorrect()) {
        onceWin = true;
        Win();
    }
}

// Deals the tray spots at random and removes each from SpotsDown as it is given, so no two icons
// get the same entry. App::frame starts the flight once ready and downSpot are both set.
void Sorter::Sort() {
    Random& random = engine().random();
    for (const Ref<App>& app : Apps) {
        if (!app || SpotsDown.empty()) continue;
        int at = random.range(0, int(SpotsDown.size()));
        // the only spot left may be the one to avoid: then it is taken (no endless redraw)
        while (at == app->index && SpotsDown.size() > 1)
            at = random.range(0, int(SpotsDown.size()));
        app->downSpot = SpotsDown[std::size_t(at)];
        app->ready = true;
        SpotsDown.erase(SpotsDown.begin() + at);
    }
}

bool Sorter::IsCorrect() const {
    // Without this test the loop would find nothing wrong in an empty level, and it would be won
    // as soon as the countdown ended.
    if (Apps.empty()) return false;
    for (const Ref<App>& app : Apps)
        if (app && !app->correctPosition) return false;
    return true;
}

void Sorter::dragBegan() {
    Engine& e = engine();
    if (e.settings().getInt(keys::sTutorial) == 1) {
        e.settings().setInt(keys::sTutorial, 2);
        if (tutorial) tutorial->setActive(false);
    }
}

void Sorter::Win() {
    Engine& e = engine();
    onceWin = true;
    e.services().haptics->success();
    // The next variant is stored before the win screen opens, and the last one is not passed: with
    // 3 home screens 0 becomes 1, 1 becomes 2, and 2 stays. Afterwards currentLevel no longer
    // names the variant on screen unless that was the last.
    if (currentLevel < int(Levels.size()) - 1) {
        currentLevel += 1;
        e.settings().setInt(keys::sorterLevel, currentLevel);
    }
    if (TaskText) TaskText->showMessage({.id = "Good Job!", .context = "sorter"});
    if (skipButton) skipButton->setActive(false); // the win needs no skip
    if (tutorial) tutorial->setActive(false);
    if (auto* gm = GameManager::live(e)) gm->Win();
    if (interstitialsAB(e))
        startSequence(winScreenOn());
    else
        showWin();
}

void Sorter::showWin() {
    closeWon(*this, winScreen.get());
}

Sequence Sorter::winScreenOn() {
    co_await waitSeconds(0.5f);
    showWin();
}

void Sorter::skip() {
    // A skip is reported as a win, but unlike Win this method does not move the level key on.
    if (auto* gm = GameManager::live(engine())) gm->Win();
    engine().requestSceneLoad("MainScene");
}

void Sorter::restart() {
    engine().requestSceneLoad("MainScene");
}

// ---------------------------------------------------------------------------------------
// App

void App::describe(Describe<App>& d) {
    d.type("App")
        .authored("beginningPlace", &App::beginningPlace)
        .authored("index", &App::index)
        .authored("speed", &App::speed)
        .runtime("currentPlace", &App::currentPlace)
        .runtime("downSpot", &App::downSpot)
        .runtime("ready", &App::ready)
        .runtime("moveable", &App::moveable)
        .runtime("correctPosition", &App::correctPosition)
        .runtime("dragging", &App::dragging);
}

void App::started() {
    sorter = engine().scene().findComponent<Sorter>();
    moveable = false; // each icon opens for dragging when it has itself landed
}

void App::frame() {
    if (ready && downSpot) {
        const Vec3 at = object().position(), to = downSpot->position();
        const Vec2 gap{to.x - at.x, to.y - at.y};
        const float left = std::sqrt(gap.x * gap.x + gap.y * gap.y);
        const float step = speed * engine().clock().deltaTime();
        // At speed 500 a frame of 0.02 s covers 10 pixels. Snapping within the last step keeps the
        // icon from overshooting and swinging back, and keeps the division below away from a zero
        // distance.
        if (left <= step || left < 1) {
            object().setPosition({to.x, to.y, at.z});
            ready = false;
            // Until a slot takes the icon, a drag that ends elsewhere brings it back to this spot.
            currentPlace = downSpot;
            moveable = true;
        } else {
            object().setPosition({at.x + gap.x / left * step, at.y + gap.y / left * step, at.z});
        }
    }
    // Compares places, not coordinates: holding the icon over its slot counts for nothing until it
    // is dropped there.
    if (moveable && currentPlace && currentPlace == beginningPlace) correctPosition = true;
}

void App::dragStarted(const PointerEvent&) {
    // A refused drag leaves dragging false, and dragged, dragEnded and ItemSlot::dropped all test
    // that flag, so this one check blocks the whole gesture.
    if (!moveable || (sorter && sorter->onceWin)) return;
    dragging = true;
    if (auto* fade = object().getComponent<FadeGroup>()) {
        fade->groupAlpha = 0.6f;
        fade->catchesPointer = false; // the place underneath hears the drop
    }
    if (sorter) sorter->dragBegan();
}

void App::dragged(const PointerEvent& e) {
    if (!dragging) return;
    auto* rect = object().getComponent<UiRect>();
    if (!rect) return;
    const float scale = canvasScaleOf(object());
    const Vec2 at = rect->anchoredPosition();
    // The pointer moves in screen pixels, the anchor in canvas units: at scale 1.5 a move of 30
    // pixels shifts the icon by 20.
    rect->setAnchoredPosition(at + e.delta / (scale > 0 ? scale : 1));
}

void App::dragEnded(const PointerEvent&) {
    if (!dragging) return;
    dragging = false;
    if (auto* fade = object().getComponent<FadeGroup>()) {
        fade->groupAlpha = 1;
        fade->catchesPointer = true;
    }
    // back on its place: the new one after a drop, else where it rested (a release
    // outside every place is no move)
    if (currentPlace) {
        const Vec3 at = object().position(), to = currentPlace->position();
        object().setPosition({to.x, to.y, at.z});
    }
}

// ---------------------------------------------------------------------------------------
// ItemSlot

void ItemSlot::dropped(const PointerEvent& e) {
    if (!e.dragged) return;
    auto* app = e.dragged->getComponent<App>();
    // Any slot takes any icon that is being dragged; whether it is the right one is left to
    // App::frame.
    if (!app || !app->dragging) return;
    engine().services().haptics->light();
    if (sorter) engine().services().playSound(sorter->dropSound);
    app->currentPlace = &object();
}

void registerSorter(Registry& registry) {
    registry.add<Sorter>();
    registry.add<App>();
    registry.add<ItemSlot>();
}

} // namespace pp
