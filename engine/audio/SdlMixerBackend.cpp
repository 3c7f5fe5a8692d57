/*
 * Plays sound through SDL2_mixer, with the device held from open until the destructor. One piece
 * of music is loaded at a time and streams from a buffer owned here, so the music object must be
 * freed before that buffer changes. Effects are decoded on first use, cached by file name and
 * played on a fixed set of mixer channels. A table maps each channel to the handle it was last
 * given, which is how a handle finds its channel again.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/files/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// The limit on effects sounding at once; music does not use these channels.
constexpr int kChannels = 32;

// Maps 0 to 1 onto the mixer's integer range of 0 to 128, rounding to nearest: 0.5 gives 64 and
// 0.3 gives 38. NaN becomes 0, since fmax returns its other argument.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::fmin(std::fmax(volume, 0.0f), 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) {
            *error = std::string("SDL audio: ") + SDL_GetError();
        }
        return nullptr;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) {
            *error = std::string("Mix_OpenAudio: ") + Mix_GetError();
        }
        // Balances the successful init above, as no object exists yet whose destructor would do
        // it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    backend->channelHandles_.assign(kChannels, 0);
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    // Channels stop before their chunks are freed, and music and chunks are freed while the device
    // is still open.
    Mix_HaltChannel(-1);
    freeMusic();
    for (auto& entry : chunks_) {
        Mix_FreeChunk(entry.second);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerBackend::freeMusic() {
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    // Cleared only after the music is freed, because the mixer reads from this memory while it
    // plays.
    musicBytes_.clear();
}

bool SdlMixerBackend::playMusic(const std::string& file, bool loop) {
    // Must come before the read, which refills the buffer the old music streams from. The old
    // music is therefore gone even when the new file fails.
    freeMusic();
    if (!FileUtils::readAsset(file, musicBytes_)) {
        log(LogPriority::Error, "engine", "audio: cannot read %s", file.c_str());
        return false;
    }
    SDL_RWops* source = SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size()));
    // The 1 hands the SDL stream over to the mixer to close; the bytes themselves stay ours.
    music_ = Mix_LoadMUS_RW(source, 1);
    if (!music_) {
        log(LogPriority::Error, "engine", "audio: cannot decode %s (%s)", file.c_str(), Mix_GetError());
        musicBytes_.clear();
        return false;
    }
    // For music the number is a count of plays, so 1 plays it once and -1 repeats it without end.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        log(LogPriority::Error, "engine", "audio: cannot play %s (%s)", file.c_str(), Mix_GetError());
        freeMusic();
        return false;
    }
    return true;
}

void SdlMixerBackend::stopMusic() {
    freeMusic();
}

void SdlMixerBackend::pauseMusic() {
    Mix_PauseMusic();
}

void SdlMixerBackend::resumeMusic() {
    Mix_ResumeMusic();
}

bool SdlMixerBackend::musicActive() const {
    // The mixer also reports paused music as playing.
    return music_ && Mix_PlayingMusic();
}

void SdlMixerBackend::setMusicVolume(float volume) {
    Mix_VolumeMusic(mixerVolume(volume));
}

Mix_Chunk* SdlMixerBackend::chunkFor(const std::string& file) {
    auto found = chunks_.find(file);
    if (found != chunks_.end()) {
        return found->second;
    }
    std::vector<std::uint8_t> bytes;
    if (!FileUtils::readAsset(file, bytes)) {
        log(LogPriority::Error, "engine", "audio: cannot read %s", file.c_str());
        return nullptr;
    }
    // Effects are decoded in full here, so the local bytes may go when the function returns.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) {
        log(LogPriority::Error, "engine", "audio: cannot decode %s (%s)", file.c_str(), Mix_GetError());
        return nullptr;
    }
    // Only successes are cached: a file that failed is read again, and logged again, at its next
    // play.
    chunks_[file] = chunk;
    return chunk;
}

int SdlMixerBackend::playEffect(const std::string& file, bool loop) {
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) {
        return -1;
    }
    // The first -1 picks a free channel, and the call fails when all are busy. For effects the
    // last number counts extra repeats, so 0 plays once.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channelHandles_.size())) {
        return -1;
    }
    Mix_Volume(channel, effectsVolume_);
    const int handle = nextHandle_++;
    // Overwrites the handle of an effect that ended on this channel. If handle 5 finished on
    // channel 2 and handle 9 now plays there, stopping 5 matches nothing and leaves 9 running.
    channelHandles_[static_cast<std::size_t>(channel)] = handle;
    return handle;
}

void SdlMixerBackend::stopEffect(int handle) {
    for (std::size_t channel = 0; channel < channelHandles_.size(); ++channel) {
        if (channelHandles_[channel] == handle) {
            channelHandles_[channel] = 0;
            Mix_HaltChannel(static_cast<int>(channel));
        }
    }
}

void SdlMixerBackend::pauseAllEffects() {
    Mix_Pause(-1);
}

void SdlMixerBackend::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlMixerBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    channelHandles_.assign(channelHandles_.size(), 0);
}

void SdlMixerBackend::setEffectsVolume(float volume) {
    // Kept in mixer units so that playEffect can apply it to the channel it gets.
    effectsVolume_ = mixerVolume(volume);
    Mix_Volume(-1, effectsVolume_);
}

}  // namespace engine
