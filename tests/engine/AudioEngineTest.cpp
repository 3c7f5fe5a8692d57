// The audio player's rules over the recording backend.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/files/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDocuments.h"

namespace {

using Calls = std::vector<std::string>;

// The engine is one instance for the whole process, so each test gets a fresh recording backend
// and hands back full volumes and an ended engine.
class AudioEngineTest : public testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<engine::RecordingAudioBackend>();
        // The engine takes ownership in setBackend, so the plain pointer is taken before the move.
        // It is good only while that backend stays installed.
        recorder_ = backend.get();
        audio().setBackend(std::move(backend));
        // A new backend is sent the current volumes as it is installed. Clearing here leaves only
        // the calls the test itself causes.
        recorder_->clearCalls();
    }
    void TearDown() override {
        // Volumes outlive a backend, so a test that left music at 0.5 would pass that on to the
        // next one.
        audio().setBackgroundMusicVolume(1);
        audio().setEffectsVolume(1);
        audio().end();
    }
    static engine::AudioEngine& audio() { return engine::AudioEngine::instance(); }
    engine::RecordingAudioBackend* recorder_ = nullptr;
};

TEST_F(AudioEngineTest, MusicStatesAndResumeNeverRestartsStoppedMusic) {
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();  // nothing was playing
    audio().pauseBackgroundMusic();
    audio().playBackgroundMusic("lobby.ogg", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();  // already paused
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    audio().resumeBackgroundMusic();  // stopped stays stopped
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();  // already stopped
    // Paused, then stopped: a later resume does not bring it back either.
    audio().playBackgroundMusic("spin.ogg", false);
    audio().pauseBackgroundMusic();
    audio().stopBackgroundMusic();
    audio().resumeBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    // Thirteen calls leave seven entries. The engine keeps back those that change nothing: pause
    // or resume with no music, a second pause, a second stop and a resume after a stop.
    EXPECT_EQ(recorder_->calls(), (Calls{"playMusic lobby.ogg loop", "pauseMusic", "resumeMusic", "stopMusic",
                                         "playMusic spin.ogg once", "pauseMusic", "stopMusic"}));
}

TEST_F(AudioEngineTest, MusicThatPlayedOutOrFailedIsNotPlaying) {
    audio().playBackgroundMusic("once.ogg", false);
    // The track ends by itself here, with no stop call, and the engine must still report that
    // nothing plays.
    recorder_->finishMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    recorder_->setMissingFiles({"missing.ogg"});
    audio().playBackgroundMusic("missing.ogg", true);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // The failed play leaves its own entry, so the log is cleared first. After that, pause, resume
    // and stop must not reach the backend, as no music ever started.
    recorder_->clearCalls();
    audio().pauseBackgroundMusic();
    audio().resumeBackgroundMusic();
    audio().stopBackgroundMusic();
    EXPECT_TRUE(recorder_->calls().empty());
}

TEST_F(AudioEngineTest, EffectsGetIdsAndMinusOneStopsNothing) {
    recorder_->setMissingFiles({"missing.wav"});
    const int first = audio().playEffect("coin.wav");
    const int second = audio().playEffect("reel.wav", true);
    const int failed = audio().playEffect("missing.wav");
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    EXPECT_EQ(failed, -1);
    // Both of these calls pass -1, the id of a failed play, and neither reaches the backend. That
    // is why the log holds a single stopEffect, while the failed play itself is listed because it
    // was tried.
    audio().stopEffect(-1);
    audio().stopEffect(failed);
    audio().stopEffect(second);
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    audio().stopAllEffects();
    EXPECT_EQ(recorder_->calls(),
              (Calls{"playEffect coin.wav once", "playEffect reel.wav loop", "playEffect missing.wav once",
                     "stopEffect " + std::to_string(second), "pauseAllEffects", "resumeAllEffects",
                     "stopAllEffects"}));
}

// A silent run notices a missing sound as the SDL backend would: by its log line, once per play.
TEST_F(AudioEngineTest, TheRecorderLooksEachFileUpAndLogsOneItCannotRead) {
    testing_support::TempDocuments folder;
    folder.write("found.wav", "RIFF");
    // The asset folders are shared by the whole process, so the old list is put back at the end.
    // The checks are EXPECT, not ASSERT, so that a failed one does not return before that line.
    const std::vector<std::string> previousFolders = engine::FileUtils::assetFolders();
    engine::FileUtils::setAssetFolders({folder.path()});
    testing_support::LogCapture log;
    audio().playBackgroundMusic("found.wav", true);
    audio().playEffect("found.wav");
    // The same sound is asked for by bare name and through its path in the folder, and both must
    // be found.
    audio().playEffect(folder.file("found.wav"));
    EXPECT_FALSE(log.contains("audio:"));
    audio().playBackgroundMusic("lost.ogg", true);
    audio().playEffect("lost.wav");
    audio().playEffect("lost.wav");
    EXPECT_EQ(log.count("audio: cannot read lost.ogg"), 1u);
    EXPECT_EQ(log.count("audio: cannot read lost.wav"), 2u);
    engine::FileUtils::setAssetFolders(previousFolders);
}

TEST_F(AudioEngineTest, VolumesAreClampedAndCarryOverToANewBackend) {
    audio().setBackgroundMusicVolume(0.5f);
    audio().setEffectsVolume(1.5f);
    EXPECT_EQ(audio().backgroundMusicVolume(), 0.5f);
    EXPECT_EQ(audio().effectsVolume(), 1.0f);
    audio().setEffectsVolume(-2);
    EXPECT_EQ(audio().effectsVolume(), 0.0f);
    // The backend sees the clamped values: 1.5 arrives as 1.00 and -2 as 0.00.
    EXPECT_EQ(recorder_->calls(), (Calls{"musicVolume 0.50", "effectsVolume 1.00", "effectsVolume 0.00"}));
    // Not a number (a damaged setting) is silence, not a volume every later sum carries.
    audio().setBackgroundMusicVolume(std::nanf(""));
    // NaN compares false with everything, so range checks alone can let it through. This check
    // would fail if it did, as NaN does not equal 0 either.
    EXPECT_EQ(audio().backgroundMusicVolume(), 0.0f);
    audio().setBackgroundMusicVolume(0.5f);
    recorder_->clearCalls();

    audio().playBackgroundMusic("lobby.ogg", true);
    auto next = std::make_unique<engine::RecordingAudioBackend>();
    engine::RecordingAudioBackend* nextRecorder = next.get();
    audio().setBackend(std::move(next));
    // The old recorder belonged to the engine and was replaced, so the fixture's pointer must move
    // to the new one.
    recorder_ = nextRecorder;
    EXPECT_EQ(nextRecorder->calls(), (Calls{"musicVolume 0.50", "effectsVolume 0.00"}));
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());  // the old backend's music went with it
    EXPECT_STREQ(audio().backendName(), "recording");
}

TEST_F(AudioEngineTest, PausingFromAnotherThreadWhilePlaying) {
    audio().playBackgroundMusic("lobby.ogg", true);
    // Both threads use the same engine for 200 rounds. The order of their calls differs from run
    // to run, so the log is not compared.
    std::thread other([] {
        for (int i = 0; i < 200; ++i) {
            engine::AudioEngine::instance().pauseAllEffects();
            engine::AudioEngine::instance().pauseBackgroundMusic();
        }
    });
    for (int i = 0; i < 200; ++i) {
        audio().stopEffect(audio().playEffect("coin.wav"));
        audio().resumeBackgroundMusic();
    }
    // Only after the join is the state predictable. The music loops and is never stopped, so
    // whether the threads left it paused or playing, one pause and one resume give known answers.
    other.join();
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
}

}  // namespace
