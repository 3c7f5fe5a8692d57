#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing and writes down every call as a line ("playMusic theme.ogg loop", "stopEffect 3",
// "musicVolume 0.50"). Used by tests and whenever no audio device opens. Each file played is looked
// up as the SDL backend would read it, and one that is found nowhere gets that backend's
// "audio: cannot read" line, so a silent run still notices a missing sound; the play itself
// succeeds unless the file is among the missing files set below.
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
    void lookUp(const std::string& file);

    std::vector<std::string> calls_;
    std::vector<std::string> missing_;
    std::map<std::string, bool> found_;  // each file is looked up once
    bool musicActive_ = false;
    int nextHandle_ = 1;
};

}  // namespace engine
