// The runner: which conversation plays, markers and tags, answers, typing, endings.
#include <gtest/gtest.h>

#include "chat/board_path.h"
#include "chat/chat_fixture.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_image.h"

namespace pp::test {
namespace {

// Stores small conversation graphs, boots the chat level with a list of their names, then plays it
// by clicking answers and letting frames pass. The graphs are written before boot, and a boot may
// also preset settings such as the stored level or language. Outcomes are read from the posted
// messages, the parser's state, the cards that are active and the stored values. An ending is
// decided at once but its card waits, so the tests run frames between the two. The helper here
// builds the smallest playable graph: a greeting "a", one answer "Go" and a closing node "b".
nlohmann::json twoStep(const std::string& first, const std::string& reply) {
    return storedGraph({{"a", first}, {"b", reply}}, {{"a", "b", "Go"}});
}

TEST_F(ChatLevel, AStoredLevelOutsideTheListPlaysTheFirstConversation) {
    // With two graphs the valid levels are 0 and 1. A stored 2 or 5 lies past the end, plays level
    // 0 and is written back as 0; a stored -4 also plays level 0 but stays -4 in the store.
    struct Case {
        int stored, level, storedAfter;
    } cases[] = {{2, 0, 0}, {5, 0, 0}, {-4, 0, -4}, {1, 1, 1}};
    graph("EN", "g0", twoStep("first", "(Win)"));
    graph("EN", "g1", twoStep("second", "(Win)"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        boot({"g0", "g1"}, [&](Settings& s) { s.setInt("messengerLevel", c.stored); });
        EXPECT_EQ(parser().level, c.level);
        EXPECT_EQ(stored("messengerLevel"), c.storedAfter);
        // Checks the text that was posted, so a correct level number with the wrong graph loaded
        // would still fail.
        EXPECT_EQ(panel().m_chatElementInfoList.at(0).text, c.level ? "second" : "first");
    }
}

TEST_F(ChatLevel, ATamperedLanguageOpensOnlyTheEnglishGraph) {
    graph("EN", "g0", twoStep("hello", "(Win)"));
    graph("DE", "g0", twoStep("hallo", "(Sieg)"));
    // The stored value is a path fragment, not a language code. It has to be replaced by EN before
    // the path is built, so the path checked below shows no trace of it.
    boot({"g0"}, [](Settings& s) { s.setString("Language", "../DE"); });
    EXPECT_EQ(parser().language, "EN");
    EXPECT_EQ(parser().dialogue.path, "dialogues/EN/g0");
    // A plain "DE" does open the German graph, which proves that the boot above fell back because
    // of the value and not because the graph could not be found.
    boot({"g0"}, [](Settings& s) { s.setString("Language", "DE"); });
    EXPECT_EQ(panel().m_chatElementInfoList.at(0).text, "hallo");
    EXPECT_EQ(parser().winWord, "Sieg");
}

TEST_F(ChatLevel, AGreetingWithTheWinMarkerWinsAndPostsTheGreetingAlone) {
    // A single node with no links: the greeting is also the ending, so the conversation is over
    // without an answer being clicked.
    graph("EN", "g0", storedGraph({{"a", "Hello(Win)"}}, {}));
    boot({"g0"});
    ASSERT_EQ(panel().messageCount(), 1);
    EXPECT_EQ(panel().m_chatElementInfoList[0].text, "Hello");
    EXPECT_TRUE(panel().m_chatElementInfoList[0].left);
    EXPECT_EQ(stored("messengerLevel"), 1); // counted at once, shown after the wait
    EXPECT_FALSE(obj("Chat/UI/Win").activeSelf());
    frames(150);
    EXPECT_TRUE(obj("Chat/UI/Win").activeSelf());
    EXPECT_TRUE(obj("Chat/UI/Win/B").activeSelf());
    EXPECT_EQ(obj("Chat/UI/Win/Title").getComponent<TextLabel>()->text, "You Win");
    EXPECT_TRUE(engine->processValue<BoardPathState>().win);
    frames(30);
    EXPECT_EQ(stored("currentFollowers"), 10);
    // The win moved the stored level from 0 to 1; trying again has to take it back to 0.
    parser().tryAgain(); // replays the conversation just won
    EXPECT_EQ(stored("messengerLevel"), 0);
}

TEST_F(ChatLevel, ALoseMarkerAloneLosesWithoutABubble) {
    graph("EN", "g0", storedGraph({{"a", "(Lost)"}}, {}));
    boot({"g0"});
    EXPECT_EQ(panel().messageCount(), 0);
    EXPECT_EQ(parser().ending, "lose");
    // The card is still hidden after 140 frames and shown by 160, so these two checks pin the wait
    // from both sides.
    frames(140); // 2 s, then 0.5 s more
    EXPECT_FALSE(obj("Chat/UI/Lost").activeSelf());
    frames(20);
    EXPECT_TRUE(obj("Chat/UI/Lost").activeSelf());
    frames(30);
    // The count goes below zero: a loss is not clamped when there are no followers to take.
    EXPECT_EQ(stored("currentFollowers"), -10);
    EXPECT_EQ(stored("messengerLevel"), 0);
}

TEST_F(ChatLevel, TagsColourTheAnswersAndOnlyTheSentenceIsSent) {
    graph("EN", "g0",
          storedGraph({{"a", "Where were you?"}, {"b", "Hm."}},
                      {{"a", "b", "(Lie) I was at work"},
                       {"a", "b", "(Truth) Asleep, (Lie) no"},
                       {"a", "b", "[Pet] says hi"}},
                      {{"Pet", "(Rex"}}));
    boot({"g0"});
    // The buttons are expected in the order of the links above, which the indexes below rely on.
    auto buttons = answers();
    ASSERT_EQ(buttons.size(), 3u);
    auto colour = [](Button* b) { return b->object().getComponent<UiImage>()->colour; };
    EXPECT_EQ(colour(buttons[0]), Colour::rgba8(255, 61, 57, 255));
    EXPECT_EQ(colour(buttons[1]), Colour::rgba8(57, 255, 98, 255)); // both words: green
    EXPECT_TRUE(buttons[0]->object().findChild("Cross")->activeSelf());
    EXPECT_TRUE(buttons[1]->object().findChild("Tick")->activeSelf());
    EXPECT_EQ(buttons[2]->object().getComponent<ChatAnswer>()->target, "b");
    EXPECT_TRUE(buttons[0]->click());
    EXPECT_EQ(panel().m_chatElementInfoList.back().text, " I was at work");
    EXPECT_FALSE(panel().m_chatElementInfoList.back().left);
    EXPECT_EQ(panel().m_chatElementInfoList.back().photoId, 0);
}

TEST_F(ChatLevel, APlaceholderBringingAnOpenBracketIsSentAsItIs) {
    graph("EN", "g0",
          storedGraph({{"a", "Hi"}, {"b", "Ok"}}, {{"a", "b", "[Pet] hi"}}, {{"Pet", "(Rex"}}));
    boot({"g0"});
    ASSERT_EQ(answers().size(), 1u);
    answers()[0]->click();
    // The placeholder is filled in first, giving "(Rex hi". It has an opening bracket but no
    // closing one, so there is no tag to cut and the text goes out whole.
    EXPECT_EQ(panel().m_chatElementInfoList.back().text, "(Rex hi");
}

TEST_F(ChatLevel, ABrokenGraphIsLoggedAndPassedInsteadOfLeavingThePlayerStuck) {
    struct Case {
        const char* name;
        nlohmann::json graph;
        const char* logged;
    } cases[] = {
        {"an answer naming no node", storedGraph({{"a", "Hi"}}, {{"a", "zz", "Go"}}),
         "no node \"zz\""},
        {"a node without answers or ending", twoStep("Hi", "Bye"),
         "node \"b\" has no answers and no ending"},
    };
    // Both graphs greet normally and offer one answer, so the fault is met only after the click.
    // The step is then logged and treated as a win, which moves the player on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        graph("EN", "g0", c.graph);
        boot({"g0"});
        ASSERT_EQ(answers().size(), 1u);
        answers()[0]->click();
        frames(90); // the contact "types", then the broken step
        EXPECT_TRUE(answers().empty());
        EXPECT_EQ(parser().ending, "win");
        std::string log;
        // Joins the text of the log entries into one string, so the two searches below do not
        // depend on which entry holds which part.
        for (auto& e : engine->journal().toJson())
            if (e["kind"] == "log") log += e["data"].value("text", "") + "\n";
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_NE(log.find("content error"), std::string::npos) << log;
        frames(150);
        EXPECT_TRUE(obj("Chat/UI/Win").activeSelf()) << "a way on: the win card";
        EXPECT_EQ(stored("messengerLevel"), 1) << "the broken conversation is not replayed";
    }
}

TEST_F(ChatLevel, TwoTapsInOneFrameSendOneAnswer) {
    graph(
        "EN", "g0",
        storedGraph({{"a", "Hi"}, {"b", "B"}, {"c", "C"}}, {{"a", "b", "one"}, {"a", "c", "two"}}));
    boot({"g0"});
    auto buttons = answers();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_TRUE(buttons[0]->click());
    // The second tap comes before a frame has run, so the first click must already have closed the
    // choice.
    EXPECT_FALSE(buttons[1]->click());
    // The greeting and one answer; the contact's reply has not been posted yet.
    EXPECT_EQ(panel().messageCount(), 2);
    EXPECT_TRUE(answers().empty());
    frames(120);
    EXPECT_EQ(parser().currentNode, "b");
}

TEST_F(ChatLevel, TheContactTypesAfterADelayAndRepliesWithAPulse) {
    graph("EN", "g0", storedGraph({{"a", "Hi"}, {"b", "Reply"}}, {{"a", "b", "Go"}}));
    const float dt = 0.01f;
    // The delays vary with the seed, so several seeds are run and each is held to the same range.
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        boot({"g0"}, {}, seed);
        GameObject& typing = obj("Chat/UI/Typing");
        EXPECT_FALSE(typing.activeSelf());
        answers()[0]->click();
        float t = 0, shownAt = -1, hiddenAt = -1;
        // -1 means "not seen yet". If the typing sign never shows, the loop stops at two seconds
        // and the check against 0.3 fails instead of hanging.
        while (t < 2 && hiddenAt < 0) {
            frames(1, dt);
            t += dt;
            if (shownAt < 0 && typing.activeSelf()) shownAt = t;
            if (shownAt >= 0 && !typing.activeSelf()) hiddenAt = t;
        }
        // The sign is sampled once per step of 0.01 s, so a change can be noticed late. The bounds
        // are widened by two steps, except this one: late sampling can only raise the value.
        EXPECT_GE(shownAt, 0.3f);
        EXPECT_LE(shownAt, 0.8f + 2 * dt);
        EXPECT_GE(hiddenAt - shownAt, 0.7f - 2 * dt);
        EXPECT_LE(hiddenAt - shownAt, 0.8f + 2 * dt);
        // Read in the same frame in which the typing sign went away, so the reply must replace it
        // without a gap.
        EXPECT_EQ(panel().m_chatElementInfoList.back().text, "Reply");
        int pulses = 0;
        for (auto& e : engine->journal().toJson())
            if (e["kind"] == "haptic" && e["name"] == "light") ++pulses;
        EXPECT_EQ(pulses, 2); // the tap's and the reply's
    }
}

TEST_F(ChatLevel, WinningTheLastConversationCompletesTheSeries) {
    std::vector<std::string> names;
    for (int i = 0; i < 58; ++i) {
        names.push_back("g" + std::to_string(i));
        graph("EN", names.back(), storedGraph({{"a", "Bye (Win)"}}, {}));
    }
    // The first completion, with chatMaster at 0, shows the master panel and pays no followers.
    // With chatMaster already 1 the classic panel shows and 10 are paid.
    struct Case {
        int chatMaster;
        const char* panelShown;
        int followers;
    } cases[] = {{0, "Chat/UI/Master", 0}, {1, "Chat/UI/Classic", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chatMaster);
        boot(names, [&](Settings& s) {
            s.setInt("messengerLevel", 57);
            s.setInt("chatMaster", c.chatMaster);
            s.setInt("currentFollowers", 0);
        });
        frames(200);
        // One past the last index, 57: the win is still counted although no conversation follows.
        EXPECT_EQ(stored("messengerLevel"), 58);
        EXPECT_EQ(stored("chatMaster"), 1);
        EXPECT_TRUE(obj(c.panelShown).activeSelf());
        EXPECT_FALSE(obj("Chat/UI/Win").activeSelf());
        EXPECT_EQ(stored("currentFollowers"), c.followers);
    }
}

} // namespace
} // namespace pp::test
