// The display object's motion player, drag and clipping.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Geometry/LMRRectangle.h"
#include "LMREngine/Geometry/LMRVector2.h"
#include "LMREngine/Motion/LMRMotionTweenCache.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteFrame.h"
#include "LMREngine/Tweens/LMRTweener.h"

namespace {

using lumora::EngineUtils;
using lumora::LMRBasicObject;
using lumora::LMRMotionTweenCache;

// Exposes the current sprite frame, which only a sheet animation sets otherwise.
class FramedObject : public LMRBasicObject {
public:
    void UseFrame(lumora::LMRSpriteFrame* frame) { spriteFrame_ = frame; }
};

struct Released {
    template <typename T>
    void operator()(T* object) const {
        object->release();
    }
};
template <typename T>
using Held = std::unique_ptr<T, Released>;

class DisplayObjectExtras : public testing::Test {
protected:
    void SetUp() override {
        EngineUtils::GetInstance()->setIsHDDisplay(true);
        EngineUtils::GetInstance()->designHeight = 320;
    }
    void TearDown() override {
        LMRMotionTweenCache::GetInstance()->RemoveAllForTesting();
        lumora::LMRTweener::RemoveAllTweens();
        EngineUtils::GetInstance()->ResetDisplayValuesForTesting();
    }

    // A motion of `frames` frames whose scale x is f + 1 on frame f, at centre (10 f, 20 f) in
    // design points (the file counts on an HD display, y down from 320).
    static std::string writeMotion(const std::string& name, int frames) {
        const std::string base = testing::TempDir() + name;
        std::ofstream out(base + ".xml");
        out << "<Motion duration=\"" << frames << "\"><Source x=\"0\" y=\"640\" rotation=\"0\" scaleX=\"1\" "
            << "scaleY=\"1\" frameRate=\"30\"/>";
        for (int f = 1; f < frames; ++f) {
            out << "<Keyframe index=\"" << f << "\" x=\"" << 20 * f << "\" y=\"" << -40 * f << "\" scaleX=\""
                << f + 1 << "\" rotation=\"" << -f << "\"><Color alphaMultiplier=\"0." << f
                << "\"/></Keyframe>";
        }
        out << "</Motion>";
        return base;
    }
};

TEST_F(DisplayObjectExtras, AMotionPlaysItsPassesAndStops) {
    const std::string name = writeMotion("five", 5);
    ASSERT_TRUE(LMRMotionTweenCache::GetInstance()->LoadMotionTween(name));
    Held<LMRBasicObject> object(new LMRBasicObject());
    object->Initialize(8, 4, false, 0, 1, 0, 1);
    object->SetRotation(45);
    object->PlayMotionTweenWithName(name, 2);
    ASSERT_TRUE(object->IsMotionTweening());
    EXPECT_FLOAT_EQ(object->GetRotationCenter()->x, 4);
    EXPECT_FLOAT_EQ(object->GetRotationCenter()->y, 2);

    std::vector<int> shown;
    for (int step = 0; step < 10 && object->IsMotionTweening(); ++step) {
        object->ApplyMotionTween();
        if (object->IsMotionTweening()) {
            shown.push_back(static_cast<int>(object->GetXScale()) - 1);
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 0, 1, 2, 3, 4}));
    EXPECT_FALSE(object->IsMotionTweening());
    // The last frame applied stays: frame 4 at its absolute centre, turned from the start rotation.
    EXPECT_FLOAT_EQ(object->GetCenterX(), 40);
    EXPECT_FLOAT_EQ(object->GetCenterY(), 80);
    EXPECT_FLOAT_EQ(object->GetRotation(), 45 + 4);
    EXPECT_NEAR(object->GetAlpha(), 0.4f, 1e-6);
}

TEST_F(DisplayObjectExtras, AnchoredPausedEndlessAndUnknownMotions) {
    const std::string name = writeMotion("three", 3);
    ASSERT_TRUE(LMRMotionTweenCache::GetInstance()->LoadMotionTween(name));
    Held<LMRBasicObject> object(new LMRBasicObject());
    object->Initialize(10, 10, false, 0, 1, 0, 1);
    object->SetCenter(100, 200);

    object->PlayMotionTweenWithName(name, -1, true);  // anchored on the object's centre
    object->ApplyMotionTween();
    EXPECT_FLOAT_EQ(object->GetCenterX(), 110);
    EXPECT_FLOAT_EQ(object->GetCenterY(), 220);
    object->PauseMotionTween();
    object->ApplyMotionTween();
    EXPECT_FLOAT_EQ(object->GetCenterX(), 110);
    object->ResumeMotionTween();
    for (int i = 0; i < 30; ++i) {
        object->ApplyMotionTween();
    }
    EXPECT_TRUE(object->IsMotionTweening());  // -1 plays forever
    object->StopMotionTween();
    EXPECT_FALSE(object->IsMotionTweening());

    // Unknown names start nothing and keep the anchored bases.
    object->PlayMotionTweenWithName("never loaded", 1, 0.0f, 0.0f);
    EXPECT_FALSE(object->IsMotionTweening());
    object->PlayMotionTweenWithName(name, 1);
    object->ApplyMotionTween();
    EXPECT_FLOAT_EQ(object->GetCenterX(), 110);

    // Draw takes the step while a motion runs.
    object->PlayMotionTweenWithName(name, 1);
    object->Draw();
    EXPECT_FLOAT_EQ(object->GetXScale(), 2);
    object->StopMotionTween();
    object->Draw();
    EXPECT_FLOAT_EQ(object->GetXScale(), 2);

    // A repeat count of 0 stops after one pass, as 1 does.
    object->PlayMotionTweenWithName(name, 0);
    int steps = 0;
    while (object->IsMotionTweening() && steps < 10) {
        object->ApplyMotionTween();
        ++steps;
    }
    EXPECT_EQ(steps, 3);
}

TEST_F(DisplayObjectExtras, StartingADragEndsThePreviousOneWithAGlideBack) {
    Held<LMRBasicObject> a(new LMRBasicObject());
    Held<LMRBasicObject> b(new LMRBasicObject());
    a->Initialize(10, 10, false, 0, 1, 0, 1);
    b->Initialize(10, 10, false, 0, 1, 0, 1);
    a->SetCenter(50.7f, 60.2f);
    b->SetCenter(5, 6);
    EngineUtils* settings = EngineUtils::GetInstance();

    a->StartDrag();
    EXPECT_EQ(settings->draggedObject, a.get());
    EXPECT_EQ(settings->dragStartX, 50);
    EXPECT_EQ(settings->dragStartY, 60);
    a->SetCenter(150, 160);  // dragged away
    b->StartDrag();
    EXPECT_TRUE(lumora::LMRTweener::IsTweenActiveForObject(a.get()));
    EXPECT_FALSE(lumora::LMRTweener::IsTweenActiveForObject(b.get()));
    EXPECT_EQ(settings->draggedObject, b.get());
    EXPECT_EQ(settings->dragStartX, 5);
    EXPECT_EQ(settings->dragStartY, 6);

    // A tenth of the way left each frame, back to where its drag began.
    lumora::LMRTweener::UpdateTweens();
    EXPECT_NEAR(a->GetCenterX(), 150 - 10.0f, 1e-3);
    EXPECT_NEAR(a->GetCenterY(), 160 - 10.0f, 1e-3);
    for (int i = 0; i < 200 && lumora::LMRTweener::IsTweenActiveForObject(a.get()); ++i) {
        lumora::LMRTweener::UpdateTweens();
    }
    EXPECT_FALSE(lumora::LMRTweener::IsTweenActiveForObject(a.get()));
    EXPECT_NEAR(a->GetCenterX(), 50, 0.1);
    EXPECT_NEAR(a->GetCenterY(), 60, 0.1);

    b->StopDrag();
    EXPECT_TRUE(lumora::LMRTweener::IsTweenActiveForObject(b.get()));
    EXPECT_EQ(settings->draggedObject, nullptr);
    EXPECT_EQ(settings->dragStartX, 0);
    EXPECT_EQ(settings->dragStartY, 0);
    lumora::LMRTweener::RemoveAllTweens();

    // An object that goes while dragged leaves no drag record behind.
    auto* gone = new LMRBasicObject();
    gone->StartDrag();
    gone->release();
    EXPECT_EQ(settings->draggedObject, nullptr);
    a->StartDrag();
    EXPECT_EQ(settings->draggedObject, a.get());

    // An object that goes while it glides back takes its glide with it: the next frame would
    // move freed memory.
    auto* gliding = new LMRBasicObject();
    gliding->SetCenter(100, 100);
    gliding->StartDrag();
    lumora::LMRTweener::RemoveTweenOfObject(a.get());
    gliding->SetCenter(200, 200);
    gliding->StopDrag();
    EXPECT_TRUE(lumora::LMRTweener::IsTweenActiveForObject(gliding));
    gliding->release();
    EXPECT_FALSE(lumora::LMRTweener::IsTweenerActive());
    lumora::LMRTweener::UpdateTweens();
}

TEST_F(DisplayObjectExtras, ClipCropsTheFrameToTheMask) {
    struct Case {
        const char* name;
        bool rotated;
        int maskX, maskY, maskW, maskH;
        float sourceX, sourceY, width, height, offsetX, offsetY;
    };
    // A 40 x 40 frame at sheet position (100, 200), the object at (0, 0), no trim offset.
    const Case cases[] = {
        {"right cut", false, 0, 0, 30, 100, 100, 200, 30, 40, 0, 0},
        {"left cut", false, 10, 0, 90, 100, 110, 200, 30, 40, 10, 0},
        {"top cut", false, 0, 0, 100, 25, 100, 215, 40, 25, 0, 0},
        {"bottom cut", false, 0, 5, 100, 100, 100, 200, 40, 35, 0, 5},
        {"all sides", false, 10, 5, 20, 30, 110, 205, 20, 30, 10, 5},
        {"mask to the right", false, 50, 0, 10, 100, 100, 200, 0, 40, 0, 0},
        {"mask above", false, 0, 60, 100, 10, 100, 200, 40, 0, 0, 0},
        {"mask covers", false, -10, -10, 100, 100, 100, 200, 40, 40, 0, 0},
        // A frame turned in the sheet moves the other sheet axis.
        {"rotated left cut", true, 10, 0, 90, 100, 100, 210, 30, 40, 10, 0},
        {"rotated bottom cut", true, 0, 5, 100, 100, 105, 200, 40, 35, 0, 5},
        {"rotated top cut", true, 0, 0, 100, 30, 100, 200, 40, 30, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held<lumora::LMRSpriteFrame> frame(new lumora::LMRSpriteFrame());
        frame->InitializeSpriteFrameWithRect({{100, 200}, {40, 40}}, {40, 40}, {0, 0}, c.rotated);
        Held<FramedObject> object(new FramedObject());
        object->UseFrame(frame.get());
        object->SetMaskRect(c.maskX, c.maskY, c.maskW, c.maskH);
        object->Clip();
        const lumora::LMRRectangle* source = object->GetDrawRect();
        EXPECT_FLOAT_EQ(source->x, c.sourceX);
        EXPECT_FLOAT_EQ(source->y, c.sourceY);
        EXPECT_FLOAT_EQ(source->width, c.width);
        EXPECT_FLOAT_EQ(source->height, c.height);
        EXPECT_FLOAT_EQ(object->GetOffsetX(), c.offsetX);
        EXPECT_FLOAT_EQ(object->GetOffsetY(), c.offsetY);
        EXPECT_EQ(object->IsRotatedFrame(), c.rotated);
        EXPECT_EQ(object->GetSpriteFrame(), frame.get());
        object->UseFrame(nullptr);
    }

    // Without a frame the source rectangle stands in for one, for this call only.
    Held<LMRBasicObject> plain(new LMRBasicObject());
    plain->InitializeSimple(0, 0, 40, 40, nullptr);
    plain->SetMaskRect(10, 0, 90, 100);
    plain->Clip();
    EXPECT_FLOAT_EQ(plain->GetDrawRect()->x, 10);
    EXPECT_FLOAT_EQ(plain->GetDrawRect()->width, 30);
    EXPECT_FLOAT_EQ(plain->GetOffsetX(), 10);
    EXPECT_EQ(plain->GetSpriteFrame(), nullptr);

    // All four sides on a frameless object at (5, 5): the offset starts at 0 and the size is the
    // source rectangle's.
    Held<LMRBasicObject> boxed(new LMRBasicObject());
    boxed->InitializeSimple(100, 200, 40, 40, nullptr);
    boxed->SetPosition(5, 5);
    boxed->SetMaskRect(15, 10, 20, 30);
    boxed->Clip();
    EXPECT_FLOAT_EQ(boxed->GetDrawRect()->x, 110);
    EXPECT_FLOAT_EQ(boxed->GetDrawRect()->y, 205);
    EXPECT_FLOAT_EQ(boxed->GetDrawRect()->width, 20);
    EXPECT_FLOAT_EQ(boxed->GetDrawRect()->height, 30);
    EXPECT_FLOAT_EQ(boxed->GetOffsetX(), 10);
    EXPECT_FLOAT_EQ(boxed->GetOffsetY(), 5);
    EXPECT_FLOAT_EQ(boxed->GetWidth(), 40);
    EXPECT_FLOAT_EQ(boxed->GetHeight(), 40);
    EXPECT_FALSE(boxed->IsRotatedFrame());
}

}  // namespace
