// A wrong dot fails the lock once and offers a restart (every pattern is won in the
// players' every-variant test); what a player hears of a lock, effects on and off.
#include <gtest/gtest.h>

#include "platform/services/services.h"
#include "players/lock/lock_player.h"

namespace pp::test {
namespace {

TEST(LockPlayer, AWrongDotFailsOnceAndOffersARestart) {
    GameSession game;
    game.start();
    game.run("journal clear");
    playLock(game, "/Levels/Lock1", 1);
    EXPECT_TRUE(game.fields("/Levels/Lock1/Dots", "Lock")["fail"].get<bool>());
    EXPECT_TRUE(game.run("get /Levels/Lock1/UI/RestartButton")["object"]["activeInHierarchy"]);
    EXPECT_EQ(journalCount(game, "publisher", "levelFailed"), 1);
    EXPECT_EQ(game.storedInt("currentLevelText"), 0) << "a failure counts no level";
    game.run("tap /Levels/Lock1/UI/RestartButton");
    game.step();
    EXPECT_FALSE(game.fields("/Levels/Lock1/Dots", "Lock")["fail"].get<bool>()) << "reloaded";
}

/// The effects heard since the journal was last cleared, in order, read through the console.
std::vector<std::string> heard(GameSession& game) {
    std::vector<std::string> out;
    const auto journal = game.run("journal")["journal"];
    for (const auto& e : journal)
        if (e["kind"] == "sound") out.push_back(e["name"].get<std::string>());
    return out;
}

TEST(LockPlayer, HearsEachDotTheUnlockAndTheWinOnlyWithEffectsOn) {
    for (const bool effectsOn : {true, false}) {
        SCOPED_TRACE(effectsOn ? "effects on" : "effects off");
        GameSession game;
        game.start();
        Audio& audio = *game.engine().services().audio;
        audio.setChannelOn(SoundChannel::Effects, effectsOn);
        EXPECT_EQ(audio.music(), "music_level") << "a level plays under its own loop";
        game.run("journal clear");
        const std::string pattern = playLock(game, "/Levels/Lock1");
        ASSERT_TRUE(game.stepUntil([&] {
            return game.run("get /Levels/Lock1/UI/WinScreen")["object"]["activeInHierarchy"];
        }));
        game.step(90); // the follower gain is announced after the card
        std::vector<std::string> expected;
        if (effectsOn) {
            expected.assign(pattern.size(), "lock_dot");
            expected.insert(expected.end(), {"lock_open", "win", "follower"});
        }
        EXPECT_EQ(heard(game), expected);
        EXPECT_EQ(audio.music(), "music_main") << "the win card brings the main screen's loop";
    }
}

} // namespace
} // namespace pp::test
