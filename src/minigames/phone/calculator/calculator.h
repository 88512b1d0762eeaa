// Calculator: the calculator-quiz level. The phone's calculator shows a sum or a difference
// of two integers ("7 + 5 =") and the player types the result on its keypad; each level asks
// one block of three problems from `problems`. The answer is judged after every key: a
// wrong one is tinted `colorWrong` (with a cross) until the clear key empties it, a right
// one is tinted `colorCorrect` (with a tick), plays the sparkle and, 0.5 s later, brings the
// next problem, or after the third the win. There is no loss.
//
// Keys: the keypad's digit keys (and a minus key) are listed in `keys`; the Calculator adds
// itself to each key's Button at start, so a click types the text of the key's label. The
// clear key's Button calls `Reset`. From a correct answer until the next problem shows, and
// once the level is won, keys do nothing (a retyped answer must not advance twice).
//
// Stored: "currentMathLevel", the index of the first problem of the next level; negative
// reads as 0, past the end of the list a problem is drawn from the whole list. A level ends
// at the first solved problem whose index + 1 is a multiple of three.
//
// Content rules (validate): whole blocks of three; each problem "a,b,sign" with integer a
// and b and a sign of "+" or "-"; every result typable on the keypad in at most two keys.
#pragma once

#include <string>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/field_traits.h"
#include "platform/scene/registry.h"
#include "platform/scene/sequence.h"

namespace pp {

class ParticleEmitter;
class TextLabel;
class UiImage;

/// One problem read from its authored text: "a,b,sign".
struct CalculatorProblem {
    int a = 0, b = 0;
    char sign = '+'; // '+' or '-'
    int result() const { return sign == '+' ? a + b : a - b; }
};

/// Reads "a,b,sign" (decimal integers, the sign "+" or "-"); false with `why` set otherwise.
bool readCalculatorProblem(const std::string& text, CalculatorProblem& out, std::string& why);

class Calculator final : public Component {
public:
    static constexpr int kBlock = 3;    // problems per level
    static constexpr int kMaxTyped = 2; // characters the display takes

    // ---- authored ----
    std::vector<std::string> problems; // "a,b,sign", in blocks of three
    Ref<TextLabel> ProblemText;        // shows "a + b ="
    Ref<TextLabel> AnswerText;         // shows what is typed, tinted right or wrong
    Colour colorCorrect = Colour::rgba8(0x00, 0xB8, 0x94);
    Colour colorWrong = Colour::rgba8(0xD6, 0x30, 0x31);
    Ref<ParticleEmitter> ps;             // the sparkle of a correct answer
    Ref<GameObject> winScreen;           // shown at the win
    Ref<GameObject> skipButtonPanel;     // shown at start (none: the shell's skip serves)
    std::vector<Ref<GameObject>> keys;   // the typing keys: a Button, a TextLabel child
    Ref<UiImage> Mark;                   // beside the answer: tick or cross (none: tint only)
    SpriteRef tick, cross;               // the mark's two sprites
    SoundRef keySound{"calc_key"};       // a key typed
    SoundRef answerSound{"calc_answer"}; // a correct answer
    // ---- runtime ----
    int currentLevel = 0;                    // index of the next problem to write
    std::vector<std::string> currentProblem; // the problem shown, split at commas
    int intakeNumber1 = 0, intakeNumber2 = 0;
    std::string sign;
    int expectedResult = 0;
    std::string Answer;  // the characters typed so far
    int resultInt = 0;   // Answer read as an integer
    int pocetznakov = 0; // characters typed; at most kMaxTyped
    bool solved = false; // the problem shown is answered: keys wait for the next one
    bool won = false;    // the level's one outcome has come

    void started() override;

    // ---- entries ----
    /// Shows the problem at `currentLevel` and moves `currentLevel` on.
    void writeDownProblem();
    /// A key of the keypad: appends the text of its label (a TextLabel on it or below it).
    void writeDownAnswer(GameObject* button);
    /// The clear key: empties the answer.
    void Reset();

    static void describe(Describe<Calculator>& d);

private:
    void type(const std::string& text);
    void showMark(bool right);
    Sequence NextProblem();
    Sequence Win();
};

} // namespace pp
