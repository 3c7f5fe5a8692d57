#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing and writes down every call as a line ("playMusic theme.ogg loop", "stopEffect 3",
// "musicVolume 0.50"). Used by tests and whenever no audio device opens.
class RecordingAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "recording"; }

    bool playMusic(const std::string& file, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool musicActive() const override { return musicActive_; }
    void setMusicVolume(float volume) override;

    int playEffect(const std::string& file, bool loop) override;
    void stopEffect(int handle) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

    // Files whose play fails, as a missing file would.
    void setMissingFiles(std::vector<std::string> files) { missing_ = std::move(files); }
    // Music that does not loop ends, as if it had played out.
    void finishMusic() { musicActive_ = false; }

    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

private:
    bool missing(const std::string& file) const;

    std::vector<std::string> calls_;
    std::vector<std::string> missing_;
    bool musicActive_ = false;
    int nextHandle_ = 1;
};

}  // namespace engine
