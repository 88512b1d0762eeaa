/*
 * Brings up alarm clocks one at a time at random places inside the screen margins until the
 * required number has been tapped. started() spawns the first, each clock calls clockTapped() when
 * pressed, and that spawns the next while any are left. numberofClocks doubles as the countdown,
 * which frame() watches in order to start the win once.
 */
#include "minigames/phone/clock/clock_manager.h"

#include <algorithm>

#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/stored_keys.h"
#include "minigames/phone/clock/clock.h"
#include "platform/engine/engine.h"
#include "platform/random/random.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/services/services.h"
#include "platform/ui/ui_rect.h"

namespace pp {

void ClockManager::describe(Describe<ClockManager>& d) {
    d.type("ClockManager")
        .authored("clock", &ClockManager::clock)
        .authored("numberofClocks", &ClockManager::numberofClocks)
        .authored("Panel", &ClockManager::Panel)
        .authored("winScreen", &ClockManager::winScreen)
        .authored("bottomMargin", &ClockManager::bottomMargin)
        .authored("topMargin", &ClockManager::topMargin)
        .authored("sideMargin", &ClockManager::sideMargin)
        .authored("panelGap", &ClockManager::panelGap)
        .runtime("once", &ClockManager::once)
        .runtime("spawned", &ClockManager::spawned)
        .runtime("current", &ClockManager::current)
        .entry("spawnClock", &ClockManager::spawnClock)
        .entry("win", &ClockManager::win)
        .check([](const ClockManager& m, std::vector<std::string>& problems) {
            if (!m.clock) problems.push_back("\"clock\" is not set: no clock can pop up");
            if (m.numberofClocks < 1)
                problems.push_back("\"numberofClocks\" is " + std::to_string(m.numberofClocks) +
                                   "; at least one clock must be tapped");
            if (m.bottomMargin < 0 || m.topMargin < 0 || m.sideMargin < 0 || m.panelGap < 0)
                problems.push_back("the margins must not be negative");
        });
}

void ClockManager::started() {
    // A count below one would make frame() win at once with a clock still on screen, so it is
    // raised to one.
    if (numberofClocks < 1) {
        engine().log().line("ClockManager \"" + object().path() + "\": \"numberofClocks\" is " +
                            std::to_string(numberofClocks) + "; playing one clock");
        numberofClocks = 1;
    }
    if (Panel) Panel->setActive(true);
    spawnClock();
}

void ClockManager::frame() {
    // The countdown reaches 0 inside a clock's press handler, and the win follows from here. once
    // is set before win() so that later frames cannot repeat it.
    if (once || numberofClocks > 0) return;
    once = true;
    win();
}

// If the template or the main camera is absent it logs and returns, leaving spawned and current as
// they were.
void ClockManager::spawnClock() {
    Engine& e = engine();
    if (!clock) {
        e.log().line("ClockManager \"" + object().path() + "\": no clock template");
        return;
    }
    const Camera* camera = Camera::findMain(e.scene());
    if (!camera) {
        e.log().line("ClockManager \"" + object().path() + "\": no main camera");
        return;
    }
    const Vec2i screen = camera->view().screen;
    // A screen too small for the margins puts the clock on the middle of the open range.
    const float left = sideMargin, right = std::max(left, float(screen.x) - sideMargin);
    float top = float(screen.y) - topMargin;
    // the task panel is drawn over the world: clocks stay below it
    if (Panel && Panel->activeInHierarchy())
        if (const auto* rect = Panel->getComponent<UiRect>())
            top = std::min(top, rect->screenCorners()[0].y - panelGap);
    // The bottom margin wins when the limits cross: with low at 150 and top at 100, high becomes
    // 150 and both corners get the same height.
    const float low = bottomMargin, high = std::max(low, top);
    // The range is worked out in screen pixels and its two corners are turned into world points,
    // between which the position is drawn.
    const Vec3 a = camera->screenToWorld({left, low});
    const Vec3 b = camera->screenToWorld({right, high});
    const float x = e.random().range(a.x, b.x);
    const float y = e.random().range(a.y, b.y);
    GameObject& made = e.scene().instantiate(*clock, &object(), Vec3{x, y, 0}, Quat{});
    // Uses the count before it is raised, so the first clock is "Clock0".
    made.setName("Clock" + std::to_string(spawned));
    // told now: a press may reach the clock before its first frame
    if (auto* c = made.getComponent<AlarmClock>()) c->clockManager = Ref<ClockManager>(this);
    spawned += 1;
    current = Ref<GameObject>(&made);
}

// With numberofClocks at 3, the first two taps leave 2 and 1 and spawn a clock each; the third
// leaves 0 and spawns none, which frame() takes as the win. A clock must therefore call this only
// once.
void ClockManager::clockTapped() {
    numberofClocks -= 1;
    current = {};
    if (numberofClocks > 0) spawnClock();
}

void ClockManager::win() {
    Engine& e = engine();
    if (auto* gm = GameManager::live(e)) gm->Win();
    e.services().haptics->success();
    startSequence(winScreenOn());
}

// Sets no prelude, since win() has already told the GameManager; only the win screen is left for
// the closing step.
Sequence ClockManager::winScreenOn() {
    OutcomeSteps steps;
    steps.extraWait = true;
    steps.closing = [this] { closeWon(*this, winScreen.get()); };
    co_await outcomeSequence(engine(), std::move(steps));
}

} // namespace pp
