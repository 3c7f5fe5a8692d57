// The fader read back from a headless surface.
#include <gtest/gtest.h>

#include "LMREngine/Settings/EngineUtils.h"
#include "studio/widgets/meters/KEScreenFader.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LumoraDisplay.h"

using kestrane::KEScreenFader;
using testing_support::describe;
using testing_support::HeadlessGL;
using testing_support::rgbNear;

// Half-black over white gives 255 x 0.5, about 128, in two opposite corners and at a point between
// them.
TEST(KEScreenFader, DimsTheWholeWindowByItsAlpha) {
    HeadlessGL gl(32, 32);
    ASSERT_TRUE(gl.ok()) << gl.error();
    testing_support::DisplayScope scope(false);
    lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    // The window size has to be set before the fader is made, since its corners are fixed at that
    // moment; corner 2 is the far one, at (32, 32).
    settings->windowWidth = 32;
    settings->windowHeight = 32;
    auto* fader = engine::autoreleased(new KEScreenFader(0.5f));
    EXPECT_EQ(fader->GetName(), "KEScreenFader");
    EXPECT_EQ(fader->GetCorners()[2], (engine::Point{32, 32}));
    fader->SetAlpha(0.0f);  // the display object's alpha plays no part

    gl.beginDirectDrawing(1, 1, 1, 1);
    fader->Draw();
    gl.readBack();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{31, 31}, std::pair{16, 5}}) {
        EXPECT_TRUE(rgbNear(gl.pixel(x, y), 128, 128, 128, 3))
            << x << "," << y << " " << describe(gl.pixel(x, y));
    }

    // The lower-case setter changes the fader's own darkness, unlike SetAlpha above. At 1 nothing
    // of the white is left.
    fader->setAlpha(1.0f);
    gl.beginDirectDrawing(1, 1, 1, 1);
    fader->Draw();
    gl.readBack();
    EXPECT_TRUE(rgbNear(gl.pixel(16, 16), 0, 0, 0)) << describe(gl.pixel(16, 16));
}

// The size is read once, at construction. With alpha 1 a covered pixel would be black, so white
// shows that the later 32 x 32 did not reach the fader.
TEST(KEScreenFader, MadeBeforeTheWindowSizeIsKnownItCoversNothing) {
    HeadlessGL gl(32, 32);
    ASSERT_TRUE(gl.ok()) << gl.error();
    testing_support::DisplayScope scope(false);
    lumora::EngineUtils::GetInstance()->windowWidth = 0;
    lumora::EngineUtils::GetInstance()->windowHeight = 0;
    auto* fader = engine::autoreleased(new KEScreenFader(1.0f));
    lumora::EngineUtils::GetInstance()->windowWidth = 32;
    lumora::EngineUtils::GetInstance()->windowHeight = 32;
    gl.beginDirectDrawing(1, 1, 1, 1);
    fader->Draw();
    gl.readBack();
    EXPECT_TRUE(rgbNear(gl.pixel(16, 16), 255, 255, 255)) << describe(gl.pixel(16, 16));
}
