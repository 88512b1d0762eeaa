// The calculator quiz's rules on a small keypad: judging after every key, the two-key
// limit, a lone minus, the stored index outside the list, keys ignored from a right answer
// until the next problem and after the win, and the validator's problem rules.
#include <gtest/gtest.h>

#include "minigames/phone/calculator/calculator.h"
#include "platform/content/content.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/settings/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/text_label.h"
#include "support/game_engine.h"
#include "support/temp_dir.h"

namespace pp::test {
namespace {

/// Keys "0".."9" and "-" (or only the digits), a problem and an answer label.
std::string calculatorObject(const std::string& name, const std::string& problems,
                             bool minusKey = true) {
    // Built side by side in one loop: the key objects, and the paths by which the calculator
    // refers to them.
    std::string keys, refs;
    // A label's place in this string is its key's number: K0 to K9 are the digits and K10 is the
    // minus.
    std::string labels = minusKey ? "0123456789-" : "0123456789";
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::string key = "K" + std::to_string(i);
        keys += std::string(i ? "," : "") + R"({"name": ")" + key +
                R"(", "components": [{"type": "UiRect"}, {"type": "Button"}], "children": [
                   {"name": "Label", "components": [{"type": "UiRect"},
                    {"type": "TextLabel", "text": ")" +
                labels.substr(i, 1) + R"("}]}]})";
        // Each path starts with the calculator's own name, so "Calc" and "Bad" refer to their own
        // keys.
        refs += std::string(i ? "," : "") + "\"" + name + "/Pad/" + key + "\"";
    }
    // The problems text is pasted in as a JSON array. Win starts inactive so that a test can see
    // it being shown.
    return R"({"name": ")" + name + R"(", "components": [{"type": "UiCanvas"},
        {"type": "Calculator", "problems": )" +
           problems + R"(, "keys": [)" + refs + R"(],
         "ProblemText": ")" +
           name + R"(/Problem", "AnswerText": ")" + name + R"(/Answer",
         "winScreen": ")" +
           name + R"(/Win"}],
      "children": [
        {"name": "Problem", "components": [{"type": "UiRect"}, {"type": "TextLabel"}]},
        {"name": "Answer", "components": [{"type": "UiRect"}, {"type": "TextLabel"}]},
        {"name": "Win", "active": false},
        {"name": "Pad", "children": [)" +
           keys + "]}]}";
}

class CalculatorRules : public ::testing::Test {
protected:
    TempDir content, data;
    std::unique_ptr<Engine> engine;
    Calculator* calc = nullptr;

    // Can be called again within a test: the assignment destroys the previous engine, and calc is
    // then fetched from the new scene. The index is stored before loading so that the calculator
    // starts from it.
    void boot(const std::string& problems, int stored, std::uint64_t seed = 5) {
        content.write("scenes/C.json",
                      R"({"objects": [)" + calculatorObject("Calc", problems) + "]}");
        engine = makeGameEngine(content.path(), data.path(), seed);
        engine->settings().setInt("currentMathLevel", stored);
        ASSERT_TRUE(engine->loadSceneNow("C"));
        frames(1);
        calc = engine->scene().findComponent<Calculator>();
        ASSERT_NE(calc, nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->runFrame(1.f / 60);
    }
    /// Clicks the key labelled `ch` as its button would.
    void press(char ch) {
        // Must keep the order used in calculatorObject, since the position gives the key's name:
        // '-' is at 10, so K10. A character not listed here gives a path that no key has, and the
        // assertion fails.
        const std::string labels = "0123456789-";
        GameObject* key =
            engine->scene().findByPath("Calc/Pad/K" + std::to_string(labels.find(ch)));
        ASSERT_NE(key, nullptr);
        // Runs the click handler directly, with no pointer event and no frame, so no engine time
        // passes.
        key->getComponent<Button>()->onClick.run(*engine);
    }
    // All the keys land between two frames, so a test that wants a pause to end must call frames
    // itself.
    void type(const std::string& keys) {
        for (char c : keys)
            press(c);
    }
    std::string problem() { return calc->ProblemText->text; }
    Colour tint() { return calc->AnswerText->colour; }
};

TEST_F(CalculatorRules, EachKeyIsJudgedAndATwoDigitResultIsWrongAfterItsFirstDigit) {
    // 7 + 5 = 12, so "1" is wrong until the "2" follows, and "134" stops at "13". 3 - 8 = -5, so
    // the minus waits for its digit.
    struct Case {
        const char* problem;
        const char* keys;
        bool right;   // after the last key
        bool verdict; // any tint given
        const char* typed;
    } cases[] = {
        {"7,5,+", "1", false, true, "1"},    {"7,5,+", "12", true, true, "12"},
        {"7,5,+", "134", false, true, "13"}, // a third key is ignored
        {"4,4,-", "0", true, true, "0"},     // a result of 0 is right at once
        {"3,8,-", "-", false, false, "-"},   // a lone minus has no verdict
        {"3,8,-", "-5", true, true, "-5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.problem) + " typed " + c.keys);
        // The problem under test is at index 0, with two more behind it. A right answer there does
        // not end the level, which needs an index + 1 that is a multiple of three.
        boot(std::string("[\"") + c.problem + "\", \"1,1,+\", \"1,2,+\"]", 0);
        // Taken before typing, so the lone minus can be checked for leaving the tint as it was,
        // whatever colour the label starts with.
        const Colour before = tint();
        type(c.keys);
        EXPECT_EQ(calc->Answer, c.typed);
        EXPECT_EQ(calc->AnswerText->text, c.typed);
        EXPECT_EQ(calc->solved, c.right);
        if (!c.verdict)
            EXPECT_EQ(tint(), before);
        else
            EXPECT_EQ(tint(), c.right ? calc->colorCorrect : calc->colorWrong);
    }
}

TEST_F(CalculatorRules, KeysDoNothingFromARightAnswerUntilTheNextProblemAndAfterTheWin) {
    // The first two problems both have the answer 5, so a repeated "5" that got through would
    // count as right for the second one too.
    boot(R"(["2,3,+", "4,1,+", "1,1,+"])", 0);
    EXPECT_EQ(problem(), "2 + 3 =");
    type("5");
    calc->Reset(); // the clear key during the pause
    type("5");     // a retyped answer must not bring a second next problem
    EXPECT_EQ(calc->Answer, "5");
    // 40 frames are about 0.67 seconds, long enough for the pause to end and the next problem to
    // appear.
    frames(40);
    EXPECT_EQ(problem(), "4 + 1 =");
    // The counter runs one ahead of the index shown: the problem at index 1 is on screen while it
    // reads 2.
    EXPECT_EQ(calc->currentLevel, 2) << "one problem on, not two";
    EXPECT_EQ(calc->Answer, "");
    type("5");
    frames(40);
    type("2");
    // The third problem has index 2, and 2 + 1 is a multiple of three. No frame is run after the
    // key, so the win is set by the key itself.
    EXPECT_TRUE(calc->won);
    EXPECT_EQ(engine->settings().getInt("currentMathLevel"), 3);
    // Put back to 0 so that a second store by the keys below would show.
    engine->settings().setInt("currentMathLevel", 0);
    calc->Reset();
    type("2");
    EXPECT_EQ(calc->Answer, "2") << "the won answer stays";
    EXPECT_EQ(engine->settings().getInt("currentMathLevel"), 0) << "stored once, at the win";
    frames(60);
    EXPECT_TRUE(engine->scene().findByPath("Calc/Win")->activeSelf());
}

TEST_F(CalculatorRules, AStoredIndexOutsideTheListReadsAsZeroOrDrawsAProblem) {
    // The results run from 2 to 7 with none repeated, and each problem has its own text, so the
    // label shows which one was asked.
    const char* six = R"(["1,1,+", "1,2,+", "1,3,+", "1,4,+", "1,5,+", "1,6,+"])";
    boot(six, -4);
    EXPECT_EQ(problem(), "1 + 1 =") << "negative reads as 0";
    EXPECT_EQ(calc->currentLevel, 1);
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        boot(six, 99, seed);
        // The counter is the index + 1, so 1 to 6 covers the whole list.
        ASSERT_GE(calc->currentLevel, 1);
        ASSERT_LE(calc->currentLevel, 6);
        // the level runs on until a solved problem's index + 1 is a multiple of three
        for (int n = 0; n < 12 && !calc->won; ++n) {
            // The answer is read from the calculator because the drawn problem depends on the
            // seed. Starting at index 3, it solves 3, 4 and 5 and wins, since 5 + 1 = 6.
            type(std::to_string(calc->expectedResult));
            frames(40);
        }
        EXPECT_TRUE(calc->won);
        EXPECT_EQ(engine->settings().getInt("currentMathLevel") % 3, 0);
    }
}

TEST_F(CalculatorRules, TheValidatorNamesEachProblemThatCannotBeAskedAtItsJsonPath) {
    // Built without a minus key, so 1 - 5 = -4 cannot be typed on it. 60 + 50 = 110 needs three
    // keys where two are allowed.
    content.write("levels/calculator/bad.json",
                  calculatorObject("Bad",
                                   R"(["1,2,+", "a,2,+", "1,2,*", "60,50,+", "3", "1.5,2,-",
                                      "1,5,-"])",
                                   false));
    boot(R"(["1,2,+", "3,3,-", "9,9,+"])", 0);
    std::string all;
    for (auto& e : engine->content().validateAll())
        all += e.text() + "\n";
    // Each string begins with the end of the JSON path, so the test also checks that the message
    // points at the right entry.
    const char* expected[] = {
        "/problems: Calculator: \"problems\" holds 7 problems",
        "/problems/1: Calculator: problems 1 \"a,2,+\" has an operand that is not an integer",
        "/problems/2: Calculator: problems 2 \"1,2,*\" has the sign \"*\"",
        "/problems/3: Calculator: problems 3 \"60,50,+\" has the result 110",
        "/problems/4: Calculator: problems 4 \"3\" is not three fields",
        "/problems/5: Calculator: problems 5 \"1.5,2,-\" has an operand that is not an integer",
        "/problems/6: Calculator: problems 6 \"1,5,-\" has the result -4",
    };
    for (const char* e : expected)
        EXPECT_NE(all.find(e), std::string::npos) << e << "\n" << all;
    // Problem 0, "1,2,+", is sound even in the bad list, so no message may name it.
    EXPECT_EQ(all.find("problems 0 "), std::string::npos) << all;
    // The booted scene is validated too. Its three results, 3, 0 and 18, all fit in two keys.
    EXPECT_EQ(all.find("scenes/C.json"), std::string::npos) << "the scene's list is sound\n" << all;
}

} // namespace
} // namespace pp::test
