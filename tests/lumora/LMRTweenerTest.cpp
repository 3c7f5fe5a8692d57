/*
 * Checks LMRTweener pass by pass: each UpdateTweens call moves a glide by its remaining gap over
 * the divisor, until the gap is small enough to land exactly on the target. The fixture starts
 * glides that report to a recorder, drives the passes itself and compares positions, recorded
 * calls and the active state. The tweener is used through static calls, so its list of glides is
 * shared by all tests and has to be emptied between them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Tweens/LMRTweener.h"
#include "tests/support/LogCapture.h"

using lumora::LMRBasicObject;
using lumora::LMRTweener;

namespace {

// Receives the glide's calls; optional actions run inside them.
class GlideRecorder : public engine::Object {
public:
    ~GlideRecorder() override = default;
    // Takes the position during the call, since the object moves on with the next pass. The cast
    // holds because the glides here are started only on LMRBasicObject instances.
    void onValue(engine::Object* object) {
        valueObjects.push_back(object);
        xs.push_back(static_cast<LMRBasicObject*>(object)->GetCenterX());
    }
    void onFinish(engine::Object* object) {
        finishedObjects.push_back(object);
        if (finishAction) {
            finishAction();
        }
    }
    std::vector<engine::Object*> valueObjects;
    std::vector<float> xs;
    std::vector<engine::Object*> finishedObjects;
    std::function<void()> finishAction;
};

class LMRTweenerTest : public testing::Test {
protected:
    void SetUp() override {
        object = new LMRBasicObject();
        other = new LMRBasicObject();
        object->SetCenter(0, 0);
        other->SetCenter(0, 0);
    }
    void TearDown() override {
        // The glides go first: they name the two objects released below and the recorder destroyed
        // with the fixture, and would otherwise still be listed in the next test.
        LMRTweener::RemoveAllTweens();
        object->release();
        other->release();
    }
    void glide(LMRBasicObject* what, float x, float y, int divisor) {
        LMRTweener::AddTween(what, x, y, divisor, &recorder, &GlideRecorder::onFinish,
                             &GlideRecorder::onValue);
    }
    // Passes until the object's glide has gone; the number of passes.
    int runToEnd(const LMRBasicObject* what, int limit = 1000) {
        int passes = 0;
        while (LMRTweener::IsTweenActiveForObject(what) && passes < limit) {
            LMRTweener::UpdateTweens();
            ++passes;
        }
        return passes;
    }

    LMRBasicObject* object = nullptr;
    LMRBasicObject* other = nullptr;
    GlideRecorder recorder;
};

TEST_F(LMRTweenerTest, HundredPointsWithDivisorTenEndOnFrameSixtySixExactlyOnTarget) {
    glide(object, 100, 0, 10);
    // The gap after n frames is 100 * 0.9^n: about 0.106 after 65 and 0.096 after 66, the first
    // value under the 0.1 at which the glide ends.
    EXPECT_EQ(runToEnd(object), 66);
    EXPECT_EQ(object->GetCenterX(), 100.0f);
    EXPECT_EQ(object->GetCenterY(), 0.0f);
    ASSERT_EQ(recorder.xs.size(), 65u);  // every frame but the last
    // Each step is a tenth of what is left: 0 + 100/10 = 10, 10 + 90/10 = 19, 19 + 81/10 = 27.1.
    EXPECT_FLOAT_EQ(recorder.xs[0], 10.0f);
    EXPECT_FLOAT_EQ(recorder.xs[1], 19.0f);
    EXPECT_FLOAT_EQ(recorder.xs[2], 27.1f);
    EXPECT_GT(100.0f - recorder.xs.back(), 0.1f);
    EXPECT_EQ(recorder.finishedObjects, std::vector<engine::Object*>{object});
    EXPECT_EQ(recorder.valueObjects.front(), object);
    EXPECT_FALSE(LMRTweener::IsTweenerActive());
}

TEST_F(LMRTweenerTest, FirstFrameEndingsCallTheFinishMethodOnly) {
    struct Case {
        float startX;
        int divisor;
    };
    // Three ways to arrive at once: a gap of only 0.05, a divisor of 1 that covers the whole gap,
    // and a divisor of 0, which has to end on the target instead of being divided by.
    for (const Case& c : {Case{99.95f, 10}, Case{0.0f, 1}, Case{0.0f, 0}}) {
        SCOPED_TRACE(c.divisor);
        recorder.xs.clear();
        recorder.finishedObjects.clear();
        object->SetCenter(c.startX, 0);
        glide(object, 100, 0, c.divisor);
        LMRTweener::UpdateTweens();
        EXPECT_EQ(object->GetCenterX(), 100.0f);
        EXPECT_TRUE(recorder.xs.empty());
        EXPECT_EQ(recorder.finishedObjects.size(), 1u);
        EXPECT_FALSE(LMRTweener::IsTweenActiveForObject(object));
    }
}

TEST_F(LMRTweenerTest, RefusedWhileGlidingAcceptedAfterwards) {
    glide(object, 100, 0, 10);
    testing_support::LogCapture logs;
    glide(object, -50, 0, 2);
    EXPECT_EQ(logs.count("Error adding tween...already tweening object"), 1u);
    LMRTweener::UpdateTweens();
    EXPECT_FLOAT_EQ(object->GetCenterX(), 10.0f);  // the first glide goes on unchanged

    // The finish method runs while the ended glide is still listed: a new glide of the object is refused.
    recorder.finishAction = [this] { glide(object, 0, 0, 2); };
    runToEnd(object);
    EXPECT_EQ(logs.count("Error adding tween...already tweening object"), 2u);
    EXPECT_FALSE(LMRTweener::IsTweenActiveForObject(object));

    recorder.finishAction = nullptr;
    glide(object, 0, 0, 1);
    EXPECT_TRUE(LMRTweener::IsTweenActiveForObject(object));
}

TEST_F(LMRTweenerTest, PauseKeepsThePointAndUnpauseGoesOnFromIt) {
    GlideRecorder otherTarget;
    glide(object, 100, 0, 2);
    LMRTweener::AddTween(other, 0, 100, 2, &otherTarget, nullptr, &GlideRecorder::onValue);
    LMRTweener::UpdateTweens();
    // Pausing goes by the target passed to AddTween, so only the glide that reports to recorder
    // stops. It waits at 50 while the other halves its gap in six passes altogether: 100 - 100/64
    // = 98.4375.
    LMRTweener::PauseTweensInAScreen(&recorder);
    for (int i = 0; i < 5; ++i) {
        LMRTweener::UpdateTweens();
    }
    EXPECT_FLOAT_EQ(object->GetCenterX(), 50.0f);
    EXPECT_FLOAT_EQ(other->GetCenterY(), 98.4375f);  // the other target's glide kept moving
    EXPECT_TRUE(LMRTweener::IsTweenerActive());
    LMRTweener::UnpauseTweensInAScreen(&recorder);
    // The first pass after the pause covers half of the remaining 50, with no catching up for the
    // five passes missed.
    LMRTweener::UpdateTweens();
    EXPECT_FLOAT_EQ(object->GetCenterX(), 75.0f);
}

TEST_F(LMRTweenerTest, RemovalEndsAGlideWithoutItsFinishMethod) {
    EXPECT_FALSE(LMRTweener::RemoveTweenOfObject(object));
    // A value method that removes a later glide of the same pass: that glide is not run.
    GlideRecorder remover;
    LMRBasicObject* third = new LMRBasicObject();
    third->SetCenter(0, 0);
    struct Remover : GlideRecorder {
        LMRBasicObject* victim = nullptr;
        void onValueRemoving(engine::Object*) { LMRTweener::RemoveTweenOfObject(victim); }
    } removing;
    removing.victim = other;
    LMRTweener::AddTween(object, 100, 0, 10, &removing, nullptr, &Remover::onValueRemoving);
    glide(other, 100, 0, 10);
    // Added after the victim: it must still get its step in this pass, so a removal in mid-pass
    // may not skip the glide that follows.
    LMRTweener::AddTween(third, 100, 0, 10, &remover, nullptr, &GlideRecorder::onValue);
    LMRTweener::UpdateTweens();
    EXPECT_FLOAT_EQ(object->GetCenterX(), 10.0f);
    EXPECT_FLOAT_EQ(other->GetCenterX(), 0.0f);
    EXPECT_FLOAT_EQ(third->GetCenterX(), 10.0f);
    EXPECT_FALSE(LMRTweener::IsTweenActiveForObject(other));
    EXPECT_TRUE(recorder.finishedObjects.empty());
    LMRTweener::RemoveAllTweens();
    EXPECT_FALSE(LMRTweener::IsTweenerActive());
    EXPECT_TRUE(recorder.finishedObjects.empty());
    third->release();
}

}  // namespace
