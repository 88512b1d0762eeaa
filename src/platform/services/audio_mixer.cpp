#include "platform/services/audio_mixer.h"

#include <algorithm>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

namespace pp {

namespace {

constexpr int kRate = 44100;
constexpr int kMixChannels = 16; // effects heard at once, all names together

int mixVolume(float volume) {
    return std::clamp(int(volume * MIX_MAX_VOLUME + 0.5f), 0, MIX_MAX_VOLUME);
}

class MixerBackend final : public SoundBackend {
public:
    ~MixerBackend() override {
        // after SDL_Quit the device is gone with its channels; only memory is left to free
        const bool running = SDL_WasInit(SDL_INIT_AUDIO) != 0;
        if (running && (music_ || next_)) Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        if (next_) Mix_FreeMusic(next_);
        for (Mix_Chunk* c : chunks_)
            Mix_FreeChunk(c);
        // the mixer counts its openings even when SDL closed the device under it: a later
        // opening must find the count down, or it would answer "open" with no device
        Mix_CloseAudio();
        if (running) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int loadEffect(const std::string& file, std::string& error) override {
        Mix_Chunk* c = Mix_LoadWAV(file.c_str());
        if (!c) {
            error = Mix_GetError();
            return 0;
        }
        chunks_.push_back(c);
        return int(chunks_.size());
    }

    void playEffect(int handle, float volume) override {
        if (handle < 1 || handle > int(chunks_.size())) return;
        const int channel = Mix_PlayChannel(-1, chunks_[std::size_t(handle - 1)], 0);
        if (channel >= 0) Mix_Volume(channel, mixVolume(volume));
    }

    bool playMusic(const std::string& file, float fadeSeconds, std::string& error) override {
        Mix_Music* m = nullptr;
        if (!file.empty() && !(m = Mix_LoadMUS(file.c_str()))) {
            error = Mix_GetError();
            return false;
        }
        if (next_) Mix_FreeMusic(next_);
        next_ = m;
        hasNext_ = true;
        fadeMs_ = int(fadeSeconds * 1000);
        // a loop still fading in turns round and fades out from where it is
        if (Mix_PlayingMusic() && Mix_FadingMusic() != MIX_FADING_OUT) Mix_FadeOutMusic(fadeMs_);
        frame();
        return true;
    }

    void setMusicVolume(float volume) override { Mix_VolumeMusic(mixVolume(volume)); }

    void setPaused(bool paused) override {
        if (paused) {
            Mix_Pause(-1);
            Mix_PauseMusic();
        } else {
            Mix_Resume(-1);
            Mix_ResumeMusic();
        }
    }

    bool waiting() const override { return hasNext_; }

    void frame() override {
        // SDL_mixer plays one music stream: the next loop starts once the fade out has ended
        if (!hasNext_ || Mix_PlayingMusic()) return;
        if (music_) Mix_FreeMusic(music_);
        music_ = next_;
        next_ = nullptr;
        hasNext_ = false;
        if (music_) Mix_FadeInMusic(music_, -1, fadeMs_);
    }

private:
    std::vector<Mix_Chunk*> chunks_; // handle = index + 1
    Mix_Music* music_ = nullptr;     // playing or faded out
    Mix_Music* next_ = nullptr;      // waits for the fade out (nullptr with hasNext_: silence)
    bool hasNext_ = false;
    int fadeMs_ = 0;
};

} // namespace

std::unique_ptr<SoundBackend> openMixer(const std::string& driver, std::string& error) {
    // a hint: SDL_AUDIODRIVER in the environment still wins
    if (!driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_AllocateChannels(-1) < kMixChannels) Mix_AllocateChannels(kMixChannels);
    return std::make_unique<MixerBackend>();
}

} // namespace pp
