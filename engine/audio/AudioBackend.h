#pragma once

#include <string>

namespace engine {

// What plays the sound: SDL2_mixer on a real device, or a recorder. Called by AudioEngine under its
// lock, so a backend needs no locking of its own. Effect handles are unique for the backend's life
// (never reused), so a stale handle stops nothing.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual const char* name() const = 0;

    // False when the file cannot be loaded or played.
    virtual bool playMusic(const std::string& file, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // False once music that does not loop has played to its end.
    virtual bool musicActive() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    // A handle above 0, or -1 when the effect cannot be played.
    virtual int playEffect(const std::string& file, bool loop) = 0;
    virtual void stopEffect(int handle) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

}  // namespace engine
