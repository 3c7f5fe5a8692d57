// Half-size copies of HD art for displays that are not HD (automatic non-retina support).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LumoraDisplay.h"

namespace {

using lumora::LMRTextureCache;
using testing_support::HeadlessGL;

// Counts the notifications it receives. It is created with new and must be taken off the
// notification centre before its release.
class ResetListener : public engine::Object {
public:
    void onReset(engine::Object*) { ++resets; }
    int resets = 0;
};

class NonRetinaCopy : public testing_support::DesktopFilesTest {
protected:
    // The user defaults are dropped before and after each test, so a picture time noted by one
    // test does not decide whether another makes its copy.
    void SetUp() override {
        DesktopFilesTest::SetUp();
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
    }
    void TearDown() override {
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        DesktopFilesTest::TearDown();
    }
};

// One "-hd" is taken off the end, so "b-hd-hd" keeps its first, and the folder is put in front of
// any path the name has. A name without "-hd" comes back unchanged, without the folder.
TEST(LMRTextureCacheNames, NonRetinaFileNames) {
    EXPECT_EQ(LMRTextureCache::GetNonRetinaFileName("lobby_01-hd.png"), "NonRetinaImages/lobby_01.png");
    EXPECT_EQ(LMRTextureCache::GetNonRetinaFileName("a/b-hd-hd.png"), "NonRetinaImages/a/b-hd.png");
    EXPECT_EQ(LMRTextureCache::GetNonRetinaFileName("lobby_01"), "lobby_01");
}

TEST_F(NonRetinaCopy, IsMadeOnceAndRemadeWhenTheHdPictureChanges) {
    HeadlessGL gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    // False selects a display that is not HD; together with the switch on the next line it makes
    // the load below use a half-size copy.
    testing_support::DisplayScope scope(false);
    lumora::EngineUtils::GetInstance()->setAutoNonRetinaTextureSupport(true);
    auto* listener = new ResetListener();
    lumora::LMRNotificationCenter* centre = lumora::LMRNotificationCenter::sharedNotificationCenter();
    // Registered before the first load, so the reset that follows the copy is counted.
    centre->addObserver(listener, &ResetListener::onReset, "ResetShader");
    testing_support::LogCapture log;

    lumora::LMRTexture2D* texture = LMRTextureCache::LoadTexture("tiles", false, "png");
    ASSERT_NE(texture->texture, nullptr);
    EXPECT_EQ(texture->texture->pixelsWide(), 2u);  // half of the 4 x 2 HD picture
    EXPECT_EQ(texture->texture->pixelsHigh(), 1u);
    EXPECT_TRUE(log.contains("Non retina File don't exist in documents. Creating..."));
    ASSERT_TRUE(documents_.exists("NonRetinaImages/tiles.png"));
    // The entry is keyed by the HD file's name and records that picture's time. It is kept here to
    // compare with the entry written when the copy is remade.
    const std::string stored = lumora::LMRUserDefaults::standardUserDefaults()->getString("tiles-hd.png");
    EXPECT_NE(stored, "");
    EXPECT_NE(stored, "0");

    // The file on disk is decoded separately from the texture, so the check covers what a later
    // run would load.
    std::ifstream file(documents_.file("NonRetinaImages/tiles.png"), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    engine::Image copy;
    ASSERT_TRUE(copy.decodePng(bytes.data(), bytes.size()));
    ASSERT_EQ(copy.width(), 2);
    // Four bytes a pixel: index 0 is the red of the first pixel and index 5, which is 4 + 1, the
    // green of the second.
    EXPECT_EQ(copy.pixels()[0], 255);  // red, then green
    EXPECT_EQ(copy.pixels()[5], 255);

    // Two frames later every texture's shader is reset.
    testing_support::ErrorReports::frame();
    // The reset must not come after one frame already; the count changes on the second.
    EXPECT_EQ(listener->resets, 0);
    testing_support::ErrorReports::frame();
    EXPECT_EQ(listener->resets, 1);

    // Cleaned up and loaded again: the copy is kept while the HD picture's time is unchanged.
    LMRTextureCache::UnloadTexture("tiles");
    // Unloading gives back the reference and the clean-up drops the unused texture. Both are
    // needed for the next load to go back to the files and not be answered from the cache.
    LMRTextureCache::CleanUpTextures();
    // The first load logged its own creation messages, which would spoil the check that nothing is
    // generated now.
    log.clear();
    EXPECT_NE(LMRTextureCache::LoadTexture("tiles", false, "png")->texture, nullptr);
    EXPECT_TRUE(log.contains("Non retina File exists in documents"));
    EXPECT_FALSE(log.contains("Generated and saved non retina file"));

    LMRTextureCache::UnloadTexture("tiles");
    LMRTextureCache::CleanUpTextures();
    // The value comes first and the key second. The "1" differs from the recorded time, so the
    // copy counts as outdated and is made again, which also restores the entry.
    lumora::LMRUserDefaults::standardUserDefaults()->setString("1", "tiles-hd.png");
    log.clear();
    EXPECT_NE(LMRTextureCache::LoadTexture("tiles", false, "png")->texture, nullptr);
    EXPECT_TRUE(log.contains("Generated and saved non retina file in "));
    EXPECT_EQ(lumora::LMRUserDefaults::standardUserDefaults()->getString("tiles-hd.png"), stored);

    // Translucent art keeps its colour in the copy.
    EXPECT_NE(LMRTextureCache::LoadTexture("fade", false, "png")->texture, nullptr);
    std::ifstream fadeFile(documents_.file("NonRetinaImages/fade.png"), std::ios::binary);
    const std::vector<std::uint8_t> fadeBytes((std::istreambuf_iterator<char>(fadeFile)),
                                              std::istreambuf_iterator<char>());
    engine::Image fade;
    ASSERT_TRUE(fade.decodePng(fadeBytes.data(), fadeBytes.size()));
    ASSERT_EQ(fade.width(), 1);
    // Red stays at 255 beside an alpha of 128, so the file holds straight colour. Had the colour
    // been multiplied by alpha, red would be about 128.
    EXPECT_NEAR(fade.pixels()[0], 255, 2);
    EXPECT_NEAR(fade.pixels()[3], 128, 2);

    // The no-copy flag loads the named picture itself.
    LMRTextureCache::UnloadTexture("tiles");
    LMRTextureCache::CleanUpTextures();
    EXPECT_EQ(LMRTextureCache::LoadTexture("tiles", true, "png")->texture, nullptr);  // no tiles.png

    // The copies made since the first reset may have resets of their own pending; two frames let
    // them arrive while the listener still exists.
    testing_support::ErrorReports::frame();
    testing_support::ErrorReports::frame();
    centre->removeObserver(listener, "ResetShader");
    listener->release();
}

}  // namespace
