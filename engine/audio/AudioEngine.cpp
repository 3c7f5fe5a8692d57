/*
 * Turns requests for sound into calls on the current backend, holding one mutex across each call.
 * Music requests pass through a small state machine, so pause, resume and stop reach the backend
 * only from a state where they apply, while effects are tracked by the backend alone. The volumes
 * are kept here, which lets them outlive a change of backend. There is a backend from construction
 * on, so the methods use it without a null check.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// NaN fails the first test and is silence.
float clampVolume(float volume) {
    // 1.5 becomes 1 and -0.2 becomes 0, so the backend is handed values from 0 to 1.
    return volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

}  // namespace

AudioEngine& AudioEngine::instance() {
    // The object is never deleted, so code that runs during static destruction can still use it.
    static AudioEngine* audio = new AudioEngine();
    return *audio;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<RecordingAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (backend_) {
        backend_->stopAllEffects();
        // Paused music counts too: it still holds its place in the old backend.
        if (music_ != MusicState::Stopped) {
            backend_->stopMusic();
        }
    }
    // The new backend has no music loaded, so a later resume must find nothing to resume.
    music_ = MusicState::Stopped;
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

bool AudioEngine::openDevice() {
    std::string error;
    std::unique_ptr<SdlMixerBackend> device = SdlMixerBackend::open(&error);
    const bool opened = device != nullptr;
    if (!opened) {
        log(LogPriority::Warn, "engine", "no audio device (%s); sound is recorded, not played",
            error.c_str());
    }
    // After a failed open the pointer is null, which setBackend turns into a recording backend.
    // The call stays outside any lock because setBackend takes the mutex itself, and the mutex is
    // not recursive.
    setBackend(std::move(device));
    return opened;
}

const char* AudioEngine::backendName() {
    std::lock_guard<std::mutex> lock(mutex_);
    return backend_->name();
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A failed play leaves the state stopped even if other music was playing before.
    music_ = backend_->playMusic(file, loop) ? MusicState::Playing : MusicState::Stopped;
}

void AudioEngine::stopBackgroundMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (music_ != MusicState::Stopped) {
        backend_->stopMusic();
        music_ = MusicState::Stopped;
    }
}

void AudioEngine::pauseBackgroundMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (music_ == MusicState::Playing) {
        backend_->pauseMusic();
        music_ = MusicState::Paused;
    }
}

void AudioEngine::resumeBackgroundMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (music_ == MusicState::Paused) {
        backend_->resumeMusic();
        music_ = MusicState::Playing;
    }
}

bool AudioEngine::isBackgroundMusicPlaying() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The state stays at playing when music that does not loop runs out, so the backend has to be
    // asked as well.
    return music_ == MusicState::Playing && backend_->musicActive();
}

int AudioEngine::playEffect(const std::string& file, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int id = backend_->playEffect(file, loop);
    // Whatever non-positive value a backend returns, callers see -1.
    return id > 0 ? id : -1;
}

void AudioEngine::stopEffect(int id) {
    if (id <= 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    backend_->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    backend_->resumeAllEffects();
}

float AudioEngine::backgroundMusicVolume() {
    std::lock_guard<std::mutex> lock(mutex_);
    return musicVolume_;
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    musicVolume_ = clampVolume(volume);
    backend_->setMusicVolume(musicVolume_);
}

float AudioEngine::effectsVolume() {
    std::lock_guard<std::mutex> lock(mutex_);
    return effectsVolume_;
}

void AudioEngine::setEffectsVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    effectsVolume_ = clampVolume(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::end() {
    setBackend(nullptr);
}

}  // namespace engine
