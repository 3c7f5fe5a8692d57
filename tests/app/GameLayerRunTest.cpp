// End to end, headless: the host runs the game layer with the laid-out test screen, a scripted touch
// on its button replaces it through the fading transition, and the screenshots before, during and
// after the fade show it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LMREngine/Screens/LMRGameLayer.h"
#include "LMREngine/Screens/LMRGameScene.h"
#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "app/host/GameHost.h"
#include "app/host/HostOptions.h"
#include "app/host/HostTestScreen.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/Director.h"
#include "engine/textures/Image.h"
#include "tests/support/PackManifest.h"
#include "tests/support/TempDocuments.h"

namespace {

struct Rgb {
    int r, g, b;
};

class Shot {
public:
    Shot(const testing_support::TempDocuments& documents, int frame) {
        char name[64];
        std::snprintf(name, sizeof name, "shots/frame_%06d.png", frame);
        const std::string bytes = documents.read(name);
        ok_ = image_.decodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    bool ok() const { return ok_; }
    // x from the left, y from the top, as the picture is stored.
    Rgb at(int x, int y) const {
        const std::uint8_t* p = &image_.pixels()[static_cast<std::size_t>((y * image_.width() + x) * 4)];
        return {p[0], p[1], p[2]};
    }

private:
    engine::Image image_;
    bool ok_ = false;
};

testing::AssertionResult near(const Rgb& actual, Rgb expected, int tolerance = 4) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") instead of (" << expected.r
           << ", " << expected.g << ", " << expected.b << ")";
}

Rgb scaled(Rgb colour, float factor) {
    return {static_cast<int>(colour.r * factor), static_cast<int>(colour.g * factor),
            static_cast<int>(colour.b * factor)};
}

// Where a laid-out object of the test screen shows only its own colour, and that colour, from the
// generator's manifest and the layout it wrote.
struct Spot {
    int x = 0;
    int y = 0;
    Rgb colour{};
};

Spot spotOf(const testing_support::PackManifest& manifest, const std::string& object,
            const std::string& frame) {
    Spot spot;
    const testing_support::ManifestFrame art = manifest.frame("HostTestScreen_00/" + frame);
    EXPECT_TRUE(art.found) << frame;
    for (const Json::Value& entry : manifest.root()["layouts"]["HostTestScreen"]["objects"]) {
        if (entry["name"].asString() == object) {
            testing_support::PackManifest::probeOnScreen(art, entry["x"].asInt(), entry["y"].asInt(),
                                                         entry["w"].asInt(), entry["h"].asInt(), 320, spot.x,
                                                         spot.y);
        }
    }
    spot.colour = {art.r, art.g, art.b};
    return spot;
}

// The background's own colour, from its sheet, at a window pixel of the 480 x 320 screen.
Rgb backgroundAt(const testing_support::PackManifest& manifest, int x, int y) {
    const testing_support::ManifestFrame art = manifest.frame("HostTestScreen_00/Background");
    for (const Json::Value& entry : manifest.root()["layouts"]["HostTestScreen"]["objects"]) {
        if (entry["name"].asString() == "Background") {
            const auto c = manifest.colourOnScreen(art, entry["x"].asInt(), entry["y"].asInt(),
                                                   entry["w"].asInt(), entry["h"].asInt(), 320, x, y);
            return {c[0], c[1], c[2]};
        }
    }
    ADD_FAILURE() << "no Background in the layout";
    return {};
}

// 70 frames of the test screen at 480 x 320, a screenshot every 5: a tap on its button at frame 10,
// another at 62 (design points are pixels: the button's centre (240, 120) is (240, 200) from the
// top; the coin starts at (60, 60), that is (60, 260) from the top). The host's error output, empty
// when the run went well.
std::string runTheFade(const testing_support::TempDocuments& documents, const std::string& drawEvery = "1") {
    documents.write("script.txt",
                    "10 down 0 240 200\n"
                    "11 up 0 240 200\n"
                    "62 down 0 400 70\n"
                    "63 up 0 400 70\n");
    host::GameHost gameHost(host::HostOptions::parse(
        {"--headless", "--size", "480x320", "--frames", "70", "--screenshot-every", "5", "--screenshots",
         documents.file("shots"), "--script", documents.file("script.txt"), "--documents", documents.path(),
         "--draw-every", drawEvery}));
    std::ostringstream out;
    std::ostringstream err;
    return gameHost.run(out, err) == 0 ? std::string() : "failed: " + err.str();
}

TEST(GameLayerRun, ATouchOnTheButtonReplacesTheScreenThroughTheFade) {
    const testing_support::PackManifest manifest(host::HostTestScreen::assetFolder());
    ASSERT_TRUE(manifest.ok());
    const Spot background = spotOf(manifest, "Background", "Background");
    const Spot button = spotOf(manifest, "Button", "Button");
    const Spot coin = spotOf(manifest, "Coin", "Coin/00");

    testing_support::TempDocuments documents;
    ASSERT_EQ(runTheFade(documents), "");

    // The next variant tints its background (1, 0.5, 0.35); a touch tints the button (0.3, 1, 0.3).
    const Rgb nextBackground = {background.colour.r, background.colour.g / 2, background.colour.b * 35 / 100};
    const Rgb touchedButton = {button.colour.r * 3 / 10, button.colour.g, button.colour.b * 3 / 10};

    Shot before(documents, 5);
    ASSERT_TRUE(before.ok());
    EXPECT_TRUE(near(before.at(background.x, background.y), background.colour));
    EXPECT_TRUE(near(before.at(button.x, button.y), button.colour));
    EXPECT_TRUE(near(before.at(coin.x, coin.y), coin.colour));

    // The touch tints the button at once; the cover has begun (alpha 0.04).
    Shot touched(documents, 10);
    EXPECT_TRUE(near(touched.at(button.x, button.y), scaled(touchedButton, 0.96f)));
    EXPECT_TRUE(near(touched.at(background.x, background.y), scaled(background.colour, 0.96f)));

    // Frame 35: the old screen is gone under a black cover; the new one comes at 36.
    Shot covered(documents, 35);
    for (const auto& [x, y] :
         {std::pair{background.x, background.y}, {button.x, button.y}, {coin.x, coin.y}, {479, 0}}) {
        EXPECT_TRUE(near(covered.at(x, y), {0, 0, 0})) << x << "," << y;
    }
    // Frame 45: the new screen through a cover of alpha 0.6.
    Shot fading(documents, 45);
    EXPECT_TRUE(near(fading.at(background.x, background.y), scaled(nextBackground, 0.4f)));
    EXPECT_TRUE(near(fading.at(button.x, button.y), scaled(button.colour, 0.4f)));

    // After the fade (ended at 61) the new screen is clear and takes touches: the coin left its
    // place, which shows the background's own pixels there again, tinted.
    Shot after(documents, 70);
    EXPECT_TRUE(near(after.at(background.x, background.y), nextBackground));
    EXPECT_TRUE(near(after.at(button.x, button.y), button.colour));
    const Rgb underCoin = backgroundAt(manifest, coin.x, coin.y);
    EXPECT_TRUE(near(after.at(coin.x, coin.y), {underCoin.r, underCoin.g / 2, underCoin.b * 35 / 100}));
    Shot revealed(documents, 60);
    EXPECT_TRUE(near(revealed.at(coin.x, coin.y), coin.colour));
}

// Drawn only for its screenshots, the same run shows byte for byte what it shows drawn every frame:
// the frames between step the screen, its touches and the fade as drawn ones do.
TEST(GameLayerRun, FramesDrawnOnlyForTheScreenshotsShowWhatEveryFrameShows) {
    testing_support::TempDocuments everyFrame;
    testing_support::TempDocuments shotsOnly;
    ASSERT_EQ(runTheFade(everyFrame), "");
    ASSERT_EQ(runTheFade(shotsOnly, "1000"), "");
    for (int frame = 5; frame <= 70; frame += 5) {
        char name[64];
        std::snprintf(name, sizeof name, "shots/frame_%06d.png", frame);
        const std::string drawn = everyFrame.read(name);
        EXPECT_FALSE(drawn.empty()) << name;
        EXPECT_TRUE(drawn == shotsOnly.read(name)) << name << " differs";
    }
}

// Where the host's keys went: the screen's hooks with their frame and thread, and the threads that
// paused the music.
struct KeyJournal {
    struct Entry {
        std::uint64_t frame;
        std::string what;
        std::thread::id thread;
    };
    std::mutex lock;
    std::vector<Entry> entries;
    void note(const std::string& what) {
        std::lock_guard<std::mutex> guard(lock);
        entries.push_back({engine::Director::instance().frameCount(), what, std::this_thread::get_id()});
    }
};

class KeyScreen : public lumora::LMRGameScreen {
public:
    explicit KeyScreen(KeyJournal& journal) : journal_(journal) {}
    void LoadContent() override {
        lumora::LMRGameScreen::LoadContent();
        PlayBackgroundMusic("theme.ogg", true);
    }
    void HandleBackButton() override { journal_.note("back"); }
    void HandleHomeButton() override {
        journal_.note("home");
        lumora::LMRGameScreen::HandleHomeButton();
    }

private:
    KeyJournal& journal_;
};

class KeyLauncher : public engine::Object {
public:
    explicit KeyLauncher(KeyJournal& journal) : journal_(journal) {}
    void launch() { lumora::EngineUtils::GetInstance()->screenManager->AddScreen(new KeyScreen(journal_)); }

private:
    KeyJournal& journal_;
};

class PauseWatchingBackend : public engine::RecordingAudioBackend {
public:
    explicit PauseWatchingBackend(KeyJournal& journal) : journal_(journal) {}
    void pauseMusic() override {
        journal_.note("pauseMusic");
        RecordingAudioBackend::pauseMusic();
    }

private:
    KeyJournal& journal_;
};

TEST(GameLayerRun, TheKeysComeThroughTheJavaPartsThreadAndReachTheScreenAtTheNextFrame) {
    testing_support::TempDocuments documents;
    documents.write("script.txt", "3 back\n6 background\n8 foreground\n10 quit\n");
    KeyJournal journal;
    engine::AudioEngine::instance().setBackend(std::make_unique<PauseWatchingBackend>(journal));
    auto* launcher = new KeyLauncher(journal);
    host::GameHost gameHost(
        host::HostOptions::parse({"--headless", "--size", "480x320", "--script", documents.file("script.txt"),
                                  "--documents", documents.path()}));
    gameHost.setSceneFactory([launcher] {
        lumora::EngineUtils::GetInstance()->SetLaunchFunc(launcher, &KeyLauncher::launch);
        auto* layer = new lumora::LMRGameLayer();
        auto* scene = new lumora::LMRGameScene(layer);
        EXPECT_TRUE(scene->init());
        layer->release();
        return engine::autoreleased(scene);
    });
    const std::uint64_t start = engine::Director::instance().frameCount();
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(gameHost.run(out, err), 0) << err.str();
    engine::AudioEngine::instance().setBackend(nullptr);
    launcher->release();

    const std::thread::id glThread = std::this_thread::get_id();
    std::vector<KeyJournal::Entry> backs;
    std::vector<KeyJournal::Entry> pauses;
    for (const KeyJournal::Entry& entry : journal.entries) {
        if (entry.what == "back") {
            backs.push_back(entry);
        } else if (entry.what == "pauseMusic") {
            pauses.push_back(entry);
        }
    }
    // The back key handed over before frame 3 reaches the screen once, in frame 3, on the GL thread.
    ASSERT_EQ(backs.size(), 1u);
    EXPECT_EQ(backs[0].frame - start + 1, 3u);
    EXPECT_EQ(backs[0].thread, glThread);
    // The home key paused the music at once, from the Java part's thread, before the app went to the
    // background (which pauses it again on the GL thread).
    ASSERT_FALSE(pauses.empty());
    EXPECT_NE(pauses[0].thread, glThread);
    EXPECT_EQ(pauses[0].frame - start + 1, 6u);
}

}  // namespace
