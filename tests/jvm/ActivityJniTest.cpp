// The activity's key callbacks, called by a Java thread while the GL thread pumps frames.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "tests/jvm/JvmTest.h"
#include "tests/support/ScreenTestSupport.h"

namespace {

using engine::JavaPart;
using testing_support::RecordingScreen;

constexpr const char kActivity[] = "com/lumora/lmrjavalib/LMRActivity";

class ActivityJni : public testing_support::JvmTest {
protected:
    // Declared before the scope and therefore destroyed after it, so the screens' journal still
    // exists while the scope winds up.
    std::vector<std::string> journal;
    testing_support::ScreenStackScope scope;
};

TEST_F(ActivityJni, KeysFromTheActivitysThreadReachTheTopScreenAtTheNextFrames) {
    auto backend = std::make_unique<engine::RecordingAudioBackend>();
    // Ownership moves to the audio engine, so this plain pointer is kept for reading the calls. It
    // is valid only until the backend is replaced at the end of the test.
    engine::RecordingAudioBackend* audio = backend.get();
    engine::AudioEngine::instance().setBackend(std::move(backend));
    // Music and a looping effect must both be playing, or the home key would have nothing to
    // pause.
    engine::AudioEngine::instance().playBackgroundMusic("theme.ogg", true);
    engine::AudioEngine::instance().playEffect("spin.wav", true);
    lumora::LMRScreenManager* stack = RecordingScreen::stack();
    stack->AddScreen(new RecordingScreen("lobby", journal));
    stack->AddScreen(new RecordingScreen("popup", journal));
    // Drops the lines written while the screens were added.
    journal.clear();

    JavaPart::callStaticVoid(kActivity, "pressBackThenHome", "()V");
    // The time limit keeps a Java thread that never finishes from hanging the run; the assertion
    // after the loop then reports it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int frames = 0;
    while (!JavaPart::callStaticBoolean(kActivity, "keysPressed", "()Z") &&
           std::chrono::steady_clock::now() < deadline) {
        testing_support::screenFrame();
        ++frames;
    }
    ASSERT_TRUE(JavaPart::callStaticBoolean(kActivity, "keysPressed", "()Z"));
    // The home key stopped the sound at once, on the Java thread.
    EXPECT_FALSE(engine::AudioEngine::instance().isBackgroundMusicPlaying());
    const std::vector<std::string>& calls = audio->calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "pauseMusic"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "pauseAllEffects"), calls.end());
    EXPECT_TRUE(JavaPart::callStaticBoolean(kActivity, "backAnswer", "()Z"));

    // The keys reach the top screen on the GL thread by the next frame, once each.
    testing_support::screenFrame();
    std::vector<std::string> keys;
    // Other journal lines are passed over. The list must hold back before home, once each and for
    // the popup only: the lobby beneath it receives neither key.
    for (const std::string& line : journal) {
        if (line.find(" back") != std::string::npos || line.find(" home") != std::string::npos) {
            keys.push_back(line);
        }
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"popup back", "popup home"})) << frames << " frames pumped";
    // The engine outlives the test, so the recording backend is taken out of it here.
    engine::AudioEngine::instance().setBackend(nullptr);
}

}  // namespace
