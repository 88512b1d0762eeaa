/*
 * Runs the calculator quiz from the first problem to the win. started() hooks the keypad up to
 * writeDownAnswer(), which passes the text of a key's label to type(); there the answer so far is
 * compared with expectedResult, and a right one starts either NextProblem() or Win(). The flags
 * solved and won keep the keypad shut while those sequences wait. writeDownProblem() moves
 * currentLevel on as soon as it picks a problem, so during play it holds the index of the problem
 * on display plus one, and the end of a block and the stored progress both rest on that.
 */
#include "minigames/phone/calculator/calculator.h"

#include <charconv>

#include "core/game_manager.h"
#include "core/outcome.h"
#include "core/stored_keys.h"
#include "platform/anim/particle_emitter.h"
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

// Seconds a right answer and its mark stay on display before NextProblem() clears them.
constexpr float kNextProblemDelay = 0.5f;
constexpr float kWinDelay = 0.5f;

/// The whole of `text` as a decimal integer ("-" alone, "", "+3", "3.5" are not).
bool readInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    // from_chars may stop early: for "12x" it writes 12 to out and leaves at on the x, so out
    // counts only when the function returns true. A number too large for an int comes back as an
    // error in ec.
    auto [at, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && at == end;
}

// Empty fields are kept: "" gives one empty part, and "7,5," gives three with the last one empty,
// so a missing sign passes the count of three and is caught by the sign test instead.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts(1);
    for (char c : text)
        if (c == ',')
            parts.emplace_back();
        else
            parts.back() += c;
    return parts;
}

// A label on the key itself wins over one among its children. The result is null when neither is
// found, and both callers test for that.
TextLabel* labelOf(const GameObject& key) {
    if (auto* label = key.getComponent<TextLabel>()) return label;
    return key.getComponentInChildren<TextLabel>(true);
}

} // namespace

// The number of fields is checked first because the later tests index parts 0 to 2. On false, out
// may already hold a new a or b, which is why both callers read into a local problem.
bool readCalculatorProblem(const std::string& text, CalculatorProblem& out, std::string& why) {
    const auto parts = splitAtCommas(text);
    if (parts.size() != 3) {
        why = "is not three fields \"a,b,sign\"";
        return false;
    }
    if (!readInt(parts[0], out.a) || !readInt(parts[1], out.b)) {
        why = "has an operand that is not an integer";
        return false;
    }
    if (parts[2] != "+" && parts[2] != "-") {
        why = "has the sign \"" + parts[2] + "\" (\"+\" or \"-\")";
        return false;
    }
    out.sign = parts[2][0];
    return true;
}

void Calculator::describe(Describe<Calculator>& d) {
    d.type("Calculator")
        .authored("problems", &Calculator::problems)
        .authored("ProblemText", &Calculator::ProblemText)
        .authored("AnswerText", &Calculator::AnswerText)
        .authored("colorCorrect", &Calculator::colorCorrect)
        .authored("colorWrong", &Calculator::colorWrong)
        .authored("ps", &Calculator::ps)
        .authored("winScreen", &Calculator::winScreen)
        .authored("skipButtonPanel", &Calculator::skipButtonPanel)
        .authored("keys", &Calculator::keys)
        .authored("Mark", &Calculator::Mark)
        .authored("tick", &Calculator::tick)
        .authored("cross", &Calculator::cross)
        .authored("keySound", &Calculator::keySound)
        .authored("answerSound", &Calculator::answerSound)
        .runtime("currentLevel", &Calculator::currentLevel)
        .runtime("currentProblem", &Calculator::currentProblem)
        .runtime("intakeNumber1", &Calculator::intakeNumber1)
        .runtime("intakeNumber2", &Calculator::intakeNumber2)
        .runtime("sign", &Calculator::sign)
        .runtime("expectedResult", &Calculator::expectedResult)
        .runtime("Answer", &Calculator::Answer)
        .runtime("resultInt", &Calculator::resultInt)
        .runtime("pocetznakov", &Calculator::pocetznakov)
        .runtime("solved", &Calculator::solved)
        .runtime("won", &Calculator::won)
        .entry("writeDownProblem", &Calculator::writeDownProblem)
        .entry("writeDownAnswer", &Calculator::writeDownAnswer)
        .entry("Reset", &Calculator::Reset)
        .check([](const Calculator& c, std::vector<std::string>& problems) {
            if (c.problems.empty()) problems.push_back("\"problems\" lists no problem");
            // An empty list passes this test, since 0 is a multiple of three, and so has its own
            // message above.
            if (c.problems.size() % kBlock != 0)
                problems.push_back("\"problems\" holds " + std::to_string(c.problems.size()) +
                                   " problems: a level asks a block of three, so the list must "
                                   "be whole blocks");
            // what the keypad can type: the first character of each key's label
            std::string typable;
            if (c.keys.empty()) problems.push_back("\"keys\" lists no key");
            for (std::size_t i = 0; i < c.keys.size(); ++i) {
                // A null entry and a key without a label end in the same message. Labels must be
                // one character long because type() limits the number of keys pressed, not the
                // length of the text they add.
                const TextLabel* label = c.keys[i] ? labelOf(*c.keys[i]) : nullptr;
                if (!label || label->text.size() != 1)
                    problems.push_back("\"keys\" entry " + std::to_string(i) +
                                       " is not a key with a one-character label");
                else
                    typable += label->text;
            }
            for (std::size_t i = 0; i < c.problems.size(); ++i) {
                CalculatorProblem p;
                std::string why;
                const std::string at =
                    "problems " + std::to_string(i) + " \"" + c.problems[i] + "\" ";
                if (!readCalculatorProblem(c.problems[i], p, why)) {
                    problems.push_back(at + why);
                    continue;
                }
                const std::string result = std::to_string(p.result());
                // A minus sign takes up a key as well: 3 - 8 gives "-5", two characters, and fits,
                // while 3 - 15 gives "-12", three characters, and is reported.
                bool keyed = result.size() <= std::size_t(kMaxTyped);
                for (char ch : result)
                    if (typable.find(ch) == std::string::npos) keyed = false;
                // With no keys listed nothing is typable and each readable problem would be
                // reported too; the single message about "keys" is enough.
                if (!keyed && !c.keys.empty())
                    problems.push_back(at + "has the result " + result +
                                       ", which the keypad cannot type in " +
                                       std::to_string(kMaxTyped) + " keys");
            }
            if (!c.ProblemText) problems.push_back("\"ProblemText\" names no label");
            if (!c.AnswerText) problems.push_back("\"AnswerText\" names no label");
            if (!c.winScreen) problems.push_back("\"winScreen\" names no object");
        });
}

void Calculator::started() {
    Engine& e = engine();
    if (skipButtonPanel) skipButtonPanel->setActive(true);
    for (const Ref<GameObject>& key : keys) {
        Button* button = key ? key->getComponent<Button>() : nullptr;
        if (!button) continue;
        // The handler keeps its own Refs instead of the loop's reference into keys, and tests both
        // at the click, when either object may be gone.
        Ref<GameObject> pressed = key;
        Ref<Calculator> self(this);
        button->onClick.add(lifeToken(), [self, pressed] {
            if (self && pressed) self->writeDownAnswer(pressed.get());
        });
    }
    if (problems.empty()) {
        // a content fault the validator reports; the display stays empty
        e.log().line("Calculator \"" + object().path() + "\": no problem to ask");
        return;
    }
    currentLevel = e.settings().getInt(keys::currentMathLevel);
    if (currentLevel < 0) currentLevel = 0;
    // Clears any authored text from the answer label and hides the mark. It takes effect here
    // because solved and won are still false.
    Reset();
    writeDownProblem();
}

void Calculator::writeDownProblem() {
    const int count = int(problems.size());
    if (count == 0) return;
    // With nine problems a stored 9 is past the end, so an index is drawn. A draw of 4 asks
    // problems 4 and 5, after which currentLevel is 6 and the level is won with two answers.
    if (currentLevel >= count || currentLevel < 0) currentLevel = engine().random().range(0, count);
    const std::string& text = problems[std::size_t(currentLevel)];
    currentProblem = splitAtCommas(text);
    // Moved on before the text is read, so an unreadable problem is stepped past too; the log line
    // below takes the one off again to name the right index.
    currentLevel += 1;
    // Opens the keypad again. It comes before the early return below, so that an unreadable
    // problem does not leave the keys dead.
    solved = false;
    CalculatorProblem p;
    std::string why;
    if (!readCalculatorProblem(text, p, why)) {
        // a content fault the validator reports: the previous problem stays as it was
        engine().log().line("Calculator \"" + object().path() + "\": problem " +
                            std::to_string(currentLevel - 1) + " \"" + text + "\" " + why);
        return;
    }
    intakeNumber1 = p.a;
    intakeNumber2 = p.b;
    sign = std::string(1, p.sign);
    expectedResult = p.result();
    if (ProblemText)
        ProblemText->text =
            std::to_string(p.a) + (p.sign == '+' ? " + " : " - ") + std::to_string(p.b) + " =";
}

void Calculator::writeDownAnswer(GameObject* button) {
    if (!button) return;
    const TextLabel* label = labelOf(*button);
    if (!label) {
        engine().log().line("Calculator: the key \"" + button->path() + "\" has no label");
        return;
    }
    type(label->text);
}

void Calculator::type(const std::string& text) {
    // one outcome per problem: from the right answer until the next problem, and after
    // the win, keys type nothing
    if (solved || won || problems.empty()) return;
    // A key pressed on a full display is dropped before the sound and the label change; only
    // Reset() or the next problem makes room again.
    if (pocetznakov >= kMaxTyped) return;
    pocetznakov += 1;
    Answer += text;
    engine().services().playSound(keySound);
    if (AnswerText) AnswerText->text = Answer;
    int read = 0;
    if (!readInt(Answer, read)) return; // a lone "-": no verdict yet
    resultInt = read;
    // The verdict falls on each prefix as well. For 7 + 5 the first key "1" reads as 1 and is
    // marked wrong, then "2" makes 12 and turns the mark right, so a wrong verdict must not block
    // further keys.
    if (resultInt != expectedResult) {
        if (AnswerText) AnswerText->colour = colorWrong;
        showMark(false);
        return;
    }
    // Set before the sequence starts: a key pressed during its wait would otherwise be judged
    // again and could start a second one.
    solved = true;
    if (AnswerText) AnswerText->colour = colorCorrect;
    showMark(true);
    engine().services().playSound(answerSound);
    if (ps) ps->play();
    // currentLevel is already one past the solved problem: solving problems 0 and 1 leaves 1 and 2
    // here and goes on, solving problem 2 leaves 3 and wins.
    if (currentLevel % kBlock != 0) {
        startSequence(NextProblem());
        return;
    }
    won = true;
    // The value is the index of the next block's first problem. It is set before the win sequence
    // begins, so the progress does not depend on that sequence running to its end.
    engine().settings().setInt(keys::currentMathLevel, currentLevel);
    startSequence(Win());
}

void Calculator::showMark(bool right) {
    if (!Mark) return;
    Mark->sprite = right ? tick : cross;
    Mark->colour = right ? colorCorrect : colorWrong;
    Mark->object().setActive(true);
}

// Does nothing between a right answer and the next problem, so the clear key cannot wipe the
// answer while its mark is showing.
void Calculator::Reset() {
    if (solved || won) return; // the answer shown stays until the next problem
    pocetznakov = 0;
    Answer.clear();
    if (AnswerText) AnswerText->text.clear();
    if (Mark) Mark->object().setActive(false);
}

// Clears the display with its own lines because Reset() would return at once: solved stays true
// until writeDownProblem() runs at the end.
Sequence Calculator::NextProblem() {
    co_await waitSeconds(kNextProblemDelay);
    pocetznakov = 0;
    Answer.clear();
    if (AnswerText) AnswerText->text.clear();
    if (Mark) Mark->object().setActive(false);
    writeDownProblem();
}

// Fills in the steps and leaves their timing to the shared outcomeSequence(). The GameManager is
// told only if one is live, and winScreen is looked up when the closing step runs, not when the
// steps are built.
Sequence Calculator::Win() {
    OutcomeSteps steps;
    steps.prelude = [this] {
        if (auto* gm = GameManager::live(engine())) gm->Win();
    };
    steps.firstWait = kWinDelay;
    steps.extraWait = true;
    steps.closing = [this] { closeWon(*this, winScreen.get()); };
    co_await outcomeSequence(engine(), std::move(steps));
}

} // namespace pp
