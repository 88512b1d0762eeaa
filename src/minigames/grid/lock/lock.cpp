/*
 * Shows an unlock pattern dot by dot and then has the player redraw it. started() picks the
 * pattern and numbers the dots, showPattern() plays them in turn and opens input through CanGo,
 * and frame() turns a held pointer into calls to connect(). A newly connected dot adds its number
 * to yourPattern, which is compared with currentPattern as it grows: the first wrong dot calls
 * ShowRestart(), a full match calls Win(). Nothing here clears yourPattern, so one wrong dot
 * settles the attempt.
 */
#include "minigames/grid/lock/lock.h"

#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/rewarded.h"
#include "core/stored_keys.h"
#include "platform/anim/state_animator.h"
#include "platform/engine/engine.h"
#include "platform/physics2d/physics_world2d.h"
#include "platform/physics2d/shapes2d.h"
#include "platform/random/random.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_view.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"

namespace pp {

// ---------------------------------------------------------------------------------------
// LockDot

void LockDot::created() {
    // The animator stays off until animate() turns it on, so a dot rests until its turn in the
    // pattern.
    anim = object().getComponent<StateAnimator>();
    if (anim) anim->setEnabled(false);
}

Sequence LockDot::animate() {
    Ref<LockDot> self(this);
    // Held as a Ref and tested again after the wait, since the animator may be gone when the
    // coroutine resumes.
    Ref<StateAnimator> animator = anim;
    if (!animator) co_return;
    animator->setEnabled(true);
    const float seconds = animator->stateLength() + animator->normalisedTime();
    co_await waitSeconds(seconds);
    if (animator) animator->setEnabled(false);
}

// ---------------------------------------------------------------------------------------
// Lock

namespace {
int dotCount(const GameObject& lock) {
    int n = 0;
    for (std::size_t i = 0; i < lock.childCount(); ++i)
        if (lock.child(i)->getComponent<LockDot>()) ++n;
    return n;
}
} // namespace

void Lock::describe(Describe<Lock>& d) {
    d.type("Lock")
        .authored("pattern", &Lock::pattern)
        .authored("UI", &Lock::UI)
        .authored("InfoText", &Lock::InfoText)
        .authored("LockImage", &Lock::LockImage)
        .authored("unlocked", &Lock::unlocked)
        .authored("unlockedColor", &Lock::unlockedColor)
        .authored("winScreen", &Lock::winScreen)
        .authored("restartButton2", &Lock::restartButton2)
        .runtime("currentLevel", &Lock::currentLevel)
        .runtime("currentPattern", &Lock::currentPattern)
        .runtime("dots", &Lock::dots)
        .runtime("circleLayer", &Lock::circleLayer)
        .runtime("CanGo", &Lock::CanGo)
        .runtime("posNum", &Lock::posNum)
        .runtime("yourPattern", &Lock::yourPattern)
        .runtime("fail", &Lock::fail)
        .entry("ShowRestart", &Lock::ShowRestart)
        .entry("Win", &Lock::Win)
        .check([](const Lock& lock, std::vector<std::string>& problems) {
            if (lock.pattern.empty()) problems.push_back("\"pattern\" lists no pattern");
            for (std::size_t i = 0; i < lock.pattern.size(); ++i) {
                const std::string& p = lock.pattern[i];
                bool digits = !p.empty();
                for (char c : p)
                    if (c < '0' || c > '9') digits = false;
                if (!digits)
                    problems.push_back("pattern " + std::to_string(i) + " \"" + p +
                                       "\" must be dot digits 0-9");
                // Each digit is searched for in the rest of the string: in "0140" the 0 at place 0
                // is found again at place 3. Since a connected dot is marked On and not taken
                // again, such a pattern could not be completed.
                for (std::size_t a = 0; a < p.size(); ++a)
                    if (p.find(p[a], a + 1) != std::string::npos) {
                        problems.push_back("pattern " + std::to_string(i) + " \"" + p +
                                           "\" names dot " + p[a] + " twice: a dot connects once");
                        break;
                    }
                // a dot's number is its place among the lock's children
                const GameObject& dotsRoot = lock.object();
                // Non-digits were reported above and are passed over here. The child must exist
                // and carry a LockDot; the first digit that fails ends the search, so a pattern
                // gets one such message.
                for (char c : p) {
                    if (c < '0' || c > '9') continue;
                    const std::size_t at = std::size_t(c - '0');
                    if (at < dotsRoot.childCount() &&
                        dotsRoot.child(at)->getComponent<LockDot>() != nullptr)
                        continue;
                    problems.push_back("pattern " + std::to_string(i) + " \"" + p +
                                       "\" names dot " + c + ", which the lock does not have (" +
                                       std::to_string(dotCount(dotsRoot)) +
                                       " dots): the pattern cannot be drawn");
                    break;
                }
            }
        });
}

void Lock::started() {
    Engine& e = engine();
    // Registered before the early return, so this happens even when there is no pattern to play.
    registerSkipKey(e, std::string(keys::currentLock));
    const int count = int(pattern.size());
    if (count == 0) {
        // a content fault the validator reports; the level just stays closed
        e.log().line("Lock \"" + object().path() + "\": no pattern to play");
        return;
    }
    currentLevel = e.settings().getInt(keys::currentLock);
    if (currentLevel < 0) currentLevel = 0;
    if (currentLevel >= count) currentLevel = e.random().range(0, count - 1);
    if (UI) UI->setActive(true);
    posNum = 0;
    circleLayer = e.project().layerIndex("Circle");
    // The number is the place among all children, dots or not, which is how the check above looks
    // a digit up.
    for (std::size_t i = 0; i < object().childCount(); ++i)
        if (auto* dot = object().child(i)->getComponent<LockDot>()) dot->dotNumber = int(i);
    currentPattern = pattern[std::size_t(currentLevel)];
    dots.clear();
    // 48 is the character code of '0', so "042" becomes 0, 4, 2.
    for (char c : currentPattern)
        dots.push_back(c - 48);
    startSequence(showPattern(dots));
}

// The list is taken by value so the coroutine owns it across the waits. A dot's animation runs as
// its own sequence while this one waits half a second: four dots take 4 x 0.5 + 0.5 = 2.5 seconds
// before CanGo opens.
Sequence Lock::showPattern(std::vector<int> shown) {
    for (int d : shown) {
        for (std::size_t i = 0; i < object().childCount(); ++i)
            if (auto* dot = object().child(i)->getComponent<LockDot>())
                if (dot->dotNumber == d) startSequence(dot->animate());
        co_await waitRealSeconds(0.5f);
    }
    co_await waitRealSeconds(0.5f);
    CanGo = true;
    if (InfoText) InfoText->showMessage({.id = "Repeat Pattern"});
}

void Lock::frame() {
    Engine& e = engine();
    const Input& input = e.input();
    Camera* camera = input.pointerHeld() && CanGo ? Camera::findMain(e.scene()) : nullptr;
    if (camera) {
        Vec3 pointer = camera->screenToWorld(input.pointerPosition());
        pointer.z = 0;
        // a finger on a panel over the lock (settings, a result screen) draws nothing
        auto* router = e.system<PointerRouter>();
        const bool onPanel = router && router->interfaceHasPointer(input.pointerPosition());
        auto* world = e.system<PhysicsWorld2D>();
        if (world && !onPanel)
            if (Shape2D* hit = world->pointAt({pointer.x, pointer.y})) {
                GameObject& o = hit->object();
                circle = &o;
                auto* dot = o.getComponent<LockDot>();
                // The On test keeps a dot from connecting again while the pointer rests on it for
                // many frames.
                if (o.layer() == circleLayer && dot && !dot->On) connect(*dot, pointer);
            }
        if (posNum >= 1 && posNum <= 8 && line) line->setPoint(1, pointer);
    } else if (posNum >= 1 && posNum <= 8 && line && circle) {
        // With the pointer up or input closed, the loose end goes back to the object last hit
        // instead of hanging where the pointer was.
        line->setPoint(1, circle->position());
    }
}

void Lock::connect(LockDot& dot, Vec3 pointer) {
    const Vec3 at = dot.object().position();
    // The previous dot's line is pinned here before line switches to this dot's own strip, whose
    // free end then follows the pointer.
    if (line) line->setPoint(1, at);
    line = dot.object().getComponent<LineStrip>();
    if (line) {
        line->setPointCount(2);
        line->setPoint(0, at);
        line->setPoint(1, pointer);
    }
    if (auto* sprite = dot.object().getComponent<SpriteView>()) sprite->colour = {1, 0, 0, 1};
    engine().services().haptics->light();
    posNum += 1;
    yourPattern += std::to_string(dot.dotNumber);
    // Only the newest character is compared, as the earlier ones have matched while fail is unset.
    // With "042", drawing 0 then 1 compares '1' with '4', sets fail and shows the restart once;
    // later dots still connect but can no longer match. Comparing by place relies on dot numbers
    // of one digit.
    if (!fail && yourPattern.size() <= currentPattern.size() &&
        yourPattern.back() != currentPattern[yourPattern.size() - 1]) {
        fail = true;
        ShowRestart();
    }
    if (yourPattern == currentPattern) {
        Win();
        CanGo = false;
    }
    dot.On = true;
}

void Lock::ShowRestart() {
    notifyLevelFailed(engine());
    engine().services().haptics->failure();
    if (restartButton2) restartButton2->setActive(true);
}

void Lock::Win() {
    Engine& e = engine();
    e.services().haptics->success();
    // This may step past the end of the list; started() brings such a value back into range when
    // it reads the key.
    currentLevel += 1;
    e.settings().setInt(keys::currentLock, currentLevel);
    if (InfoText) InfoText->showMessage({.id = "Phone Unlocked"});
    if (LockImage) {
        LockImage->sprite = unlocked;
        LockImage->colour = unlockedColor;
    }
    startSequence(winC());
    // Called at once, while the win screen is left to the sequence.
    if (auto* gm = GameManager::live(e)) gm->Win();
}

Sequence Lock::winC() {
    OutcomeSteps steps;
    steps.firstWait = 1;
    steps.extraWait = true;
    steps.closing = [this] {
        if (winScreen) winScreen->setActive(true);
        startFollowerChange(*this, rules::kFollowersForWin);
    };
    co_await outcomeSequence(engine(), std::move(steps));
}

} // namespace pp
