/*
 * Checks how a display object picks its sprite frame, advances it with each draw, and turns
 * position, scale, zoom and camera into a draw transform and a touch area. Each test first sets up
 * a DisplayScope, and those about named frames then fill the shared sprite frame cache from a
 * description built here. Objects are autoreleased, so the tests never release them. Animation
 * state moves on inside Draw, which is why the order of reading a value and drawing matters
 * throughout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/Geometry/LMRRectangle.h"
#include "LMREngine/Geometry/LMRVector2.h"
#include "LMREngine/Sprites/LMRSpriteFrame.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/render/MatrixStack.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LumoraDisplay.h"

using lumora::LMRBasicObject;
using lumora::LMRSpriteFrameCache;

namespace {

// A frame entry of a plain (not HD) description.
std::string entry(const std::string& name, int x, int w, int h, int sourceW, int sourceH, int trimX,
                  int trimY) {
    // The name is spliced into the JSON unescaped, so it must hold no quotes or backslashes. The
    // sheet y is fixed at 0: frames lie in one row, and x alone tells them apart.
    return "{\"filename\": \"" + name + "\", \"frame\": {\"x\": " + std::to_string(x) +
           ", \"y\": 0, \"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) +
           "}, \"rotated\": false, \"sourceSize\": {\"w\": " + std::to_string(sourceW) +
           ", \"h\": " + std::to_string(sourceH) +
           "}, \"spriteSourceSize\": {\"x\": " + std::to_string(trimX) + ", \"y\": " + std::to_string(trimY) +
           "}}";
}

// Four frames "walk/f0".."walk/f3" of 10 x 10, one frame "still/only", and "trim/t": a 60 x 30 frame
// of a 100 x 50 picture trimmed at (10, 5).
void loadFrames() {
    // Walk frame n starts at x = 10 n, so a test can read from the source rectangle's x which
    // frame is shown.
    const std::string description =
        "{\"meta\": {\"image\": \"walk-hd.png\"}, \"frames\": [" +
        entry("walk/f0.png", 0, 10, 10, 10, 10, 0, 0) + "," + entry("walk/f1.png", 10, 10, 10, 10, 10, 0, 0) +
        "," + entry("walk/f2.png", 20, 10, 10, 10, 10, 0, 0) + "," +
        entry("walk/f3.png", 30, 10, 10, 10, 10, 0, 0) + "," + entry("still/only.png", 40, 8, 8, 8, 8, 0, 0) +
        "," + entry("trim/t.png", 50, 60, 30, 100, 50, 10, 5) + "]}";
    // ASSERT_NE needs a function returning void, and on failure it leaves just this helper, not
    // the test that called it.
    ASSERT_NE(LMRSpriteFrameCache::GetInstance()->AddFramesFromDict(description, false), nullptr);
}

// The autorelease pool holds the reference, so callers use the pointer without releasing it.
LMRBasicObject* newObject() {
    return engine::autoreleased(new LMRBasicObject());
}

// The frames shown by successive draws.
std::vector<int> framesShown(LMRBasicObject* object, int draws) {
    // The frame is read before each draw: the first value is the state before any drawing, and the
    // object ends up one step past the last value returned.
    std::vector<int> shown;
    for (int i = 0; i < draws; ++i) {
        shown.push_back(object->GetFrame());
        object->Draw();
    }
    return shown;
}

// Records what the hooks see: the translation of the model-view matrix when PreDraw runs.
class ProbeObject : public LMRBasicObject {
public:
    void PreDraw() override {
        // The matrix is stored by columns, so elements 12 and 13 are the x and y translation. It
        // has to be read inside the hook, while the object's own transform is on the stack.
        const engine::Matrix4& matrix = engine::MatrixStack::instance().modelView();
        translation = {matrix.m[12], matrix.m[13]};
        ++preDraws;
    }
    void PostDraw() override { ++postDraws; }
    engine::Point translation;
    int preDraws = 0;
    int postDraws = 0;
};

}  // namespace

TEST(LMRBasicObject, AFreshObjectHasTheStartValues) {
    testing_support::DisplayScope scope(false);
    LMRBasicObject* object = newObject();
    EXPECT_EQ(object->GetWidth(), 0);
    EXPECT_EQ(object->GetHeight(), 0);
    EXPECT_EQ(object->GetRotationCenter()->x, 0);
    EXPECT_EQ(object->GetAlpha(), 1);
    // The sum of 3 stands for the three colour channels at 1, an untinted object.
    EXPECT_EQ(object->GetRed() + object->GetGreen() + object->GetBlue(), 3);
    EXPECT_EQ(object->GetXScale(), 1);
    EXPECT_EQ(object->GetRepeatCount(), -1);
    EXPECT_TRUE(object->IsVisible());
    EXPECT_FALSE(object->IsAnimated());
    EXPECT_EQ(object->GetTexture(), nullptr);
    EXPECT_EQ(object->GetTextureName(), nullptr);
}

TEST(LMRBasicObject, FrameSequencesAtHalfSpeedForwardAndReversed) {
    testing_support::DisplayScope scope(false);
    loadFrames();
    LMRBasicObject* forward = newObject();
    forward->PlayAnimationWithName("walk", 0.5f);
    EXPECT_TRUE(forward->IsAnimated());
    EXPECT_EQ(forward->GetMaxFrames(), 4);
    // The position grows by 0.5 a draw and is truncated for display: 0, 0.5, 1, 1.5 show as 0, 0,
    // 1, 1. After 3.5 it wraps to 0.
    EXPECT_EQ(framesShown(forward, 10), (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 0, 0}));
    EXPECT_EQ(forward->GetRepeatCount(), -1);  // endless unless asked

    LMRBasicObject* reversed = newObject();
    reversed->SetAnimReverse(true);
    reversed->PlayAnimationWithName("walk", 0.5f);
    // Running backwards from 0, the first step gives -0.5, which wraps to 3.5 and shows frame 3.
    // Frame 0 therefore appears once at the start but twice in later passes: 0.5 and 0 both
    // truncate to it.
    EXPECT_EQ(framesShown(reversed, 10), (std::vector<int>{0, 3, 3, 2, 2, 1, 1, 0, 0, 3}));

    // A sub-range of the frames, from its first frame on.
    LMRBasicObject* part = newObject();
    part->PlayAnimationWithName("walk", 1.0f, 1, 3, -1);
    // The end of the range is exclusive: from 1 to 3 shows frames 1 and 2, then wraps to 1 rather
    // than to 0.
    EXPECT_EQ(framesShown(part, 5), (std::vector<int>{1, 2, 1, 2, 1}));

    // The source rectangle follows the frame shown.
    forward->SetCurrentFrame(2.7f);
    // A fractional position is truncated, not rounded, so 2.7 shows frame 2, whose sheet x is 20.
    EXPECT_EQ(forward->GetFrame(), 2);
    EXPECT_EQ(forward->GetDrawRect()->x, 20);
    // Within its animation a frame goes by its name without folder and extension.
    EXPECT_EQ(forward->GetSpriteFrame()->GetName()->text(), "f2");
}

TEST(LMRBasicObject, RepeatCountsStopOnTheLastFrame) {
    testing_support::DisplayScope scope(false);
    loadFrames();
    const struct {
        int repeatCount;
        // The repeat count is the number of passes after the first: with four frames at full
        // speed, 0 gives 1 × 4 draws and 2 gives 3 × 4 draws.
        int drawsUntilStill;
    } cases[] = {{0, 4}, {2, 12}};
    for (const auto& c : cases) {
        LMRBasicObject* object = newObject();
        object->PlayAnimationWithName("walk", 1.0f, c.repeatCount);
        int draws = 0;
        // The limit of 100 ends the loop if an animation fails to stop, so the test fails instead
        // of hanging.
        while (object->IsAnimated() && draws < 100) {
            object->Draw();
            ++draws;
        }
        EXPECT_EQ(draws, c.drawsUntilStill) << "repeat count " << c.repeatCount;
        // The draw that ends the last pass does not wrap: the object stays on frame 3, and further
        // draws keep it there.
        EXPECT_EQ(object->GetFrame(), 3);
        object->Draw();
        EXPECT_EQ(object->GetFrame(), 3);
    }
}

TEST(LMRBasicObject, PausedHiddenAndOneFrameAnimationsStandStill) {
    testing_support::DisplayScope scope(false);
    loadFrames();
    LMRBasicObject* still = newObject();
    still->PlayAnimationWithName("still", 1.0f);
    // A single frame leaves nothing to advance, yet the object still takes its size and a rotation
    // centre at half that size.
    EXPECT_FALSE(still->IsAnimated());
    EXPECT_EQ(still->GetWidth(), 8);
    EXPECT_EQ(still->GetRotationCenter()->x, 4);

    ProbeObject* hidden = engine::autoreleased(new ProbeObject());
    hidden->PlayAnimationWithName("walk", 1.0f);
    // Zero alpha and invisibility are tried one at a time, so either alone must hold the animation
    // at frame 0. Both hooks run all the same, once per draw.
    hidden->SetAlpha(0);
    hidden->Draw();
    hidden->SetAlpha(1);
    hidden->SetVisible(false);
    hidden->Draw();
    EXPECT_EQ(hidden->GetFrame(), 0);
    EXPECT_EQ(hidden->preDraws, 2);
    EXPECT_EQ(hidden->postDraws, 2);

    // Visible and opaque again, the object is now held back by the pause alone; the draw after
    // UnPause continues from frame 0.
    hidden->SetVisible(true);
    hidden->Pause();
    hidden->Draw();
    EXPECT_EQ(hidden->GetFrame(), 0);
    hidden->UnPause();
    hidden->Draw();
    EXPECT_EQ(hidden->GetFrame(), 1);
}

TEST(LMRBasicObject, UnknownAnimationsAndFramesAreLoggedAndChangeLittle) {
    testing_support::DisplayScope scope(false);
    loadFrames();
    testing_support::LogCapture log;
    LMRBasicObject* object = newObject();
    object->LoadFrameWithName("walk/f1");
    ASSERT_EQ(object->GetDrawRect()->x, 10);
    // A failed lookup leaves the frame loaded before in place, so the source rectangle still
    // starts at walk/f1's x of 10.
    object->LoadFrameWithName("walk/f9");
    EXPECT_TRUE(log.contains("\nframe not found walk/f9"));
    EXPECT_EQ(object->GetDrawRect()->x, 10);

    object->PlayAnimationWithName("nothing", 1.0f);
    EXPECT_TRUE(log.contains("\nanimation not found nothing"));
    EXPECT_EQ(object->GetSpriteAnimation(), nullptr);  // grid mode with the last rectangles
    EXPECT_EQ(object->GetDrawRect()->width, 10);
}

TEST(LMRBasicObject, LoadFrameWithNameLooksInTheFolderItNames) {
    testing_support::DisplayScope scope(false);
    // The three pictures share the file name and differ in width, so the width shows which entry a
    // lookup found.
    const std::string description =
        "{\"meta\": {\"image\": \"i.png\"}, \"frames\": [" + entry("icons/coin.png", 0, 6, 6, 6, 6, 0, 0) +
        "," + entry("coin.png", 6, 7, 7, 7, 7, 0, 0) + "," + entry("/coin.png", 13, 8, 8, 8, 8, 0, 0) + "]}";
    ASSERT_NE(LMRSpriteFrameCache::GetInstance()->AddFramesFromDict(description, false), nullptr);
    const struct {
        const char* name;
        float width;
    } cases[] = {{"icons/coin", 6}, {"coin", 7}, {"/coin", 8}};
    for (const auto& c : cases) {
        LMRBasicObject* object = newObject();
        object->LoadFrameWithName(c.name);
        EXPECT_EQ(object->GetWidth(), c.width) << c.name;
        // Loading one frame by name does not start an animation, even when its folder could hold
        // several frames.
        EXPECT_FALSE(object->IsAnimated());
        EXPECT_EQ(object->GetRotationCenter()->x, c.width / 2) << c.name;
    }
}

TEST(LMRBasicObject, GridModeReadsCellsRowByRowFromTheBasePoint) {
    testing_support::DisplayScope scope(false);
    LMRBasicObject* object = newObject();
    // Six cells of 30 x 40 in rows of three. Cell i lies at (10 + 30 (i % 3), 20 + 40 (i / 3)),
    // the base x losing its fraction: cell 4 is at (40, 60). The seventh reading is the first cell
    // again.
    object->InitializeAnimationWithbaseX(10.5f, 20, 30, 40, 0, 6, 1.0f, 3, nullptr);
    std::vector<std::pair<float, float>> cells;
    for (int i = 0; i < 7; ++i) {
        cells.emplace_back(object->GetDrawRect()->x, object->GetDrawRect()->y);
        object->Draw();
    }
    EXPECT_EQ(cells, (std::vector<std::pair<float, float>>{
                         {10, 20}, {40, 20}, {70, 20}, {10, 60}, {40, 60}, {70, 60}, {10, 20}}));
    EXPECT_EQ(object->GetDrawRect()->width, 30);

    LMRBasicObject* simple = newObject();
    simple->InitializeSimple(5, 6, 7, 8, nullptr);
    EXPECT_EQ(simple->GetDrawRect()->x, 5);
    EXPECT_EQ(simple->GetDrawRect()->y, 6);
    EXPECT_EQ(simple->GetWidth(), 7);
    EXPECT_EQ(simple->GetHeight(), 8);
    simple->SetFrame(4);  // grid mode: no wrap
    EXPECT_EQ(simple->GetFrame(), 4);
}

TEST(LMRBasicObject, FlipsMirrorTheTrimOffsetAtTheNextFrameChange) {
    testing_support::DisplayScope scope(false);
    loadFrames();
    const struct {
        bool horizontal, vertical;
        // Flipped horizontally, the offset is what was trimmed on the right: 100 - 60 - 10 = 30.
        // Flipped vertically, it is the 5 trimmed from the top.
        float offsetX, offsetY;
    } cases[] = {{false, false, 10, 15}, {true, false, 30, 15}, {false, true, 10, 5}, {true, true, 30, 5}};
    for (const auto& c : cases) {
        LMRBasicObject* object = newObject();
        // The flips are set before the frame is loaded because the offset is worked out when the
        // frame changes.
        object->SetFlipHorizontal(c.horizontal);
        object->SetFlipVertical(c.vertical);
        object->LoadFrameWithName("trim/t");
        EXPECT_EQ(object->GetOffsetX(), c.offsetX) << c.horizontal << c.vertical;
        // Trimmed 5 from the top of a 50-high picture, 30 high: 15 from its bottom.
        EXPECT_EQ(object->GetOffsetY(), c.offsetY) << c.horizontal << c.vertical;
    }
}

TEST(LMRBasicObject, CentreAndScalingFromTheCentre) {
    testing_support::DisplayScope scope(false);
    LMRBasicObject* object = newObject();
    object->Initialize(40, 20, false, 0, 1, 0, 1);
    EXPECT_EQ(object->GetCenterX(), 20);
    EXPECT_EQ(object->GetCenterY(), 10);
    object->SetScaleFromCenter(2);
    EXPECT_EQ(object->GetCenterX(), 20);
    EXPECT_EQ(object->GetCenterY(), 10);
    // Twice the size is 80 x 40; keeping the centre at (20, 10) puts the position at (20 - 40, 10
    // - 20).
    EXPECT_EQ(object->GetX(), -20);
    EXPECT_EQ(object->GetY(), -10);
    EXPECT_EQ(object->GetDrawRectWidth(), 80);
    object->SetCenter(100, 100);
    // Placing the centre uses the scaled size too: 100 - 80 / 2 = 60 and 100 - 40 / 2 = 80.
    EXPECT_EQ(object->GetX(), 60);
    EXPECT_EQ(object->GetY(), 80);
}

TEST(LMRBasicObject, DrawTransformMapsPointsToWindowPixels) {
    testing_support::DisplayScope scope(true);
    lumora::EngineUtils* settings = lumora::EngineUtils::GetInstance();
    // The two offsets differ, so swapping the axes would give a wrong translation.
    settings->setscreenWidthOffset(40);
    settings->setscreenHeightOffset(3);
    settings->setScreenZoomFactor(1.5f);
    settings->setCameraX(100);
    settings->setCameraY(60);

    ProbeObject* object = engine::autoreleased(new ProbeObject());
    object->SetPosition(100, 50);
    object->Draw();
    // Layer 0 ignores zoom and camera: (100, 50) × HD 2 + offsets.
    EXPECT_EQ(object->translation, (engine::Point{240, 103}));

    object->SetObjectLayer(2);
    object->Draw();
    // Zoomed by 1.5 and shifted by half the camera, then doubled.
    EXPECT_EQ(object->translation, (engine::Point{(150 - 50) * 2 + 40, (75 - 30) * 2 + 3}));

    // Off the HD display the resolution factor of 1.5 takes the place of the doubling.
    settings->setIsHDDisplay(false);
    settings->setResolutionHandler(1.5f);
    object->SetObjectLayer(0);
    object->Initialize(20, 10, false, 0, 1, 0, 1);  // rotation centre (10, 5)
    // Scaling by 2 doubles the distance from position to pivot, from (10, 5) to (20, 10).
    // Initialize has left the position at (100, 50).
    object->SetScalingFactor(2);
    object->Draw();
    // Pivot (100 + 20, 50 + 10) times the resolution factor.
    EXPECT_EQ(object->translation, (engine::Point{180 + 40, 90 + 3}));
    // The quad's corner lies at the pivot's negative, scaled to pixels.
    EXPECT_EQ(object->GetDrawingOffset()->x, -10 * 1.5f * 2);
    // The offset is (-30, -15). Added to the pivot at (220, 93) it gives (190, 78), which is the
    // position (100, 50) times 1.5 plus the window offsets.
    EXPECT_EQ(object->GetDrawingOffset()->y, -5 * 1.5f * 2);
}

TEST(LMRBasicObject, HitTestWithTouchExtents) {
    testing_support::DisplayScope scope(false);
    LMRBasicObject* object = newObject();
    object->Initialize(40, 20, false, 0, 1, 0, 1);
    object->SetPosition(10, 10);
    // The extra offsets widen the box on both sides of each axis: from x 10..50 and y 10..30 to x
    // 5..55 and y 5..35. Points on the border count as hits.
    object->SetTouchExtraOffsetX(5);
    object->SetTouchExtraOffsetY(5);
    const struct {
        int x, y;
        bool hit;
    } straight[] = {{5, 5, true},  {55, 35, true},  {30, 20, true},
                    {4, 5, false}, {56, 35, false}, {30, 36, false}};
    for (const auto& c : straight) {
        EXPECT_EQ(object->ContainsPoint(c.x, c.y), c.hit) << c.x << "," << c.y;
    }
    EXPECT_EQ(object->GetImageTouchStartX(), 5);
    // The value named height is the horizontal extent, 40 + 2 × 5, and the one named width is the
    // vertical extent, 20 + 2 × 5. On an HD display the extent is doubled.
    EXPECT_EQ(object->GetImageTouchHeight(), 50);
    EXPECT_EQ(object->GetImageTouchWidth(), 30);
    lumora::EngineUtils::GetInstance()->setIsHDDisplay(true);
    EXPECT_EQ(object->GetImageTouchHeight(), 100);
    // The plain display is restored before the turned cases, whose coordinates are in undoubled
    // units.
    lumora::EngineUtils::GetInstance()->setIsHDDisplay(false);

    // Turned a quarter about its centre (30, 20): the box covers x 15..45 and y -5..45.
    object->SetRotation(90);
    // The widened half extents 25 and 15 change places. (30, 40) lies only in the turned box and
    // (10, 20) only in the straight one, so a test that ignored the rotation would fail on both.
    const struct {
        int x, y;
        bool hit;
    } turned[] = {{30, 40, true},  {16, 0, true},   {44, 44, true},
                  {60, 20, false}, {10, 20, false}, {30, 47, false}};
    for (const auto& c : turned) {
        EXPECT_EQ(object->ContainsPoint(c.x, c.y), c.hit) << "turned " << c.x << "," << c.y;
    }
}

TEST(LMRBasicObject, ATurnedBoxWithoutAreaIsNeverHit) {
    testing_support::DisplayScope scope(false);
    LMRBasicObject* object = newObject();
    object->Initialize(0, 20, false, 0, 1, 0, 1);
    object->SetRotation(45);
    EXPECT_FALSE(object->ContainsPoint(0, 0));
    // (0, 10) is the very centre of the zero-width box, and even that is no hit.
    EXPECT_FALSE(object->ContainsPoint(0, 10));
    object->Initialize(40, 20, false, 0, 1, 0, 1);
    // The box now has a size but is flattened by its scale. Its centre moves to (20, 0), the point
    // asked about.
    object->SetScaleY(0);
    EXPECT_FALSE(object->ContainsPoint(20, 0));
}

TEST(LMRBasicObject, ATextureWithoutPictureHidesTheObjectAndIsReported) {
    testing_support::DisplayScope scope(true);
    // The collector has to exist before the texture is loaded, since the first expected report
    // comes from the load itself.
    testing_support::ErrorReports* reports = testing_support::ErrorReports::create();
    // A missing file still yields a texture object; only the picture inside it is null, and the
    // object's SetTexture has to tell these two cases apart.
    lumora::LMRTexture2D* missing = lumora::LMRTextureCache::LoadTexture("missing_picture", false, "png");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->texture, nullptr);

    LMRBasicObject* object = newObject();
    // Passing no texture at all is allowed: the object stays visible, and no report for it appears
    // in the list below.
    object->SetTexture(nullptr);
    EXPECT_TRUE(object->IsVisible());
    object->SetTexture(missing);
    EXPECT_FALSE(object->IsVisible());
    object->Draw();  // draws nothing, and nothing breaks
    testing_support::ErrorReports::frame();
    const std::string owner = kestrane::KEInhouseErrorTracker::errorOwnerId();
    // The reports come in the order of the calls, load first and then SetTexture. Both name the
    // file with the -hd suffix, which the request did not contain.
    EXPECT_EQ(reports->texts,
              (std::vector<std::string>{
                  testing_support::reportText("Texture_Loading_Error", "missing_picture-hd.png no such file",
                                              owner),
                  testing_support::reportText("Set_Texture_Error",
                                              "called with null texture missing_picture-hd.png", owner)}));
    reports->stop();
}
