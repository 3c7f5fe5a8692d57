#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// The audio player: background music and sound effects by file name. Every operation locks, so
// pausing (the home key, going to the background) is safe from another thread.
//
// Music has three states: stopped, playing, paused. Pause acts only on playing music and resume
// only on paused music, so a resume never restarts music that was stopped.
class AudioEngine {
public:
    static AudioEngine& instance();

    // Replaces the backend (null puts a recording one); the old one is stopped and dropped, and the
    // volumes carry over.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    // SDL2_mixer on the default device, else a recording backend with a log line. True for a device.
    bool openDevice();
    const char* backendName();
    // Lets a test read what the backend was asked; the lock is not held by the caller, so use it on
    // the thread that plays.
    AudioBackend* backend() { return backend_.get(); }

    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Playing and not yet played out.
    bool isBackgroundMusicPlaying();

    // An id above 0, or -1 when the effect cannot be played.
    int playEffect(const std::string& file, bool loop = false);
    // -1, or an id that is not playing, does nothing.
    void stopEffect(int id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();

    // 0 to 1; values outside are clamped, and NaN is 0.
    float backgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float effectsVolume();
    void setEffectsVolume(float volume);

    // Stops everything and drops the backend for a recording one (the application's shutdown).
    void end();

private:
    enum class MusicState { Stopped, Playing, Paused };

    AudioEngine();

    std::mutex mutex_;
    std::unique_ptr<AudioBackend> backend_;
    MusicState music_ = MusicState::Stopped;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
};

}  // namespace engine
