/*
 * Runs the quiz as a loop between two methods: NewApp shows the logo at currentStep and deals its
 * name and a wrong one onto the two buttons, and choose judges the tap, moves currentStep on and
 * calls NewApp again until enough logos were shown. The right button is remembered nowhere: choose
 * reads the message id back from the tapped label and compares it with the name at currentStep, so
 * labels and currentStep have to change together. The step is stored after each accepted answer,
 * while currentApp counts within this level only. started brings the stored step into range before
 * anything indexes AppIcons with it.
 */
#include "minigames/phone/logo_quiz/logo_quiz.h"

#include <set>

#include "core/game_manager.h"
#include "core/interface_texts.h"
#include "core/outcome.h"
#include "core/stored_keys.h"
#include "platform/anim/particle_emitter.h"
#include "platform/anim/state_animator.h"
#include "platform/engine/engine.h"
#include "platform/random/random.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"

namespace pp {

namespace {
constexpr std::string_view kLevelKey = keys::quizStep;
constexpr std::string_view kNameContext = "logo_quiz";

// Context and id must both match, so the same word listed under another context does not count.
bool isCodeMessage(const std::string& name) {
    for (const auto& m : kCodeMessages)
        if (m.context == kNameContext && m.id == name) return true;
    return false;
}
} // namespace

void LogoQuiz::describe(Describe<LogoQuiz>& d) {
    d.type("LogoQuiz")
        .authored("AppIcons", &LogoQuiz::AppIcons)
        .authored("AppImage", &LogoQuiz::AppImage)
        .authored("buttons", &LogoQuiz::buttons)
        .authored("requiredApps", &LogoQuiz::requiredApps)
        .authored("Followers", &LogoQuiz::Followers)
        .authored("ps", &LogoQuiz::ps)
        .authored("wrongAnim", &LogoQuiz::wrongAnim)
        .authored("ContinueScreen", &LogoQuiz::ContinueScreen)
        .authored("answerSound", &LogoQuiz::answerSound)
        .runtime("currentApp", &LogoQuiz::currentApp)
        .runtime("currentStep", &LogoQuiz::currentStep)
        .runtime("done", &LogoQuiz::done)
        .entry("choose", &LogoQuiz::choose)
        .entry("NewApp", &LogoQuiz::NewApp)
        .entry("GetRandom", &LogoQuiz::GetRandom)
        .check([](const LogoQuiz& q, std::vector<std::string>& problems) {
            if (q.AppIcons.size() < 2)
                problems.push_back("\"AppIcons\" lists " + std::to_string(q.AppIcons.size()) +
                                   " logos; the wrong answer needs another, so list at least two");
            std::set<std::string> names;
            for (std::size_t i = 0; i < q.AppIcons.size(); ++i) {
                const QuizLogo& logo = q.AppIcons[i];
                const std::string at = "\"AppIcons\" entry " + std::to_string(i);
                if (logo.picture.empty()) problems.push_back(at + " has no picture");
                if (logo.name.empty()) {
                    problems.push_back(at + " has no name");
                    // An unnamed entry stops here, so that several of them are not also reported
                    // as repeats of one another.
                    continue;
                }
                if (!names.insert(logo.name).second)
                    problems.push_back(at + " repeats the name \"" + logo.name +
                                       "\": both buttons would be right");
                if (!isCodeMessage(logo.name))
                    problems.push_back(at + ": \"" + logo.name +
                                       "\" is not among the logo names of kCodeMessages "
                                       "(context \"logo_quiz\"), so no catalogue check sees it");
            }
            if (q.buttons.size() != 2)
                problems.push_back("\"buttons\" lists " + std::to_string(q.buttons.size()) +
                                   " buttons; the quiz has two answers");
            for (std::size_t i = 0; i < q.buttons.size(); ++i)
                if (!q.buttons[i])
                    problems.push_back("\"buttons\" entry " + std::to_string(i) + " is not set");
            if (q.requiredApps < 1)
                problems.push_back("\"requiredApps\" is " + std::to_string(q.requiredApps) +
                                   "; at least one logo must be asked");
            if (!q.AppImage) problems.push_back("\"AppImage\" is not set: no logo is shown");
        });
}

void LogoQuiz::started() {
    Engine& e = engine();
    if (requiredApps < 1) {
        e.log().line("LogoQuiz \"" + object().path() + "\": \"requiredApps\" is " +
                     std::to_string(requiredApps) + "; asking one logo");
        requiredApps = 1;
    }
    const int count = int(AppIcons.size());
    currentStep = e.settings().getInt(kLevelKey);
    // The stored step may not fit the list: with 5 logos, a stored 5 or -1 becomes 0 and is
    // written back. An empty list lands here too, since 0 >= 0.
    if (currentStep < 0 || currentStep >= count) {
        currentStep = 0;
        storeStep();
    }
    for (const auto& b : buttons)
        if (b)
            if (auto* button = b->getComponent<Button>()) {
                // The pointer is captured by value, so each button's callback hands its own object
                // to choose.
                GameObject* self = b.get();
                button->onClick.add(lifeToken(), [this, self] { choose(self); });
            }
    // The buttons are already wired at this point, which is why choose tests for an empty list
    // itself.
    if (count == 0) {
        e.log().line("LogoQuiz \"" + object().path() + "\": no logo to ask");
        return;
    }
    NewApp();
}

void LogoQuiz::NewApp() {
    const int count = int(AppIcons.size());
    if (count == 0 || currentStep < 0 || currentStep >= count) return;
    // Counted when the logo is shown, not when it is answered, so currentApp is already 1 at the
    // first tap. The comparison in choose relies on this.
    currentApp += 1;
    const QuizLogo& shown = AppIcons[std::size_t(currentStep)];
    if (AppImage) AppImage->sprite = shown.picture;
    if (buttons.size() < 2) return;
    // The upper bound is exclusive: right is 0 or 1, and 1 - right is the other button.
    const int right = engine().random().range(0, 2);
    showName(buttons[std::size_t(right)].get(), shown.name);
    showName(buttons[std::size_t(1 - right)].get(),
             AppIcons[std::size_t(GetRandom(0, count))].name);
}

int LogoQuiz::GetRandom(int min, int max) {
    // one draw over the range without currentStep: the same odds as drawing again until
    // the draw differs, but it always returns
    const bool inside = currentStep >= min && currentStep < max;
    // With one logo the range is 1 - 0 - 1 = 0 values wide, so there is nothing to draw and
    // currentStep comes back.
    if (max - min - (inside ? 1 : 0) < 1) return currentStep;
    int r = engine().random().range(min, max - (inside ? 1 : 0));
    // Closes the gap left by the missing value. For the range 0 to 5 and currentStep 2 the draw
    // gives 0 to 3: 0 and 1 stay, 2 becomes 3 and 3 becomes 4, so 2 cannot come out and the others
    // are equally likely.
    if (inside && r >= currentStep) r += 1;
    return r;
}

void LogoQuiz::choose(GameObject* button) {
    const int count = int(AppIcons.size());
    if (done || !button || count == 0) return;
    bool ours = false;
    // An object that is not one of the answer buttons must neither be judged nor advance the step.
    for (const auto& b : buttons)
        ours = ours || b.get() == button;
    if (!ours) return;
    Engine& e = engine();
    e.services().haptics->light();
    e.services().playSound(answerSound);
    // Judged before currentStep moves on, as the labels still belong to the old step. A button
    // without a label gives an empty id, which is wrong for any named logo.
    if (nameOn(button) == AppIcons[std::size_t(currentStep)].name) {
        if (ps) ps->play();
        Followers = saturatingAdd(Followers, 2);
    } else {
        if (wrongAnim) wrongAnim->trigger("Fail");
        Followers = saturatingAdd(Followers, -1);
    }
    // Moves on after right and wrong answers alike; with 5 logos, step 4 wraps to 0. Storing it at
    // once means that a level left halfway resumes at the next logo.
    currentStep = currentStep + 1 >= count ? 0 : currentStep + 1;
    storeStep();
    // With requiredApps at 3, currentApp is 1, 2 and 3 at the three taps, so the first two bring
    // another logo and the third falls through to the win.
    if (currentApp < requiredApps) {
        NewApp();
        return;
    }
    // Set before the win effects, so a further tap cannot win the level twice.
    done = true;
    e.services().haptics->success();
    auto* gm = GameManager::live(e);
    if (gm) gm->playConfetti();
    if (gm) gm->Win();
    if (ContinueScreen) ContinueScreen->setActive(true);
    startFollowerChange(*this, Followers);
}

void LogoQuiz::storeStep() {
    engine().settings().setInt(kLevelKey, currentStep);
}

void LogoQuiz::showName(GameObject* button, const std::string& name) {
    if (!button) return;
    if (auto* label = button->getComponentInChildren<TextLabel>())
        label->showMessage({.id = name, .context = std::string(kNameContext)});
}

std::string LogoQuiz::nameOn(GameObject* button) const {
    auto* label = button->getComponentInChildren<TextLabel>();
    return label ? label->message().id : std::string();
}

} // namespace pp
