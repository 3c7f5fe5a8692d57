#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// Sound through SDL2_mixer: music streamed from a file read through FileUtils, effects decoded
// once and kept by file name.
class SdlMixerBackend : public AudioBackend {
public:
    // Null (and `error`) when no audio device opens.
    static std::unique_ptr<SdlMixerBackend> open(std::string* error = nullptr);
    ~SdlMixerBackend() override;

    const char* name() const override { return "sdl2_mixer"; }

    bool playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool musicActive() const override;
    void setMusicVolume(float volume) override;

    int playEffect(const std::string& file, bool loop) override;
    void stopEffect(int handle) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

private:
    SdlMixerBackend() = default;
    Mix_Chunk* chunkFor(const std::string& file);
    void freeMusic();

    Mix_Music* music_ = nullptr;
    std::vector<std::uint8_t> musicBytes_;  // SDL_mixer streams from this memory while music plays
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<int> channelHandles_;  // the handle each channel plays, 0 for none
    int nextHandle_ = 1;
    int effectsVolume_ = 128;
};

}  // namespace engine
