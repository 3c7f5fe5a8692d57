// The profile picture: sized by its target width whatever the file's resolution, placed on the
// loader's centre, and cut by ProfileMask's alpha through one shared mask program that leaves the
// picture texture's own program alone (read back from a headless surface).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LMREngine/Display/LMRMaskedObject.h"
#include "LMREngine/Display/ProfilePicLoader.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/files/FileUtils.h"
#include "engine/render/ShaderCache.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LumoraDisplay.h"
#include "tests/support/TempDocuments.h"

namespace {

using lumora::LMRTextureCache;
using lumora::ProfilePicLoader;
using testing_support::HeadlessGL;
using testing_support::rgbNear;

// A 200 x 200 red picture (an HD file) and a mask of its size: opaque inside a circle of radius 90.
void writeArt(const testing_support::TempDocuments& folder) {
    std::filesystem::create_directories(folder.file("pictures"));
    const int size = 200;
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(size * size * 4));
    std::vector<std::uint8_t> mask(picture.size());
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p = &picture[static_cast<std::size_t>((y * size + x) * 4)];
            p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
            const int dx = x - 100;
            const int dy = y - 100;
            const std::uint8_t alpha = dx * dx + dy * dy <= 90 * 90 ? 255 : 0;
            std::uint8_t* m = &mask[static_cast<std::size_t>((y * size + x) * 4)];
            m[0] = m[1] = m[2] = 255, m[3] = alpha;
        }
    }
    ASSERT_TRUE(
        engine::Image::writePng(folder.file("pictures/friend_7-hd.png"), size, size, picture.data(), false));
    ASSERT_TRUE(engine::Image::writePng(folder.file("ProfileMask-hd.png"), size, size, mask.data(), false));
}

class ProfilePicture : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gl.ok()) << gl.error();
        writeArt(art);
        engine::FileUtils::setAssetFolders({art.path()});
    }
    // Draws the object alone, as a screen would, and reads the surface back. HD with resolution
    // factor 1: the design point (120, 80) is the window pixel (240, 160).
    void drawAlone(lumora::LMRBasicObject* object) {
        gl.beginDirectDrawing();
        object->Draw();
        gl.readBack();
    }
    bool red(int x, int y) const { return rgbNear(gl.pixel(x, y), 255, 0, 0, 3); }
    bool black(int x, int y) const { return rgbNear(gl.pixel(x, y), 0, 0, 0, 3); }

    HeadlessGL gl{480, 320};
    testing_support::DisplayScope display{true};
    testing_support::TempDocuments art;
};

TEST_F(ProfilePicture, FillsItsTargetWidthAndShowsThroughTheMask) {
    auto* loader = new ProfilePicLoader(100, 100, true);
    loader->SetImage("pictures/friend_7-hd.png");
    loader->SetCenter(120, 80);
    EXPECT_EQ(loader->GetPictureName(), "pictures/friend_7");
    lumora::LMRBasicObject* view = loader->GetPictureView();
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->GetWidth(), 100.0f);  // 200 pixels of HD art are 100 points
    EXPECT_FLOAT_EQ(view->GetXScale(), 0.5f);   // so 50 points, 100 window pixels, wide on screen
    EXPECT_FLOAT_EQ(view->GetCenterX(), 120.0f);
    EXPECT_FLOAT_EQ(view->GetCenterY(), 80.0f);
    EXPECT_EQ(LMRTextureCache::GetInstance()->referenceCountForName("pictures/friend_7"), 1);
    EXPECT_EQ(LMRTextureCache::GetInstance()->referenceCountForName("ProfileMask"), 1);

    drawAlone(loader);
    EXPECT_TRUE(red(240, 160)) << testing_support::describe(gl.pixel(240, 160));
    EXPECT_TRUE(red(240, 200));    // inside the circle
    EXPECT_TRUE(black(195, 115));  // a corner of the square, outside the circle
    EXPECT_TRUE(black(286, 206));
    EXPECT_TRUE(black(300, 160));  // beside the picture
    const auto box = gl.litBox();
    EXPECT_NEAR(box.maxX - box.minX + 1, 90, 3);  // the circle's diameter: 180 texture pixels at 0.5

    loader->SetVisible(false);
    drawAlone(loader);
    EXPECT_TRUE(gl.litBox(0).empty());
    loader->release();
    // Both counted loads were given back.
    EXPECT_EQ(LMRTextureCache::GetInstance()->referenceCountForName("pictures/friend_7"), 0);
    EXPECT_EQ(LMRTextureCache::GetInstance()->referenceCountForName("ProfileMask"), 0);
}

TEST_F(ProfilePicture, WithoutTheMaskThePictureIsSquare) {
    auto* loader = new ProfilePicLoader(100, 100, false);
    loader->SetImage("pictures/friend_7-hd.png");
    loader->SetCenter(120, 80);
    drawAlone(loader);
    EXPECT_TRUE(red(240, 160));
    EXPECT_TRUE(red(195, 115));
    EXPECT_TRUE(black(300, 160));
    // A new y scale keeps the picture centred on the loader.
    loader->SetScaleY(2.0f);
    EXPECT_FLOAT_EQ(loader->GetPictureView()->GetCenterY(), 80.0f);
    loader->release();
}

TEST_F(ProfilePicture, TheMaskLeavesTheTexturesProgramToOtherObjects) {
    auto* loader = new ProfilePicLoader(100, 100, true);
    loader->SetImage("pictures/friend_7-hd.png");
    loader->SetCenter(120, 80);
    lumora::LMRTexture2D* picture = LMRTextureCache::GetTextureWithName("pictures/friend_7");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->texture->shaderProgram(), engine::ShaderCache::instance().positionTextureColor());

    // Another object drawing the same picture is not masked.
    auto* plain = new lumora::LMRBasicObject();
    plain->InitializeSimple(0, 0, 100, 100, picture);
    plain->SetScalingFactor(0.5f);
    plain->SetCenter(120, 80);
    drawAlone(plain);
    EXPECT_TRUE(red(195, 115));

    // Resetting the textures' programs does not take the mask away.
    LMRTextureCache::ResetShader();
    drawAlone(loader);
    EXPECT_TRUE(black(195, 115));
    EXPECT_TRUE(red(240, 160));

    // One program serves every masked picture, made again once the shader cache was emptied.
    auto* second = new ProfilePicLoader(60, 60, true);
    second->SetImage("pictures/friend_7-hd.png");
    engine::ShaderProgram* shared = lumora::LMRMaskedObject::MaskShaderProgram();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(lumora::LMRMaskedObject::MaskShaderProgram(), shared);
    engine::ShaderCache::instance().purge();
    drawAlone(loader);
    EXPECT_TRUE(black(195, 115));
    EXPECT_TRUE(red(240, 160));
    EXPECT_NE(engine::ShaderCache::instance().programForKey("LMRMaskShaderProgram"), nullptr);

    second->release();
    plain->release();
    loader->release();
}

TEST_F(ProfilePicture, AMissingFileOrANewPictureLeavesOneLoadHeld) {
    auto* loader = new ProfilePicLoader(100, 100, true);
    loader->SetImage("pictures/nobody.png");
    loader->SetCenter(120, 80);
    drawAlone(loader);
    EXPECT_TRUE(gl.litBox(0).empty());
    loader->SetImage("pictures/friend_7.png");
    EXPECT_EQ(LMRTextureCache::GetInstance()->referenceCountForName("pictures/nobody"), 0);
    EXPECT_EQ(LMRTextureCache::GetInstance()->referenceCountForName("pictures/friend_7"), 1);
    loader->SetCenter(120, 80);
    drawAlone(loader);
    EXPECT_TRUE(red(240, 160));
    loader->release();
    EXPECT_EQ(LMRTextureCache::GetInstance()->referenceCountForName("pictures/friend_7"), 0);
}

}  // namespace
