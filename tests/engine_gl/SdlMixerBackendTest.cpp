// SDL2_mixer through SDL's dummy audio driver, which needs no sound card. It sits in this suite
// because SDL's audio drivers, like the GL driver, keep allocations to the end of the process.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/files/FileUtils.h"
#include "tests/support/AssetgenRun.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDocuments.h"

namespace {

// A mono 16-bit WAV of `samples` samples of a square wave.
std::string wav(std::uint32_t samples) {
    std::string out;
    // WAV numbers are little-endian, so the lowest byte goes out first whatever the host's order:
    // 22050, or 0x5622, becomes 22 56 00 00.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data header, then two bytes a sample. For 22050 samples that is 36 + 44100 = 44136.
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(22050 * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // The level flips after 50 samples, so a period is 100 samples, or 220.5 Hz at this rate.
        // The cast wraps -8000 to 57536, which has the same two bytes as the signed sample.
        u16((i / 50) % 2 ? 8000 : static_cast<std::uint16_t>(-8000));
    }
    return out;
}

TEST(SdlMixerBackend, PlaysEffectsAndMusicOnTheDummyDevice) {
    // Must come before the backend opens the device. The last argument, 0, keeps a driver that the
    // environment already names.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing_support::TempDocuments folder;
    folder.write("beep.wav", wav(22050));
    // The file can be read and starts with the right four letters, so it fails only at decoding.
    folder.write("broken.wav", "RIFF but not really");
    engine::FileUtils::setAssetFolders({folder.path()});

    std::string error;
    std::unique_ptr<engine::SdlMixerBackend> backend = engine::SdlMixerBackend::open(&error);
    ASSERT_NE(backend, nullptr) << error;
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.setBackend(std::move(backend));
    EXPECT_STREQ(audio.backendName(), "sdl2_mixer");

    const int first = audio.playEffect("beep.wav", true);
    const int second = audio.playEffect("beep.wav");
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    audio.stopEffect(first);
    audio.stopEffect(first);  // already stopped
    // -1 is what a failed playEffect returns, so stopping it must do nothing.
    audio.stopEffect(-1);
    {
        // Both failures return the same -1; only the log tells an unreadable file from an
        // undecodable one.
        testing_support::LogCapture log;
        EXPECT_EQ(audio.playEffect("missing.wav"), -1);
        EXPECT_EQ(audio.playEffect("broken.wav"), -1);
        EXPECT_TRUE(log.contains("cannot read missing.wav"));
        EXPECT_TRUE(log.contains("cannot decode broken.wav"));
    }
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopAllEffects();

    audio.playBackgroundMusic("beep.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    // After a stop there is nothing to resume, unlike after the pause above.
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("missing.ogg", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    // The engine is a single shared instance, so the test ends it to bring back the "recording"
    // backend and clears the asset folders for the tests that follow.
    audio.end();
    EXPECT_STREQ(audio.backendName(), "recording");
    engine::FileUtils::setAssetFolders({});
}

// assetgen's sounds decode: a WAVE effect, and music whose name ends ".mp3" over the same WAVE body
// (SDL_mixer tells the format from the content).
TEST(SdlMixerBackend, DecodesGeneratedEffectsAndMp3NamedMusic) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing_support::TempDocuments folder;
    const auto made = testing_support::runAssetgen(
        {"sound", testing_support::assetgenFixture("Sounds.json"), "--out", folder.path()});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    engine::FileUtils::setAssetFolders({folder.path()});
    std::string error;
    std::unique_ptr<engine::SdlMixerBackend> backend = engine::SdlMixerBackend::open(&error);
    ASSERT_NE(backend, nullptr) << error;
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.setBackend(std::move(backend));
    testing_support::LogCapture log;
    EXPECT_GT(audio.playEffect("button_click.wav"), 0);
    audio.playBackgroundMusic("lobby_theme.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // Both failure messages checked in the test above begin with "cannot", so this covers reading
    // and decoding alike.
    EXPECT_FALSE(log.contains("cannot"));
    audio.end();
    engine::FileUtils::setAssetFolders({});
}

}  // namespace
