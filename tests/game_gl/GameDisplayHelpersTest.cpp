// The session state's display helpers on a headless surface: the digit row and the clip.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "tests/support/DesktopFilesFixture.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LumoraDisplay.h"

namespace {

using oxb::GameUtils;
using testing_support::HeadlessGL;

// Frame d of the fixture sheet is 10 + 2d wide and filled with the grey 40 + 20d.
int frameWidth(int digit) {
    // The ten widths run from 10 to 28 and add up to 190, the width of the sheet. All are even, so
    // half a frame is a whole number and the centres can be worked out exactly.
    return 10 + 2 * digit;
}

TEST(GameDisplayHelpers, DigitRowsAreCentredOnThePointAndShowTheirDigits) {
    // The surface is declared first so that it is destroyed last: the textures loaded below need
    // its GL context, and are unloaded while it still exists.
    HeadlessGL gl(128, 32);
    ASSERT_TRUE(gl.ok()) << gl.error();
    testing_support::DisplayScope scope(false);
    lumora::LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile("digits", false);
    lumora::LMRTextureCache::LoadTexture("digits");
    engine::String* animation = engine::String::create("digits");
    GameUtils* state = GameUtils::GetInstance();

    struct Case {
        int value;
        int spacing;
        std::vector<int> digits;
    };
    // Zero still shows one digit, and -56 shows 5 and 6 without a sign. A negative spacing makes
    // neighbouring frames overlap.
    const Case cases[] = {{0, -7, {0}}, {1234, -2, {1, 2, 3, 4}}, {907, 3, {9, 0, 7}}, {-56, 0, {5, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        engine::Array* row = state->GetNumberDisplayArrayFor(c.value, animation, {64, 16}, c.spacing);
        ASSERT_EQ(row->count(), c.digits.size());
        // The caller receives the array with the single reference and releases it at the end of
        // the loop. The state keeps no pointer to it, so a second call cannot disturb the first
        // row.
        EXPECT_EQ(row->retainCount(), 1);
        EXPECT_EQ(state->numberDisplayArray, nullptr);
        // Centres by the row's rule, worked out from the fixture's widths.
        float total = static_cast<float>(c.spacing) * static_cast<float>(c.digits.size() - 1);
        for (int digit : c.digits) total += static_cast<float>(frameWidth(digit));
        // For 1234 with spacing -2 the widths 12 + 14 + 16 + 18 and three gaps of -2 make 54, so
        // the row starts at 64 - 27 = 37. The first centre is 37 + 6 = 43 and the second 43 + 6 -
        // 2 + 7 = 54.
        float x = 64.0f - total / 2.0f;
        gl.beginDirectDrawing();
        for (std::size_t i = 0; i < c.digits.size(); ++i) {
            auto* object = static_cast<lumora::LMRBasicObject*>(row->objectAt(i));
            const int half = frameWidth(c.digits[i]) / 2;
            x += static_cast<float>(half);
            EXPECT_FLOAT_EQ(object->GetCenterX(), x) << i;
            EXPECT_FLOAT_EQ(object->GetCenterY(), 16.0f);
            x += static_cast<float>(c.spacing + half);
            object->Draw();
        }
        // Pixels are read back once, after the whole row is drawn, so a later digit that covered
        // the centre of an earlier one would be noticed.
        gl.readBack();
        for (std::size_t i = 0; i < c.digits.size(); ++i) {
            auto* object = static_cast<lumora::LMRBasicObject*>(row->objectAt(i));
            // Neighbouring digits differ by 20 grey levels, so the tolerance of 3 absorbs rounding
            // without confusing two of them: digit 1 is 60 and digit 2 is 80.
            const int grey = 40 + 20 * c.digits[i];
            const testing_support::Rgba pixel =
                gl.pixel(static_cast<int>(object->GetCenterX()), static_cast<int>(object->GetCenterY()));
            EXPECT_TRUE(testing_support::rgbNear(pixel, grey, grey, grey, 3))
                << testing_support::describe(pixel);
        }
        row->release();
    }
    lumora::LMRTextureCache::UnloadTexture("digits");
    // The state is a single shared object, so it is dropped to let the next test start with a new
    // one.
    GameUtils::DropInstanceForTesting();
}

// The record reads its local copy from the stored settings: a documents folder of the test's own.
class PlayerPicture : public testing_support::DesktopFilesTest {
protected:
    void TearDown() override {
        // The shared settings object is dropped before the base class takes down the folder, so
        // that values read there do not reach the next test.
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        DesktopFilesTest::TearDown();
    }
};

TEST_F(PlayerPicture, ShowsItsTextureAtHalfItsPixelSize) {
    // An earlier test may have left the settings object in place; dropping it makes the User
    // constructor read from this test's folder.
    lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
    HeadlessGL gl(64, 64);
    ASSERT_TRUE(gl.ok()) << gl.error();
    testing_support::DisplayScope scope(false);
    auto* user = new oxb::User();
    lumora::LMRBasicObject* picture = user->profilePictureObject();
    // A null image is accepted and leaves the picture without a texture.
    user->SetImage(nullptr);
    EXPECT_EQ(picture->GetTexture(), nullptr);
    lumora::LMRTexture2D* texture = lumora::LMRTextureCache::LoadTexture("digits");
    ASSERT_NE(texture->texture, nullptr);
    user->SetImage(texture);
    EXPECT_EQ(user->profilePictureTexture(), texture);
    EXPECT_EQ(picture->GetTexture(), texture);
    // Half of 190 is 95 and half of 16 is 8.
    EXPECT_FLOAT_EQ(picture->GetDrawRectWidth(), 95.0f);  // the sheet is 190 x 16 pixels
    EXPECT_FLOAT_EQ(picture->GetDrawRectHeight(), 8.0f);
    // The count is taken while the user still holds the texture, so releasing the user must lower
    // it by exactly one. The picture pointer must not be used after that.
    const int referencesHeld = texture->retainCount();
    user->release();
    EXPECT_EQ(texture->retainCount(), referencesHeld - 1);
    lumora::LMRTextureCache::UnloadTexture("digits");
}

TEST(GameDisplayHelpers, TheClipIsTheScissorBoxOfTheDesignRectangle) {
    HeadlessGL gl(64, 64);
    ASSERT_TRUE(gl.ok()) << gl.error();
    testing_support::DisplayScope scope(true);
    lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    settings->setResolutionHandler(0.5f);
    settings->setscreenWidthOffset(10);
    settings->setscreenHeightOffset(0);
    struct Case {
        float x, y, width, height;
        GLint box[4];
    };
    // The width offset of 10 is added to x, and fractions are cut, not rounded: 3.7 becomes 13,
    // 10.9 becomes 10, and a height of 0.4 becomes 0, which lets nothing through.
    const Case cases[] = {
        {0, 0, 250, 500, {10, 0, 250, 500}},
        {3.7f, 1.2f, 10.9f, 0.4f, {13, 1, 10, 0}},
    };
    for (const Case& c : cases) {
        GameUtils::EnableClippingInRect(c.x, c.y, c.width, c.height);
        // The query leaves its output alone when it fails, and -1 is expected in no case, so a
        // failure cannot pass for a result.
        GLint box[4] = {-1, -1, -1, -1};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(box[i], c.box[i]) << c.x << " " << i;
    }
    // The scissor test is GL state that outlasts the call, so each clip needs this counterpart or
    // later drawing stays cut to the box.
    GameUtils::DisableClipping();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

}  // namespace
