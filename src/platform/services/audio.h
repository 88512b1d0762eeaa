// The sound boundary: short effects by name and one music loop, on two channels the player
// can switch off (the settings panel's switches).
//
// Names: an effect or a loop "merge" is the file content/sounds/merge.ogg. A name is lower
// case letters, digits, '_' and '-' (no folders, no extension); an empty name plays nothing
// and says nothing (a field left empty). A name that breaks the form, or has no file, is
// logged once and plays nothing. Files are read once, at their first play, and kept.
//
// Rules of play(), in order: nothing while the window is paused (minimised or unfocused);
// nothing when the effects channel is off or at volume 0; at most kMaxCopies copies of one
// effect within kCopyWindow seconds of real time (ten merges in one frame sound once or
// twice, not ten times). An effect that passes is journaled ("sound", NAME, {"volume"}):
// the journal holds what was heard, so tests and scripted players read it. Switches and
// pauses are journaled as ("audio", "channel" | "pause" | "resume").
//
// Music: playMusic(name) fades the loop playing out and the named one in (kMusicFade
// seconds each way) and loops it; "" fades to silence. The choice is kept while the music
// channel is off or the window is paused, and heard again when both allow. Each change of
// the loop asked for is journaled ("music", NAME).
//
// The desktop service plays through a SoundBackend (SDL2_mixer, audio_mixer.h). Headless it
// runs on SDL's "dummy" driver; a machine with no audio device plays silently after one
// log line, and every rule and journal entry holds the same.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/journal.h"
#include "platform/services/service.h"

namespace pp {

enum class SoundChannel { Effects, Music };

/// "" when `name` is a sound name of the right form, else what is wrong with it.
std::string soundNameProblem(std::string_view name);
/// The file of a sound, relative to the content folder: "sounds/<name>.ogg".
std::string soundFile(std::string_view name);

class Audio : public Service {
public:
    /// Plays the effect `name` once on the effects channel (see the rules above).
    virtual void play(std::string_view name) = 0;
    /// Fades to the music loop `name` ("" = silence).
    virtual void playMusic(std::string_view name) = 0;
    /// The loop asked for last ("" = none).
    virtual const std::string& music() const = 0;

    virtual void setChannelOn(SoundChannel channel, bool on) = 0;
    virtual bool channelOn(SoundChannel channel) const = 0;
    /// A channel's volume, 0..1 (values outside are clamped, NaN is refused and ignored).
    virtual void setVolume(SoundChannel channel, float volume) = 0;
    virtual float volume(SoundChannel channel) const = 0;

    /// The window front end pauses sound while the window is minimised or unfocused.
    virtual void setPaused(bool paused) = 0;
    virtual bool paused() const = 0;
};

/// What the desktop service asks of the machine's mixer. Handles are the backend's own
/// numbers for loaded effects (never 0). Volumes are 0..1.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    /// Loads an effect file; 0 (and `error` set) when it cannot be read.
    virtual int loadEffect(const std::string& file, std::string& error) = 0;
    virtual void playEffect(int handle, float volume) = 0;
    /// Fades the current loop out over `fadeSeconds`, then `file` in and loops it;
    /// "" only fades out. False (and `error` set) when the file cannot be read.
    virtual bool playMusic(const std::string& file, float fadeSeconds, std::string& error) = 0;
    virtual void setMusicVolume(float volume) = 0;
    /// Pauses or resumes every effect playing and the music.
    virtual void setPaused(bool paused) = 0;
    /// Called once a frame (a fade waiting for the previous loop to end starts here).
    virtual void frame() {}
    /// A loop waits for the one before it to fade out (frame() starts it).
    virtual bool waiting() const { return false; }
};

/// Settings of the desktop service. Every field has its default.
struct AudioOptions {
    std::string contentDir;   // the content folder the sounds are read from
    std::string driver;       // SDL audio driver: "dummy" headless; "" = SDL's choice
    bool openDevice = true;   // false: silent from the start (no mixer is opened)
    float effectsVolume = 1;  // 0..1
    float musicVolume = 0.6f; // 0..1: the loop sits under the effects
};

class DesktopAudio final : public Audio {
public:
    static constexpr int kMaxCopies = 2;        // copies of one effect within kCopyWindow
    static constexpr double kCopyWindow = 0.15; // seconds of real time
    static constexpr float kMusicFade = 0.8f;   // seconds, each way

    /// Opens the SDL2_mixer backend as `options` say (silent with one log line when there
    /// is no device). Keeps references to the journal, log and clock.
    DesktopAudio(Journal& journal, Log& log, const Clock& clock, const AudioOptions& options);
    /// The same with a given backend (tests); nullptr = silent.
    DesktopAudio(Journal& journal, Log& log, const Clock& clock, const AudioOptions& options,
                 std::unique_ptr<SoundBackend> backend);
    ~DesktopAudio() override;

    void play(std::string_view name) override;
    void playMusic(std::string_view name) override;
    const std::string& music() const override { return music_; }
    void setChannelOn(SoundChannel channel, bool on) override;
    bool channelOn(SoundChannel channel) const override;
    void setVolume(SoundChannel channel, float volume) override;
    float volume(SoundChannel channel) const override;
    void setPaused(bool paused) override;
    bool paused() const override { return paused_; }
    void frame() override;
    bool wantsFrames() const override;

    /// False when playing silently (no device, or none asked for). The device is opened at
    /// the first sound asked for, so runs that play nothing open none.
    bool hasDevice() const { return backend_ != nullptr; }

private:
    struct Effect {
        int handle = 0;                 // 0: not loaded (no backend, or the file failed)
        bool usable = false;            // the name has a file and the form is right
        double recent[kMaxCopies] = {}; // real times of the latest starts, oldest first
        int started = 0;                // starts recorded in `recent` (up to kMaxCopies)
    };
    Effect& effect(std::string_view name);
    SoundBackend* backend();
    void applyMusic();

    Journal& journal_;
    Log& log_;
    const Clock& clock_;
    std::string contentDir_;
    std::string driver_;
    bool deviceTried_ = false; // the device is opened once, at the first need
    std::unique_ptr<SoundBackend> backend_;
    std::map<std::string, Effect, std::less<>> effects_;
    bool on_[2] = {true, true};
    float volume_[2] = {1, 0.6f};
    bool paused_ = false;
    std::string music_;      // the loop asked for
    std::string musicShown_; // the loop the backend was last told to play ("" = silence)
};

} // namespace pp
