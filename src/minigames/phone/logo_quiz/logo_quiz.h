// LogoQuiz: the logo quiz. The phone shows an app's logo and two answer buttons with app
// names; the player taps the name that belongs to the logo. Each right answer adds 2 to
// `Followers`, each wrong one takes 1 away, and after `requiredApps` answers the level is
// won at once with that net follower change (zero or less after many wrong answers: there
// is no loss). The logos are asked in the fixed order of `AppIcons`, carried on from level
// to level by the level key "QuizStep", which every answer advances (right or wrong),
// wrapping to 0 after the last logo. The rewarded skip is not registered.
//
// Names are interface texts: each logo's `name` is an English message id of context
// "logo_quiz", shown through the catalogues in the player's language (English when a
// language has none). An answer is judged by the message id its button shows.
//
// Stored "QuizStep": negative reads as 0, at or past the number of logos as 0 (and 0 is
// stored). With fewer than two logos no other name can be drawn for the wrong button:
// validate requires two, and at run time both buttons then show the one name.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"

namespace pp {

class ParticleEmitter;
class StateAnimator;
class UiImage;

/// One logo of the quiz: its picture and the app's name (an English message id).
struct QuizLogo {
    SpriteRef picture;
    std::string name;

    static void describe(Describe<QuizLogo>& d) {
        d.type("QuizLogo")
            .authored("picture", &QuizLogo::picture)
            .authored("name", &QuizLogo::name);
    }
};

class LogoQuiz final : public Component {
public:
    // ---- authored ----
    std::vector<QuizLogo> AppIcons;       // the logos, in the order they are asked
    Ref<UiImage> AppImage;                // shows the current logo
    std::vector<Ref<GameObject>> buttons; // the two answer buttons, each with a TextLabel child
    int requiredApps = 3;                 // logos asked per level (at least 1)
    int Followers = 0;                    // start of the level's follower change
    Ref<ParticleEmitter> ps;              // played on a right answer
    Ref<StateAnimator> wrongAnim;         // triggered "Fail" on a wrong answer
    Ref<GameObject> ContinueScreen;       // the win screen
    SoundRef answerSound{"logo_answer"};  // an answer given
    // ---- runtime ----
    int currentApp = 0;  // logos shown so far in this level
    int currentStep = 0; // index of the shown logo in AppIcons; mirrors "QuizStep"
    bool done = false;   // the last answer was given: later taps decide nothing

    void started() override;

    // ---- entries ----
    /// The player tapped `button` (one of `buttons`).
    void choose(GameObject* button);
    void NewApp();
    /// A draw from [min, max) other than `currentStep` (currentStep itself when the range
    /// holds nothing else).
    int GetRandom(int min, int max);

    static void describe(Describe<LogoQuiz>& d);

private:
    void storeStep();
    void showName(GameObject* button, const std::string& name);
    std::string nameOn(GameObject* button) const;
};

} // namespace pp
