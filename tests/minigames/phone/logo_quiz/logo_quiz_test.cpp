// The logo quiz on the shipped level, through taps on its buttons: the net follower change
// of right and wrong answers, "QuizStep" at the last logo, past the end and negative, a
// tap after the last answer, a quiz of one logo, and the validator's rules.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/content/content.h"
#include "players/logo_quiz/logo_quiz_player.h"
#include "support/game_engine.h"
#include "support/temp_dir.h"

namespace pp::test {
namespace {

using Json = nlohmann::json;

// Scene paths start with a slash, while the level list holds the same name without it.
constexpr const char* kLevel = "/Levels/Logo1";

// Every open() replaces the session with a fresh game and points `g` at it, so a loop can open
// several games in turn. The other helpers go through `g` and need an open() first.
class LogoQuizGame : public ::testing::Test {
protected:
    std::unique_ptr<GameSession> session;
    GameSession* g = nullptr;

    /// Starts Logo1 with "QuizStep" stored; `set` lines change the quiz before it starts.
    void open(int quizStep, const std::vector<std::string>& set = {}) {
        session = std::make_unique<GameSession>();
        g = session.get();
        GameSession& game = *g;
        const auto list = authoredLevelList();
        const auto at = std::find(list.begin(), list.end(), "Levels/Logo1");
        ASSERT_NE(at, list.end());
        // The stored keys are written before start(), so the game begins with them already in
        // place.
        game.settings().setInt("currentLevel", int(at - list.begin()));
        game.settings().setInt("rated", 1);
        game.settings().setInt("QuizStep", quizStep);
        game.start();
        // These lines run after start(), when the level can be addressed, and before the first
        // frames are stepped.
        for (const auto& s : set)
            game.run("set " + std::string(kLevel) + " LogoQuiz " + s);
        game.step(2);
    }
    // This is a copy of the fields at the moment of the call; call it again after an answer to see
    // the change.
    Json quiz() { return g->fields(kLevel, "LogoQuiz"); }
    std::string pictureOf(int logo) { return quiz()["AppIcons"][std::size_t(logo)]["picture"]; }
    // "AppImage" is a reference to another object, so its sprite takes a second lookup through
    // that object's UiImage.
    std::string shownPicture() {
        return g->run("get " + quiz()["AppImage"].dump() + " UiImage")["fields"]["sprite"];
    }
    /// Taps the right answer, or the wrong one.
    void answer(bool right) {
        GameSession& game = *g;
        const std::string name = LogoQuizPlayer::shownName(game, kLevel);
        // The first button whose label agrees with `right` is tapped: for a wrong answer, the
        // first one that does not carry the shown name. If none fits, nothing is tapped and the
        // test fails, but it goes on.
        for (const auto& [button, label] : LogoQuizPlayer::answers(game, kLevel))
            if ((label == name) == right) {
                game.run("tap " + button.dump());
                return;
            }
        ADD_FAILURE() << "no " << (right ? "right" : "wrong") << " answer shown";
    }
};

TEST_F(LogoQuizGame, TheLevelWinsWithTheNetChangeOfItsAnswers) {
    struct Case {
        const char* name;
        std::vector<bool> answers;
        int followers;
    };
    // Three wrong answers make -3, so each takes 1 away; two right and one wrong make 3, so a
    // right one gives 2 (2 - 1 + 2). The total may fall below zero.
    for (const Case& c : {Case{"right, wrong, right", {true, false, true}, 3},
                          Case{"three wrong", {false, false, false}, -3}}) {
        SCOPED_TRACE(c.name);
        // Starting from 0 followers makes the final value equal to the net change, and three
        // required apps make the third answer the last.
        open(0, {"Followers 0", "requiredApps 3"});
        GameSession& game = *g;
        for (bool right : c.answers) {
            // This is checked before every answer, so a win that came one answer early would be
            // caught.
            EXPECT_FALSE(LogoQuizPlayer::winShown(game, kLevel));
            answer(right);
        }
        EXPECT_TRUE(LogoQuizPlayer::winShown(game, kLevel)) << "there is no loss";
        EXPECT_EQ(quiz()["Followers"], c.followers);
        EXPECT_EQ(game.storedInt("QuizStep"), 3) << "every answer moves on";
        EXPECT_EQ(game.storedInt("currentLevelText"), 1);
        // The stored total is read after 30 steps of 0.2 s, six seconds of game time.
        game.step(30, 0.2f);
        EXPECT_EQ(game.storedInt("currentFollowers"), c.followers);
    }
}

TEST_F(LogoQuizGame, TheStepWrapsAfterTheLastLogoAndOutOfRangeReadsAsZero) {
    // This must equal the number of logos in the shipped level: step 23 is then the last one, and
    // the answer to it leads back to 0.
    const int count = 24;
    open(count - 1);
    EXPECT_EQ(shownPicture(), pictureOf(count - 1));
    answer(true);
    EXPECT_EQ(g->storedInt("QuizStep"), 0);
    EXPECT_EQ(shownPicture(), pictureOf(0)) << "the next logo is the first";
    // With 24 logos, 31 taken modulo the count would give logo 7. The expected 0 shows that a step
    // out of range starts over instead of being wrapped.
    for (int stored : {count, count + 7, -1, -5}) {
        SCOPED_TRACE(stored);
        open(stored);
        EXPECT_EQ(quiz()["currentStep"], 0);
        EXPECT_EQ(g->storedInt("QuizStep"), 0) << "0 is stored";
        EXPECT_EQ(shownPicture(), pictureOf(0));
    }
}

TEST_F(LogoQuizGame, ATapAfterTheLastAnswerDecidesNothing) {
    open(0, {"requiredApps 1"});
    // The button references are kept from before the win, so that both can still be passed to
    // "choose" after it.
    const Json buttons = quiz()["buttons"];
    answer(true);
    ASSERT_TRUE(LogoQuizPlayer::winShown(*g, kLevel));
    const Json before = quiz();
    // "choose" is called directly instead of tapping, so the check doesn't depend on whether the
    // win screen covers the buttons. Both are tried, the right and the wrong one, since either
    // would change the followers.
    for (const auto& b : buttons)
        g->run("call " + std::string(kLevel) + " LogoQuiz choose " + b.dump());
    const Json after = quiz();
    EXPECT_EQ(after["Followers"], before["Followers"]);
    EXPECT_EQ(after["currentStep"], before["currentStep"]);
    // One answer from step 0 stores 1; a second accepted one would have stored 2.
    EXPECT_EQ(g->storedInt("QuizStep"), 1);
    EXPECT_EQ(journalCount(*g, "sound", "logo_answer"), 1);
    EXPECT_EQ(journalCount(*g, "haptic", "success"), 1) << "won once";
}

TEST_F(LogoQuizGame, OneLogoShowsItsNameOnBothButtonsAndStillPlays) {
    // With one logo there is no second name to offer as the wrong answer, so choosing the labels
    // must still come to an end.
    open(0, {R"(AppIcons [{"picture": "sprites/logo_quiz/tea_time.svg", "name": "Tea Time"}])",
             "requiredApps 2"});
    // the quiz started before the list was cut: the next logo is drawn from one
    g->run("call " + std::string(kLevel) + " LogoQuiz NewApp");
    for (const auto& [button, label] : LogoQuizPlayer::answers(*g, kLevel))
        EXPECT_EQ(label, "Tea Time");
    // The upper bound is excluded: from 0 to 1 only index 0 can come out, the one valid index in a
    // list of one.
    EXPECT_EQ(g->run("call " + std::string(kLevel) + " LogoQuiz GetRandom 0 1")["result"], 0);
}

TEST(LogoQuizRules, TheValidatorNamesWhatCannotBeAsked) {
    TempDir content, data;
    // "a.svg" is a real file, so the only entry with a picture problem is the one that names none.
    content.write("project.json", R"({"tags": ["Untagged"]})");
    content.write("scenes/S.json", R"({"objects": []})");
    content.write("a.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)");
    content.write("levels/logo_quiz/one.json", R"({"name": "One", "components": [
        {"type": "LogoQuiz", "requiredApps": 0, "AppIcons": [{"picture": "a.svg", "name": "Tea Time"}]}]})");
    content.write("levels/logo_quiz/twice.json", R"({"name": "Twice", "components": [
        {"type": "LogoQuiz", "AppIcons": [{"picture": "a.svg", "name": "Tea Time"},
                                          {"picture": "a.svg", "name": "Tea Time"},
                                          {"name": "Not A Listed App"}]}]})");
    auto engine = makeGameEngine(content.path(), data.path());
    std::string all;
    for (auto& e : engine->content().validateAll())
        all += e.text() + "\n";
    // Entries are counted from zero, so "entry 2" is the third logo of twice.json. The texts are
    // looked for in the joined output of both levels, not level by level.
    for (const char* expected :
         {"levels/logo_quiz/one.json", "\"AppIcons\" lists 1 logos", "\"requiredApps\" is 0",
          "\"buttons\" lists 0 buttons", "\"AppImage\" is not set", "levels/logo_quiz/twice.json",
          "repeats the name \"Tea Time\"", "entry 2 has no picture",
          "\"Not A Listed App\" is not among the logo names"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
}

} // namespace
} // namespace pp::test
