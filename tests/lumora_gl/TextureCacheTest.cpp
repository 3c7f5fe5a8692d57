// The framework's texture cache over real GL textures: counts, shared keys, clean-up, failures and
// their reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/Textures/LMRCCTexture2D.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LumoraDisplay.h"

namespace {

using lumora::LMRTexture2D;
using lumora::LMRTextureCache;
using testing_support::HeadlessGL;

// A key is made by dropping the folders up to the last slash or backslash, then the last
// extension, then each trailing -hd. So "machines/m1/reel_01-hd.png" becomes "reel_01-hd" and then
// "reel_01", while "a.b.png" loses only ".png" and the dot in the folder of "x.y/z" is not taken
// for an extension.
TEST(LMRTextureCache, KeysDropFoldersExtensionsAndHdSuffixes) {
    const struct {
        const char* name;
        const char* key;
    } cases[] = {{"machines/m1/reel_01-hd.png", "reel_01"},
                 {"reel_01", "reel_01"},
                 {"other\\reel_01", "reel_01"},
                 {"a-hd-hd", "a"},
                 {"x.y/z", "z"},
                 {"a.b.png", "a.b"}};
    for (const auto& c : cases) {
        EXPECT_EQ(LMRTextureCache::TextureKey(c.name), c.key) << c.name;
    }
}

// The count of reel_01 runs 1, 2 on the loads, 1 on an unload, 0 and still 0 on two more, 1 on the
// reload, 0 on the last unload, and -1 once the clean-up has removed the entry.
TEST(LMRTextureCache, LoadsAreCountedAndCleanUpFreesWhatIsNoLongerCounted) {
    HeadlessGL gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    testing_support::DisplayScope scope(true);
    LMRTextureCache* cache = LMRTextureCache::GetInstance();

    LMRTexture2D* first = LMRTextureCache::LoadTexture("reel_01", false, "png");
    // A fatal check, because the lines below go through this pointer.
    ASSERT_NE(first->texture, nullptr);
    EXPECT_EQ(first->GetName(), "reel_01-hd.png");
    EXPECT_EQ(first->texture->pixelsWide(), 2u);
    EXPECT_EQ(first->texture->shaderProgram(), engine::ShaderCache::instance().positionTextureColor());
    // The -hd in the name is dropped from the key, so this finds the same entry and only raises
    // the count.
    EXPECT_EQ(LMRTextureCache::LoadTexture("reel_01-hd", false, "png"), first);
    EXPECT_EQ(cache->referenceCountForName("reel_01"), 2);

    // Two loads, one unload: the texture survives a clean-up.
    LMRTextureCache::UnloadTexture("reel_01");
    LMRTextureCache::CleanUpTextures();
    EXPECT_EQ(LMRTextureCache::GetTextureWithName("reel_01"), first);
    EXPECT_EQ(cache->referenceCountForName("reel_01"), 1);

    // More unloads than loads stop at 0; until the clean-up the entry is still found, and a load
    // brings it back without loading again.
    LMRTextureCache::UnloadTexture("reel_01");
    // If the count fell to -1 here, the reload below would bring it to 0 and a clean-up could free
    // a texture still in use.
    LMRTextureCache::UnloadTexture("reel_01");
    EXPECT_EQ(cache->referenceCountForName("reel_01"), 0);
    EXPECT_EQ(LMRTextureCache::GetTextureWithName("reel_01"), first);
    EXPECT_EQ(LMRTextureCache::LoadTexture("reel_01", false, "png"), first);
    EXPECT_EQ(cache->referenceCountForName("reel_01"), 1);

    LMRTextureCache::UnloadTexture(engine::String::create("reel_01"));
    LMRTextureCache::CleanUpTextures();
    EXPECT_EQ(LMRTextureCache::GetTextureWithName("reel_01"), nullptr);
    // -1 means there is no entry at all, unlike 0, which is an entry waiting for the clean-up.
    EXPECT_EQ(cache->referenceCountForName("reel_01"), -1);
    // The engine's cache is keyed by the full file name, not the short key, and must have let go
    // of the texture too.
    EXPECT_EQ(engine::TextureCache::instance().textureForKey("reel_01-hd.png"), nullptr);
    EXPECT_EQ(LMRTextureCache::GetTextureWithName("never_loaded"), nullptr);
    LMRTextureCache::UnloadTexture("never_loaded");  // nothing to give back: nothing happens
}

TEST(LMRTextureCache, PicturesOfOneNameInOtherFoldersShareTheFirstAndAreLogged) {
    HeadlessGL gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    testing_support::DisplayScope scope(true);
    testing_support::LogCapture log;
    LMRTexture2D* first = LMRTextureCache::LoadTexture("reel_01", false, "png");
    LMRTexture2D* second = LMRTextureCache::LoadTexture("machines/m2/reel_01", false, "png");
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->texture->pixelsWide(), 2u);  // not the 1 x 1 picture of machines/m2
    EXPECT_EQ(log.count("texture key reel_01 was loaded from reel_01-hd.png and is now asked for from "
                        "machines/m2/reel_01-hd.png"),
              1u);
    // The path matches the one the entry was loaded from, so the shorter search text below still
    // finds just the one earlier message.
    LMRTextureCache::LoadTexture("reel_01", false, "png");
    EXPECT_EQ(log.count("texture key reel_01"), 1u);  // the same file again is no news
}

TEST(LMRTextureCache, FailedLoadsAreReportedOnceAndRememberedUntilCleanUp) {
    HeadlessGL gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    testing_support::DisplayScope scope(true);
    testing_support::ErrorReports* reports = testing_support::ErrorReports::create();

    // One file does not exist and the other exists but cannot be read as a picture. Both loads
    // still return a wrapper, so callers have to test its texture for null.
    LMRTexture2D* missing = LMRTextureCache::LoadTexture("machines/nothing_here", false, "png");
    LMRTexture2D* broken = LMRTextureCache::LoadTexture("broken", false, "png");
    EXPECT_EQ(missing->texture, nullptr);
    EXPECT_EQ(broken->texture, nullptr);
    EXPECT_EQ(broken->GetName(), "broken-hd.png");
    EXPECT_EQ(LMRTextureCache::LoadTexture("broken", false, "png"), broken);  // not tried again
    testing_support::ErrorReports::frame();
    const std::string owner = kestrane::KEInhouseErrorTracker::errorOwnerId();
    // Comparing the whole list checks the order and the exact wording, and also that the second
    // load of "broken" added no third report.
    EXPECT_EQ(
        reports->texts,
        (std::vector<std::string>{
            testing_support::reportText("Texture_Loading_Error", "machines/nothing_here-hd.png no such file",
                                        owner),
            testing_support::reportText("Texture_Loading_Error", "broken-hd.png is Currepted", owner)}));

    // After the clean-up the next load tries the file again, and reports again.
    reports->texts.clear();
    // "broken" was loaded twice, so it takes two unloads to reach 0; after one, the entry would
    // outlive the clean-up and the file would not be tried again.
    LMRTextureCache::UnloadTexture("broken");
    LMRTextureCache::UnloadTexture("broken");
    LMRTextureCache::CleanUpTextures();
    EXPECT_NE(LMRTextureCache::LoadTexture("broken", false, "png"), broken);
    testing_support::ErrorReports::frame();
    EXPECT_EQ(reports->texts.size(), 1u);
    reports->stop();
}

TEST(LMRTextureCache, ATextureOthersStillHoldStaysInTheEngineCache) {
    HeadlessGL gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    testing_support::DisplayScope scope(true);
    LMRTexture2D* wrapper = LMRTextureCache::LoadTexture("reel_01", false, "png");
    // Kept apart from the wrapper, whose entry the clean-up below removes.
    engine::Texture2D* texture = wrapper->texture;
    ASSERT_NE(texture, nullptr);
    texture->retain();  // another holder
    LMRTextureCache::UnloadTexture("reel_01");
    LMRTextureCache::CleanUpTextures();
    EXPECT_EQ(engine::TextureCache::instance().textureForKey("reel_01-hd.png"), texture);
    // The two holds left are the engine cache's and the one taken above; the wrapper's is gone.
    EXPECT_EQ(texture->retainCount(), 2);
    texture->release();
}

TEST(LMRTextureCache, ResetShaderGivesEveryTextureTheStandardProgramAgain) {
    HeadlessGL gl(16, 16);
    ASSERT_TRUE(gl.ok()) << gl.error();
    testing_support::DisplayScope scope(true);
    LMRTexture2D* wrapper = LMRTextureCache::LoadTexture("reel_01", false, "png");
    LMRTextureCache::LoadTexture("broken", false, "png");  // holds no texture: skipped
    engine::ShaderProgram* mask = lumora::LMRCCTexture2D::CreateMaskShaderProgram();
    // A loaded texture already has the standard program, so without this change the last check
    // would pass even if ResetShader did nothing.
    wrapper->texture->setShaderProgram(mask);
    mask->release();
    LMRTextureCache::ResetShader();
    EXPECT_EQ(wrapper->texture->shaderProgram(), engine::ShaderCache::instance().positionTextureColor());
}

}  // namespace
