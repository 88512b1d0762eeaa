// Every conversation found in the stored graphs, in every language: a path that wins and
// one that loses are played with taps, and the ending, the stored "messengerLevel" and the
// followers are checked.
#include <gtest/gtest.h>

#include <filesystem>

#include "chat/chat_playtest.h"
#include "core/language.h"
#include "players/chat/chat_player.h"
#include "support/one_level_content.h"

namespace pp::test {
namespace {

std::vector<std::string> storedConversations(const std::filesystem::path& content) {
    std::vector<std::string> out;
    for (auto& f : std::filesystem::directory_iterator(content / "dialogues" / "EN"))
        if (f.path().extension() == ".json") out.push_back(f.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

bool shown(GameSession& game, const std::string& id) {
    return game.run("get " + id)["object"]["activeInHierarchy"].get<bool>();
}

void playOnce(GameSession& game, const std::string& name, const std::string& lang, Goal goal) {
    SCOPED_TRACE(name + " " + lang + (goal == Goal::Win ? " win" : " lose"));
    // each play as from an early player: hundreds of wins in one store would bring up the
    // chat-master panel (past 160 levels) over the conversation
    game.settings().setInt("currentLevelText", 0);
    ASSERT_EQ(openChatPlaytest(game.engine(), {true, name, lang, ""}), "");
    game.step();
    auto chat = findChat(game);
    ASSERT_TRUE(chat);
    const auto path = planPath(chat->fields, goal);
    ASSERT_FALSE(path.empty()) << "no path to the ending";
    const int level = chat->fields["level"];
    const int followers = game.storedInt("currentFollowers");
    const int storedBefore = game.storedInt("messengerLevel");
    ASSERT_TRUE(playPath(game, *chat, path));
    game.run("step 14 0.25"); // the ending's waits, then the follower change is stored
    const auto f = game.fields(chat->parser, "DialogueParser");
    EXPECT_EQ(f["ending"], goal == Goal::Win ? "win" : "lose");
    const std::string panel =
        std::to_string((goal == Goal::Win ? f["winLoosePanel"] : f["loosePanel"]).get<long long>());
    EXPECT_TRUE(shown(game, panel));
    // a win stores the conversation played plus one; a loss leaves the key alone
    EXPECT_EQ(game.storedInt("messengerLevel"), goal == Goal::Win ? level + 1 : storedBefore);
    EXPECT_EQ(game.storedInt("currentFollowers"), followers + (goal == Goal::Win ? 10 : -10));
}

TEST(ChatPlayer, WinsAndLosesEveryConversationInEveryLanguage) {
    OneLevelContent content("levels/chat/chat.json");
    GameSession game(content.options());
    const auto names = storedConversations(game.engine().content().dir());
    ASSERT_FALSE(names.empty());
    for (const auto& name : names)
        for (std::string_view code : kLanguageCodes) {
            playOnce(game, name, std::string(code), Goal::Win);
            playOnce(game, name, std::string(code), Goal::Lose);
        }
}

TEST(ChatPlayer, TheLostScreensRetryPlaysTheConversationAgainWithoutCountingALevel) {
    GameSession game;
    playOnce(game, "hello", "EN", Goal::Lose);
    EXPECT_EQ(game.storedInt("currentLevelText"), 0);
    auto chat = findChat(game);
    ASSERT_TRUE(chat);
    const std::string lost = std::to_string(chat->fields["loosePanel"].get<long long>());
    const std::string lostPath = game.run("get " + lost)["object"]["path"];
    game.run("step 12 0.25"); // the rewarded continue below it has grown into place
    game.run("tap " + lostPath + "/Card/Restart");
    game.step();
    // the main scene again, counters unchanged: the same level comes back
    EXPECT_EQ(game.storedInt("currentLevelText"), 0);
    EXPECT_EQ(game.storedInt("messengerLevel"), 0);
    EXPECT_NE(findChat(game).has_value() ? findChat(game)->fields["ending"] : "", "lose");
}

} // namespace
} // namespace pp::test
