/*
 * Tests which sounds and loops DesktopAudio lets through, and what it then asks of the mixer. Most
 * cases run on AudioRig, where a recording backend turns each mixer request into a line of text
 * while the journal holds what counts as heard, and the two lists are compared with the expected
 * ones. Time moves only when a test begins a frame on the clock, which the limit on copies depends
 * on. The last tests use the real mixer on SDL's dummy driver, where fades run in real time and
 * the device must survive an SDL shutdown and open again.
 */
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "platform/services/audio.h"
#include <SDL.h>

#include "platform/services/services_fixture.h"

namespace pp::test {
namespace {

/// Writes down what the service asks of the mixer.
class RecordingBackend final : public SoundBackend {
public:
    explicit RecordingBackend(std::vector<std::string>& calls) : calls_(calls) {}
    // Handles count up from 1 in load order, and 0 with an error text means failure. A failed load
    // is not recorded, so the call list of a broken file stays empty.
    int loadEffect(const std::string& file, std::string& error) override {
        const std::string name = std::filesystem::path(file).filename().string();
        if (name == "broken.ogg") {
            error = "not an OGG file";
            return 0;
        }
        calls_.push_back("load " + name);
        return ++loaded_;
    }
    void playEffect(int handle, float volume) override {
        calls_.push_back("effect " + std::to_string(handle) + " " + fmt(volume));
    }
    // A stop arrives here as an empty file name and is recorded as "music " with nothing behind
    // it. The volume passed along is not recorded.
    bool playMusic(const std::string& file, float, std::string&) override {
        calls_.push_back("music " + std::filesystem::path(file).filename().string());
        return true;
    }
    void setMusicVolume(float volume) override { calls_.push_back("musicVolume " + fmt(volume)); }
    void setPaused(bool paused) override { calls_.push_back(paused ? "pause" : "resume"); }

private:
    // Rounds to whole percent so that float noise cannot upset the comparison: 0.25 gives "25%".
    static std::string fmt(float v) { return std::to_string(int(std::lround(v * 100))) + "%"; }
    std::vector<std::string>& calls_;
    int loaded_ = 0;
};

struct AudioRig : JournalRig {
    TempDir content;
    // The backend inside `audio` keeps a reference to this list, so it is declared first and
    // destroyed after the service.
    std::vector<std::string> calls;
    std::unique_ptr<DesktopAudio> audio;

    AudioRig() {
        // The contents are not real audio; the recording backend looks only at file names. Names
        // such as "missing" are left out on purpose.
        for (const char* name : {"merge", "tap", "broken", "music_main", "music_level"})
            content.write(std::string("sounds/") + name + ".ogg", "ogg");
        AudioOptions options;
        options.contentDir = content.path().string();
        options.musicVolume = 0.5f;
        audio = std::make_unique<DesktopAudio>(journal, log, clock, options,
                                               std::make_unique<RecordingBackend>(calls));
        // Drops whatever the service asked of the mixer while it was built, so a case sees only
        // its own calls.
        calls.clear();
    }
    /// One frame of `seconds` (the copy cap counts real time).
    void frame(float seconds = 1.f / 60) {
        clock.beginFrame(seconds);
        audio->frame();
    }
    std::vector<std::string> heard() const {
        std::vector<std::string> out;
        for (const auto& e : journal.entries())
            if (e.kind == "sound") out.push_back(e.name);
        return out;
    }
};

using Names = std::vector<std::string>;

// The rules of play(), playMusic() and the switches, each case from a fresh service: what
// the journal says was heard, and what the mixer was asked.
TEST(Audio, RulesOfWhatIsHeard) {
    // `heard` is compared with the journal's sound entries and `calls` with the mixer requests,
    // both in exact order. Music cases expect nothing in `heard`, because music is not journaled
    // as a sound.
    struct Case {
        const char* what;
        std::function<void(AudioRig&)> act;
        Names heard;
        Names calls;
    };
    const Case cases[] = {
        {"a name plays its file, loaded once",
         [](AudioRig& r) {
             r.audio->play("merge");
             // A full second passes, so the second play is judged as a repeat and not as a copy in
             // the same moment. The single load shows that the handle is kept.
             r.frame(1);
             r.audio->play("merge");
         },
         {"merge", "merge"},
         {"load merge.ogg", "effect 1 100%", "effect 1 100%"}},
        {"an empty name is no sound", [](AudioRig& r) { r.audio->play(""); }, {}, {}},
        {"names with folders, extensions or capitals are refused",
         [](AudioRig& r) {
             for (const char* n : {"../merge", "sounds/merge", "merge.ogg", "Merge", "me rge"})
                 r.audio->play(n);
         },
         {},
         {}},
        {"a name with no file plays nothing",
         [](AudioRig& r) { r.audio->play("missing"); },
         {},
         {}},
        {"a file the mixer cannot read is given up",
         [](AudioRig& r) {
             r.audio->play("broken");
             r.frame(1);
             r.audio->play("broken");
         },
         {},
         {}},
        {"ten copies in one frame sound twice",
         [](AudioRig& r) {
             for (int i = 0; i < 10; ++i)
                 r.audio->play("merge");
         },
         {"merge", "merge"},
         {"load merge.ogg", "effect 1 100%", "effect 1 100%"}},
        {"the cap is per name",
         [](AudioRig& r) {
             // Both names are played three times within one frame. The third round is dropped for
             // each, which leaves two of each in alternating order; a cap shared by all names
             // would leave only two sounds.
             for (int i = 0; i < 3; ++i) {
                 r.audio->play("merge");
                 r.audio->play("tap");
             }
         },
         {"merge", "tap", "merge", "tap"},
         {"load merge.ogg", "effect 1 100%", "load tap.ogg", "effect 2 100%", "effect 1 100%",
          "effect 2 100%"}},
        {"a copy a frame: two within the window, the next once the oldest is old enough",
         [](AudioRig& r) {
             // The plays fall at 0 to 0.22 s. Those from 0.04 to 0.14 meet two recent copies and
             // are dropped. At 0.16 the copy from 0 no longer counts, at 0.18 the one from 0.02,
             // and the last two are dropped against the new pair.
             for (int i = 0; i < 12; ++i) { // heard at 0, 0.02, 0.16 and 0.18 s
                 r.audio->play("merge");
                 r.frame(0.02f);
             }
         },
         {"merge", "merge", "merge", "merge"},
         {"load merge.ogg", "effect 1 100%", "effect 1 100%", "effect 1 100%", "effect 1 100%"}},
        {"effects off: nothing heard, nothing loaded",
         [](AudioRig& r) {
             r.audio->setChannelOn(SoundChannel::Effects, false);
             r.audio->play("merge");
         },
         {},
         {}},
        {"effects back on are heard again",
         [](AudioRig& r) {
             // The tap refused while off is not made up for later: one load and one effect are
             // expected, both from the second call.
             r.audio->setChannelOn(SoundChannel::Effects, false);
             r.audio->play("tap");
             r.audio->setChannelOn(SoundChannel::Effects, true);
             r.audio->play("tap");
         },
         {"tap"},
         {"load tap.ogg", "effect 1 100%"}},
        {"effects at volume 0 are as off; volumes are clamped, NaN is ignored",
         [](AudioRig& r) {
             // -3 is clamped to 0, so the first tap is silent. NaN leaves the 0.25 in place, hence
             // 25%, and 7 is clamped to 1, hence 100%.
             r.audio->setVolume(SoundChannel::Effects, -3);
             r.audio->play("tap");
             r.audio->setVolume(SoundChannel::Effects, 0.25f);
             r.audio->setVolume(SoundChannel::Effects, std::nanf(""));
             r.audio->play("tap");
             r.audio->setVolume(SoundChannel::Effects, 7);
             r.audio->play("merge");
         },
         {"tap", "merge"},
         {"load tap.ogg", "effect 1 25%", "load merge.ogg", "effect 2 100%"}},
        {"paused: nothing heard, the mixer paused and resumed",
         [](AudioRig& r) {
             // The refused tap is not loaded either, so the load comes only after "resume".
             r.audio->setPaused(true);
             r.audio->play("tap");
             r.audio->setPaused(false);
             r.audio->play("tap");
         },
         {"tap"},
         {"pause", "resume", "load tap.ogg", "effect 1 100%"}},
        {"music: a change fades to the new loop, the same loop again is no change",
         [](AudioRig& r) {
             // The second request names the current loop and reaches no mixer; the empty name ends
             // the music and shows up as "music ".
             r.audio->playMusic("music_main");
             r.audio->playMusic("music_main");
             r.audio->playMusic("music_level");
             r.audio->playMusic("");
         },
         {},
         {"music music_main.ogg", "music music_level.ogg", "music "}},
        {"music off keeps the choice and brings it back when on",
         [](AudioRig& r) {
             // While off, only the latest choice is remembered, so switching on starts music_level
             // and music_main is never asked for.
             r.audio->setChannelOn(SoundChannel::Music, false);
             r.audio->playMusic("music_main");
             r.audio->playMusic("music_level");
             r.audio->setChannelOn(SoundChannel::Music, true);
         },
         {},
         {"music music_level.ogg"}},
        {"music asked for while paused starts at the resume",
         [](AudioRig& r) {
             // The order matters: the mixer is resumed first, then handed the loop chosen in the
             // meantime.
             r.audio->setPaused(true);
             r.audio->playMusic("music_level");
             r.audio->setPaused(false);
         },
         {},
         {"pause", "resume", "music music_level.ogg"}},
        {"music volume reaches the mixer; 0 is silence",
         [](AudioRig& r) {
             // Volume 0 also stops the loop, but the choice is kept: raising the volume to 0.3
             // starts music_main again without another playMusic.
             r.audio->playMusic("music_main");
             r.audio->setVolume(SoundChannel::Music, 0);
             r.audio->setVolume(SoundChannel::Music, 0.3f);
         },
         {},
         {"music music_main.ogg", "musicVolume 0%", "music ", "musicVolume 30%",
          "music music_main.ogg"}},
        {"music with no file keeps the loop playing",
         [](AudioRig& r) {
             // The second name has no file and the third has a capital. Neither may stop the loop,
             // so no further mixer call is expected.
             r.audio->playMusic("music_main");
             r.audio->playMusic("music_missing");
             r.audio->playMusic("Music");
         },
         {},
         {"music music_main.ogg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig for each case resets the copy cap, the loaded files and the handle numbers;
        // that is why the first file loaded is effect 1 in every case.
        AudioRig rig;
        c.act(rig);
        EXPECT_EQ(rig.heard(), c.heard);
        EXPECT_EQ(rig.calls, c.calls);
    }
}

TEST(Audio, EachBadNameIsLoggedOnce) {
    AudioRig rig;
    for (int i = 0; i < 3; ++i) {
        rig.audio->play("missing");
        rig.audio->play("Bad/Name");
        // Moves a second on between the rounds, so the later plays are not turned away as copies
        // and a repeated log line would show up.
        rig.frame(1);
    }
    const auto lines = rig.logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("no file sounds/missing.ogg"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("lower-case letters"), std::string::npos) << lines[1];
}

TEST(Audio, SilentWithoutDeviceStillKeepsTheRules) {
    AudioRig rig;
    AudioOptions options;
    options.contentDir = rig.content.path().string();
    // An explicit null backend stands for no device. The service shares the rig's journal, but the
    // rig's own audio is not played here, so the entries heard come from this one.
    DesktopAudio silent(rig.journal, rig.log, rig.clock, options, nullptr);
    for (int i = 0; i < 5; ++i)
        silent.play("tap");
    EXPECT_EQ(rig.heard(), (Names{"tap", "tap"}));
    EXPECT_FALSE(silent.hasDevice());
}

// The real mixer on SDL's dummy driver: the shipped files load and play, music fades in and
// out, and the service closes the device it opened.
TEST(Audio, ShippedSoundsPlayOnTheDummyDriver) {
    JournalRig rig;
    AudioOptions options;
    options.contentDir = POCKETPHONE_SOURCE_DIR "/content";
    options.driver = "dummy";
    // No backend is passed, unlike the null above, so the service uses the real mixer.
    DesktopAudio audio(rig.journal, rig.log, rig.clock, options);
    EXPECT_FALSE(audio.hasDevice()); // opened at the first need
    audio.play("tap");
    audio.playMusic("music_main");
    audio.playMusic("music_level");
    // the next loop waits for the first to fade out: an idle window keeps its frames coming
    EXPECT_TRUE(audio.wantsFrames());
    for (int i = 0; i < 3; ++i) {
        rig.clock.beginFrame(0.5f);
        audio.frame();
    }
    // the mixer fades in its own time; then the next loop starts and nothing waits
    for (int i = 0; i < 100 && audio.wantsFrames(); ++i) {
        // The fade follows the mixer's own time, so the test has to sleep and not just move the
        // clock. The loop gives up after 100 rounds, about 5 s of sleeping.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        audio.frame();
    }
    EXPECT_FALSE(audio.wantsFrames());
    audio.setPaused(true);
    audio.setPaused(false);
    ASSERT_TRUE(audio.hasDevice()) << ::testing::PrintToString(rig.logLines());
    EXPECT_EQ(rig.entriesOf("sound"), (Names{R"(tap {"volume":1.0})"}));
    EXPECT_EQ(rig.entriesOf("music"), (Names{"music_main", "music_level"}));
    // The streamed text is evaluated only if the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(rig.logLines().empty()) << rig.logLines().front();
}

} // namespace
} // namespace pp::test

namespace pp::test {
namespace {

// The window front end shuts SDL down before the engine and its services go: the service
// still closes cleanly, and a later one opens the device again.
TEST(Audio, ClosesAfterSdlWasShutDownAndOpensAgain) {
    JournalRig rig;
    AudioOptions options;
    options.contentDir = POCKETPHONE_SOURCE_DIR "/content";
    options.driver = "dummy";
    auto first = std::make_unique<DesktopAudio>(rig.journal, rig.log, rig.clock, options);
    first->play("tap");
    first->playMusic("music_main");
    // Makes sure that a device is really open, otherwise the shutdown below would prove nothing.
    ASSERT_TRUE(first->hasDevice());
    SDL_Quit();
    // The service is destroyed after SDL has gone, so its clean-up must cope with a device that
    // SDL has already closed.
    first.reset();

    DesktopAudio second(rig.journal, rig.log, rig.clock, options);
    second.play("merge");
    EXPECT_TRUE(second.hasDevice());
    bool open = false; // SDL numbers its devices from 1 (2 for SDL_OpenAudio's legacy one)
    // SDL reports an id with no open device as stopped, so trying a few ids finds an open one
    // without knowing which number it was given.
    for (SDL_AudioDeviceID id = 1; id <= 4; ++id)
        open = open || SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED;
    EXPECT_TRUE(open) << "a device is open again";
    EXPECT_TRUE(rig.logLines().empty()) << rig.logLines().front();
}

} // namespace
} // namespace pp::test
