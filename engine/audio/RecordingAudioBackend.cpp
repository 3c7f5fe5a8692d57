/*
 * Stands in for a sound device by appending a text line for each call, in call order. The two play
 * methods first look the file up, so that an unreadable one is logged, then record the call, then
 * succeed or fail by the list of missing files alone. A failed play therefore still appears among
 * the recorded calls.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/files/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// Two fixed decimals give lines that compare exactly as text: a volume of 0.256 is written as
// 0.26.
std::string volumeLine(const char* what, float volume) {
    char text[48];
    std::snprintf(text, sizeof text, "%s %.2f", what, static_cast<double>(volume));
    return text;
}

}  // namespace

bool RecordingAudioBackend::missing(const std::string& file) const {
    return std::find(missing_.begin(), missing_.end(), file) != missing_.end();
}

void RecordingAudioBackend::lookUp(const std::string& file) {
    auto known = found_.find(file);
    if (known == found_.end()) {
        // The SDL backend reads a path on disk as it stands, else an asset by name.
        std::error_code failed;
        // The error code overload keeps a bad path from throwing; it then counts as not found on
        // disk.
        const bool found = std::filesystem::is_regular_file(file, failed) || FileUtils::assetExists(file);
        // The answer is kept for the life of the backend, so a file that appears later is still
        // reported as unreadable.
        known = found_.emplace(file, found).first;
    }
    // The missing list is checked on each play, not cached, because it can be replaced at any
    // time. The log line likewise repeats with each play.
    if (!known->second || missing(file)) {
        log(LogPriority::Error, "engine", "audio: cannot read %s", file.c_str());
    }
}

bool RecordingAudioBackend::playMusic(const std::string& file, bool loop) {
    lookUp(file);
    calls_.push_back("playMusic " + file + (loop ? " loop" : " once"));
    musicActive_ = !missing(file);
    return musicActive_;
}

void RecordingAudioBackend::stopMusic() {
    calls_.push_back("stopMusic");
    musicActive_ = false;
}

// Leaves the active flag alone: paused music has not ended.
void RecordingAudioBackend::pauseMusic() {
    calls_.push_back("pauseMusic");
}

void RecordingAudioBackend::resumeMusic() {
    calls_.push_back("resumeMusic");
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    calls_.push_back(volumeLine("musicVolume", volume));
}

int RecordingAudioBackend::playEffect(const std::string& file, bool loop) {
    lookUp(file);
    calls_.push_back("playEffect " + file + (loop ? " loop" : " once"));
    if (missing(file)) {
        return -1;
    }
    // Handles start at 1 and only a successful play uses one up.
    return nextHandle_++;
}

void RecordingAudioBackend::stopEffect(int handle) {
    calls_.push_back("stopEffect " + std::to_string(handle));
}

void RecordingAudioBackend::pauseAllEffects() {
    calls_.push_back("pauseAllEffects");
}

void RecordingAudioBackend::resumeAllEffects() {
    calls_.push_back("resumeAllEffects");
}

void RecordingAudioBackend::stopAllEffects() {
    calls_.push_back("stopAllEffects");
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    calls_.push_back(volumeLine("effectsVolume", volume));
}

}  // namespace engine
