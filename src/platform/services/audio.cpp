/*
 * Decides which sounds may be heard and hands those to a backend that is opened on first need.
 * Effects pass the checks in play(), then a per-name cache filled by effect(). Music works by
 * comparison: playMusic(), the music switch, its volume and the end of a pause all lead to
 * applyMusic(), which tells the backend only when the loop that should sound differs from
 * musicShown_. The owner has to keep calling frame() while wantsFrames() is true, or a loop
 * waiting for a fade out does not start.
 */
#include "platform/services/audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/services/audio_mixer.h"

namespace pp {

namespace {
// The slot in on_ and volume_. Code below also writes 0 and 1 directly, so this mapping must not
// change alone.
int index(SoundChannel c) {
    return c == SoundChannel::Effects ? 0 : 1;
}
const char* channelName(SoundChannel c) {
    return c == SoundChannel::Effects ? "effects" : "music";
}
} // namespace

// An empty name passes as valid, so callers handle it themselves. With '/' and '.' refused, a name
// can only mean a file directly in sounds/.
std::string soundNameProblem(std::string_view name) {
    if (name.empty()) return "";
    if (name.size() > 64) return "a sound name is at most 64 characters";
    for (char ch : name)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-'))
            return "a sound name is lower-case letters, digits, '_' and '-' (the file "
                   "sounds/<name>.ogg)";
    return "";
}

std::string soundFile(std::string_view name) {
    return "sounds/" + std::string(name) + ".ogg";
}

// With openDevice false the device counts as already tried, so backend() returns null for good.
// The volumes go through setVolume() to be clamped; a NaN leaves the member's default.
DesktopAudio::DesktopAudio(Journal& journal, Log& log, const Clock& clock,
                           const AudioOptions& options)
    : journal_(journal), log_(log), clock_(clock), contentDir_(options.contentDir),
      driver_(options.driver), deviceTried_(!options.openDevice) {
    setVolume(SoundChannel::Effects, options.effectsVolume);
    setVolume(SoundChannel::Music, options.musicVolume);
}

DesktopAudio::DesktopAudio(Journal& journal, Log& log, const Clock& clock,
                           const AudioOptions& options, std::unique_ptr<SoundBackend> backend)
    : DesktopAudio(journal, log, clock, options) {
    // Keeps backend() from opening a mixer over the given one, or in place of a null one. The
    // volume is passed on here because backend_ was still null when the delegated constructor set
    // it.
    deviceTried_ = true;
    backend_ = std::move(backend);
    if (backend_) backend_->setMusicVolume(volume_[1]);
}

DesktopAudio::~DesktopAudio() = default;

SoundBackend* DesktopAudio::backend() {
    if (!deviceTried_) {
        // Set before the attempt, so a failed opening is neither repeated nor logged again.
        deviceTried_ = true;
        std::string error;
        backend_ = openMixer(driver_, error);
        if (!backend_)
            log_.line("sound: no audio device (" + error + "); the game plays silently");
        else
            backend_->setMusicVolume(volume_[1]);
    }
    return backend_.get();
}

DesktopAudio::Effect& DesktopAudio::effect(std::string_view name) {
    if (auto it = effects_.find(name); it != effects_.end()) return it->second;
    // The entry is stored before the checks, so a bad name is remembered as unusable and logged
    // once. A file added later under that name is not noticed.
    Effect& e = effects_[std::string(name)];
    const std::string file = soundFile(name);
    if (std::string problem = soundNameProblem(name); !problem.empty()) {
        log_.line("sound \"" + std::string(name) + "\": " + problem);
    } else if (!std::filesystem::exists(std::filesystem::path(contentDir_) / file)) {
        log_.line("sound \"" + std::string(name) + "\": no file " + file +
                  " in the content folder");
    } else {
        e.usable = true;
    }
    return e;
}

void DesktopAudio::play(std::string_view name) {
    if (name.empty() || paused_ || !on_[0] || volume_[0] <= 0) return;
    Effect& e = effect(name);
    if (!e.usable) return;

    const double now = clock_.realTime();
    // With starts at 10.00 and 10.05, a call at 10.10 is dropped (0.10 s after the oldest) and
    // leaves no trace in recent; one at 10.16 passes and recent becomes 10.05, 10.16.
    if (e.started == kMaxCopies && now - e.recent[0] < kCopyWindow) return;
    if (e.started == kMaxCopies)
        std::shift_left(e.recent, e.recent + kMaxCopies, 1);
    else
        ++e.started;
    e.recent[e.started - 1] = now;

    if (SoundBackend* b = backend()) {
        if (!e.handle) {
            std::string error;
            e.handle = b->loadEffect(
                (std::filesystem::path(contentDir_) / soundFile(name)).string(), error);
            if (!e.handle) {
                // a broken file: said once, then treated as a name with no file
                log_.line("sound \"" + std::string(name) + "\": " + error);
                e.usable = false;
                return;
            }
        }
        b->playEffect(e.handle, volume_[0]);
    }
    journal_.add("sound", name, {{"volume", volume_[0]}});
}

void DesktopAudio::playMusic(std::string_view name) {
    if (name == music_) return;
    if (std::string problem = soundNameProblem(name); !problem.empty()) {
        log_.line("music \"" + std::string(name) + "\": " + problem);
        return;
    }
    if (!name.empty() &&
        !std::filesystem::exists(std::filesystem::path(contentDir_) / soundFile(name))) {
        log_.line("music \"" + std::string(name) + "\": no file " + soundFile(name) +
                  " in the content folder");
        return;
    }
    // Reached only by a usable name or "", so a refused name leaves the current loop playing.
    music_ = std::string(name);
    journal_.add("music", music_);
    applyMusic();
}

void DesktopAudio::applyMusic() {
    // while paused the backend holds the loop where it is; the change waits for the resume
    if (paused_) return;
    const std::string& wanted = on_[1] && volume_[1] > 0 ? music_ : std::string();
    if (wanted == musicShown_) return;
    SoundBackend* b = wanted.empty() && !backend_ ? nullptr : backend();
    // Recorded before the outcome is known: a file that fails to load is not tried again until the
    // wanted loop changes.
    musicShown_ = wanted;
    if (!b) return;
    std::string error;
    const std::string file =
        wanted.empty() ? "" : (std::filesystem::path(contentDir_) / soundFile(wanted)).string();
    if (!b->playMusic(file, kMusicFade, error)) log_.line("music \"" + wanted + "\": " + error);
}

void DesktopAudio::setChannelOn(SoundChannel channel, bool on) {
    if (on_[index(channel)] == on) return;
    on_[index(channel)] = on;
    journal_.add("audio", "channel", {{"channel", channelName(channel)}, {"on", on}});
    if (channel == SoundChannel::Music) applyMusic();
}

bool DesktopAudio::channelOn(SoundChannel channel) const {
    return on_[index(channel)];
}

void DesktopAudio::setVolume(SoundChannel channel, float volume) {
    // Tested first because std::clamp would let NaN through.
    if (std::isnan(volume)) {
        log_.line(std::string("sound: the ") + channelName(channel) +
                  " volume must be a number from 0 to 1; it stays " +
                  std::to_string(volume_[index(channel)]));
        return;
    }
    volume = std::clamp(volume, 0.0f, 1.0f);
    volume_[index(channel)] = volume;
    if (channel == SoundChannel::Music) {
        if (backend_) backend_->setMusicVolume(volume);
        // Volume 0 counts as music off: the loop fades to silence and starts again once the volume
        // rises above 0.
        applyMusic();
    }
}

float DesktopAudio::volume(SoundChannel channel) const {
    return volume_[index(channel)];
}

void DesktopAudio::setPaused(bool paused) {
    if (paused_ == paused) return;
    // Must change before applyMusic(), which does nothing while paused. If "b" was asked for
    // during a pause over "a", the resume finds musicShown_ still "a" and starts the change then.
    paused_ = paused;
    journal_.add("audio", paused ? "pause" : "resume");
    if (backend_) backend_->setPaused(paused);
    if (!paused) applyMusic();
}

bool DesktopAudio::wantsFrames() const {
    return backend_ && backend_->waiting();
}

void DesktopAudio::frame() {
    if (backend_) backend_->frame();
}

} // namespace pp
