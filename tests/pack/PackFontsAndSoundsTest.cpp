// The game's fonts and sounds from the app package: each bitmap font lays out the longest texts the
// game gives it with a glyph for every character, the TrueType faces draw, and every sound the game
// plays by name (the numbered ones built from their formats) decodes through SDL_mixer and sounds
// designed: shaped, full, unclipped, no bare tone, its loops seamless, its win chimes growing with
// the win.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Text/LMRTTFLabel.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/files/FileUtils.h"
#include "engine/text/BitmapFontLabel.h"
#include "engine/text/TrueTypeLabel.h"
#include "game/machines/GenericGlimmerhallMachine.h"
#include "tests/pack/GamePack.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LumoraDisplay.h"
#include "tests/support/WaveSamples.h"

namespace {

using testing_support::GamePack;

// Selects the game's package for one test, with no asset folder before it.
class PackageScope {
public:
    // Emptying the folder list first means a loose file on disk can't stand in for one that is
    // absent from the package, so a lookup that succeeds proves the package holds the asset.
    PackageScope() {
        engine::FileUtils::setAssetFolders({});
        engine::FileUtils::setPackagePath(GamePack::package());
    }
    // Only the package path is set again here; the folder list emptied by the constructor stays
    // empty for tests that run later in the same process.
    ~PackageScope() { engine::FileUtils::setPackagePath(""); }
};

// Counts the bytes that aren't whitespace, which is the number of glyph quads a label should
// build: "12500      TO \nUNLOCK" gives 5 + 2 + 6 = 13. It counts bytes rather than code points,
// so the texts passed in must be plain ASCII.
std::size_t visibleCharacters(const std::string& text) {
    std::size_t count = 0;
    // The unsigned type matters: std::isspace is undefined for negative values other than EOF,
    // which a plain char can hold.
    for (unsigned char c : text) {
        count += std::isspace(c) ? 0 : 1;
    }
    return count;
}

TEST(PackFonts, EveryBitmapFontLaysOutItsLongestTextsWithoutAMissingGlyph) {
    // Declared before the other scopes so that it is destroyed last, after everything that follows
    // it in the test body.
    testing_support::HeadlessGL gl;
    ASSERT_TRUE(gl.ok()) << gl.error();
    testing_support::DisplayScope display(true);
    PackageScope package;
    struct Case {
        const char* font;
        const char* text;
    };
    const Case cases[] = {
        {"AdobeClean-BoldSemiCn_12", "12500      TO \nUNLOCK"},
        {"AdobeClean-BoldSemiCn_12", "Expires in 1d:02:03:04"},
        {"AdobeClean-BoldSemiCn_12", "NEXT ZEPHYRION Syncing... Ready in 23:59:59 Line 40"},
        {"AdobeClean-BoldSemiCn_15",
         "The Spin and Lock Bonus is triggered by hitting 5 or more Bonus Symbols.  After triggering the "
         "bonus, all "
         "Bonus Symbols will lock into place and the remaining reels will respin.  Respins will continue as "
         "long as "
         "at least one of the Bonus Symbol is hit.  All line wins from the base game and all respins will be "
         "awarded along with the bonus award at the end of the game."},
        {"AdobeClean-BoldSemiCn_15", "Transformation is a 16 reel, 40 line game with the Spin & Lock Bonus."},
        {"AdobeClean-BoldSemiCn_15",
         "Select Fire Bird or \n Ice Bear to explore the \n Glimmerhall Universe!"},
        {"AdobeClean-BoldSemiCn_15", "Use 12             to Unlock Cool Down? You start with 25,000 Coins!"},
        {"AdobeClean-BoldSemiCn_25", "All pays are multiples of total bet"},
        {"AdobeClean-BoldSemiCn_25", "Having Fun? Give us -   250"},
        {"AdobeClean-BoldSemiCn_40", "1,234,567,890 Syncing..."},
        {"BatmanForeverAlternate_22", "CONNECTION LOST CONGRATULATIONS! LEVEL UP! WELCOME! 16"},
        {"Batman_Forever_60", "1234567890"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + ": " + c.text);
        // A fresh capture for each case ties a logged failure to the font and text named in the
        // trace.
        testing_support::LogCapture log;
        auto* label = new lumora::LMRBMFontLabel(c.font, 400, 1);
        // Fatal rather than EXPECT, because the next checks dereference this pointer.
        ASSERT_NE(label->getEngineLabel(), nullptr);
        EXPECT_EQ(label->getEngineLabel()->fntFile(), std::string(c.font) + "-hd.fnt");
        label->SetText(c.text);
        // A character without a glyph would leave the label a quad short. Spaces and line breaks
        // add no quad on either side of the comparison, so wrapping long texts doesn't disturb the
        // count.
        EXPECT_EQ(label->getEngineLabel()->quadCount(), visibleCharacters(c.text));
        EXPECT_FALSE(log.contains("cannot")) << c.font;
        label->release();
    }
}

TEST(PackFonts, TheTrueTypeFacesDrawText) {
    testing_support::HeadlessGL gl(480, 320);
    ASSERT_TRUE(gl.ok()) << gl.error();
    testing_support::DisplayScope display(true);
    PackageScope package;
    for (const char* face : {"AdobeClean-BoldSemiCn", "BatmanForeverAlternate", "arial"}) {
        SCOPED_TRACE(face);
        auto* label = new lumora::LMRTTFLabel(face, 14, 1);
        EXPECT_EQ(label->getEngineLabel()->fontName(), std::string(face) + ".ttf");
        label->SetDimensions({100, 30});
        label->SetCenter(engine::Point{120, 80});
        label->setText("MMM");
        // The order matters: drawing has to be opened before Draw(), and the pixels read back
        // before litBox() can report on them. A box that isn't empty shows that something was
        // drawn, not that the letter shapes are right.
        gl.beginDirectDrawing();
        label->Draw();
        gl.readBack();
        EXPECT_FALSE(gl.litBox().empty());
        label->release();
    }
}

// Every sound file name the game plays: the fixed effects, the numbered ones and the music.
std::vector<std::string> soundNames() {
    std::vector<std::string> names = {"1a_big_mix.wav",
                                      "1a_mix_a.wav",
                                      "1a_mix_b.wav",
                                      "1a_mix_c.wav",
                                      "2a_big_mix.wav",
                                      "2a_mix_a.wav",
                                      "2a_mix_b.wav",
                                      "2a_mix_c.wav",
                                      "achievement.wav",
                                      "anticipation.wav",
                                      "award_coin_transfer.wav",
                                      "bear_roar.wav",
                                      "bear_symbol_hit.wav",
                                      "bird_burn_n_randomwild_bird_fly.wav",
                                      "bird_symbol_hit_n_randomwild_bird_crash.wav",
                                      "bonus_button.wav",
                                      "bonuswin.wav",
                                      "button_click.wav",
                                      "buy_button.wav",
                                      "emerald_pick_and_brake_sound.wav",
                                      "facebook_button.wav",
                                      "fire_bonus_end.wav",
                                      "fire_bonus_intro.wav",
                                      "fire_select.wav",
                                      "fire_wild_grow.wav",
                                      "gift_button.wav",
                                      "home_button.wav",
                                      "ice_bonus_end.wav",
                                      "ice_bonus_intro.wav",
                                      "ice_select.wav",
                                      "ice_wild_grow.wav",
                                      "instant_money.wav",
                                      "levelup_popup.wav",
                                      "payline.wav",
                                      "planet_7_celebration.wav",
                                      "planet_7_entrance.wav",
                                      "planet_7_fireball_throw.wav",
                                      "planet_7_reel_spin_stop.wav",
                                      "planet_7_wind_up.wav",
                                      "popup.wav",
                                      "reel_stop_click.wav",
                                      "scratch_card_win_celebration.wav",
                                      "scratcher_departure_sound.wav",
                                      "settings_button.wav",
                                      "wild_fire_loop_n_ice_to_fire_loop.wav",
                                      "win_awarded.wav"};
    // Guards the hand-written list against a lost or extra entry. It is an EXPECT because gtest's
    // fatal assertions can't be used in a function that returns a value.
    EXPECT_EQ(names.size(), 46u);
    struct Numbered {
        const char* format;
        int last;
    };
    // Stage selection by machine type + 1; planet hits; one bonus-symbol hit per count of symbols
    // landed, up to the 20 cells of the grid.
    for (const Numbered& numbered :
         {Numbered{"stage_selection_%d.wav", 7}, Numbered{"planet_7_hit_%d.wav", 5},
          Numbered{"fire_bonus_symbol_hit_%d.wav", 20}, Numbered{"ice_bonus_symbol_hit_%d.wav", 20}}) {
        // Numbering starts at 1 and includes the last value, so the four formats add 7 + 5 + 20 +
        // 20 = 52 names to the 46 fixed ones, 98 in all.
        for (int i = 1; i <= numbered.last; ++i) {
            // Ample room: the longest name built here, "fire_bonus_symbol_hit_20.wav", has 28
            // characters, and snprintf would cut a longer one rather than overrun the buffer.
            char name[64];
            std::snprintf(name, sizeof name, numbered.format, i);
            names.push_back(name);
        }
    }
    return names;
}

// Kept apart from soundNames() because these go through the background music calls instead of
// playEffect(), and because each of them is expected to loop.
const char* const kMusic[] = {"machine_selection_bg.mp3", "cooldown_bg.mp3",    "casino_ambience.mp3",
                              "fire_bonus_loop.mp3",      "ice_bonus_loop.mp3", "planet_7_music_loop.mp3"};

TEST(PackSounds, EverySoundResolvesInThePackageAndDecodes) {
    // Must come before the backend opens, since SDL reads the variable when it starts audio. The
    // dummy driver needs no sound card; the final 0 keeps a driver already chosen in the
    // environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    PackageScope package;
    std::string error;
    std::unique_ptr<engine::SdlMixerBackend> backend = engine::SdlMixerBackend::open(&error);
    ASSERT_NE(backend, nullptr) << error;
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.setBackend(std::move(backend));
    testing_support::LogCapture log;
    const std::vector<std::string> effects = soundNames();
    // 98 effects and 6 music tracks.
    EXPECT_EQ(effects.size() + std::size(kMusic), 104u);
    for (const std::string& name : effects) {
        // Checked separately from playing, so a failure tells a name that isn't found from a file
        // that is found but can't be played.
        EXPECT_TRUE(engine::FileUtils::assetExists(name)) << name;
        EXPECT_GT(audio.playEffect(name), 0) << name;
        // Stops each effect before the next starts, so that 98 sounds don't compete for the
        // mixer's limited number of channels.
        audio.stopAllEffects();
    }
    for (const char* name : kMusic) {
        EXPECT_TRUE(engine::FileUtils::assetExists(name)) << name;
        audio.playBackgroundMusic(name, true);
        EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << name;
        audio.stopBackgroundMusic();
    }
    // gtest evaluates the streamed message only when the check fails, and then at least one line
    // has been captured, so front() is never called on an empty log.
    EXPECT_FALSE(log.contains("cannot")) << log.lines().front().text;
    // The engine is a shared instance that outlives this test and was handed the backend above, so
    // it is shut down explicitly.
    audio.end();
}

TEST(PackSounds, EverySoundIsShapedFullUnclippedAndNoBareTone) {
    using testing_support::WaveSamples;
    const GamePack pack;
    // Manifest entries keyed by file name. Looking up an absent key in a const Json::Value yields
    // null, which reads as false and 0, so a sound without a record fails the voices check below.
    const Json::Value& records = pack.manifest().root()["sounds"];
    std::vector<std::string> names = soundNames();
    names.insert(names.end(), std::begin(kMusic), std::end(kMusic));
    // The music, and the one effect the game plays looped (under a growing fire wild).
    std::set<std::string> loops(std::begin(kMusic), std::end(kMusic));
    loops.insert("wild_fire_loop_n_ice_to_fire_loop.wav");
    // Samples per second. With one channel, window lengths follow directly from it: kRate / 20 is
    // 1102 samples, about 50 ms, and kRate / 100 is 220 samples, about 10 ms.
    constexpr int kRate = 22050;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Read from the pack's folder rather than through the package. The names ending in .mp3 go
        // through the same reader and must meet the same format checks.
        const WaveSamples wave = WaveSamples::read(GamePack::folder() + "/" + name);
        ASSERT_TRUE(wave.ok);
        EXPECT_EQ(wave.channels, 1);
        EXPECT_EQ(wave.rate, kRate);
        EXPECT_EQ(wave.bits, 16);
        const bool loop = loops.count(name) != 0;
        EXPECT_EQ(records[name]["loop"].asBool(), loop);
        EXPECT_GE(records[name]["voices"].asInt(), 2) << "a designed sound, not the stand-in tone";

        const int peak = wave.peak();
        // Multiplying before dividing keeps the integer arithmetic from collapsing to zero. The
        // accepted peaks run from 9831 to 31455.
        EXPECT_GT(peak, 32767 * 3 / 10) << "faint or silent";
        EXPECT_LT(peak, 32767 * 96 / 100) << "clipped";
        std::size_t loudestAt = 0;
        // Also records where the loudest stretch lies, so the tone check examines the sound at its
        // strongest rather than in a quiet attack or tail.
        const double loudest = wave.loudestWindow(kRate / 20, &loudestAt);
        EXPECT_LT(wave.strongestPartialShare(loudestAt), 0.8) << "a bare tone";
        const std::size_t size = wave.samples.size();
        if (loop) {
            // No step at the seam, and no fade either side of it: the end runs on into the start.
            EXPECT_LE(wave.seamStepShare(), 0.5);
            // The loudest half second is the yardstick: the first and last half seconds must each
            // exceed 30% of its level. The size is unsigned, so a loop has to hold at least 11025
            // samples for the subtraction below to make sense.
            const double half = wave.loudestWindow(kRate / 2);
            EXPECT_GT(wave.rms(0, kRate / 2), 0.3 * half);
            EXPECT_GT(wave.rms(size - kRate / 2, kRate / 2), 0.3 * half);
        } else {
            // It starts from silence and dies away to it.
            EXPECT_LT(std::abs(wave.samples.front()), 300);
            // The limit is relative to the loudest 50 ms, so quiet and loud effects are held to
            // the same fade. The 300 allowed for the first sample is under 1% of full scale.
            EXPECT_LT(wave.rms(size - kRate / 100, kRate / 100), 0.1 * loudest);
        }
    }
}

TEST(PackSounds, TheChimeOfABiggerWinIsLongerAndHeardLonger) {
    using testing_support::WaveSamples;
    // The machine picks the celebration by the win's multiple of the total bet.
    const std::int64_t bet = 100;
    std::string previous;
    // Starting from zero lets the first chime pass as long as it has samples and something
    // audible.
    std::size_t previousLength = 0;
    int previousHeard = 0;
    for (int multiple = 1; multiple <= 30; ++multiple) {
        const char* sound = oxb::GenericGlimmerhallMachine::CelebrationFor(bet * multiple, bet).sound;
        // Compares the text, not the pointers, so the checks run only where the sound changes. A
        // chime that came back after a different one would fail, because both measures must
        // strictly grow.
        if (*sound == '\0' || sound == previous) {
            continue;
        }
        SCOPED_TRACE(std::to_string(multiple) + " x bet: " + sound + " after " + previous);
        const WaveSamples wave = WaveSamples::read(GamePack::folder() + "/" + sound);
        ASSERT_TRUE(wave.ok);
        // Counts audible windows of 1102 samples as well as the file length, since trailing
        // silence alone could make a file longer.
        const int heard = wave.audibleWindows(22050 / 20);
        EXPECT_GT(wave.samples.size(), previousLength);
        EXPECT_GT(heard, previousHeard);
        previous = sound;
        previousLength = wave.samples.size();
        previousHeard = heard;
    }
    // Confirms that the climb ends on the expected top chime by 30 times the bet, and fails if the
    // loop skipped every multiple and compared nothing.
    EXPECT_EQ(previous, "2a_big_mix.wav");
}

}  // namespace
