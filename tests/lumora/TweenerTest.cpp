/*
 * Drives the tweener pass by pass and checks the values, finishes and log lines it produces.
 * Tweens are added for a Recorder, frame() runs one pass and drains the pool, and the recorder
 * then holds what its methods were handed. An N-step tween gives a value on each of N passes and
 * finishes on the pass after. The tween list is static and shared between tests, so the fixture
 * empties it after each one. Several tests add or remove tweens from inside a callback, while a
 * pass is still running.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "LMREngine/Tweens/Tweener.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "engine/base/AutoreleasePool.h"
#include "tests/lumora/EasingTable.h"
#include "tests/support/LogCapture.h"

using lumora::Tweener;

namespace {

// A tween's receiver: keeps every value it is handed and counts its finishes. Optional actions run
// inside the calls, where screens start and remove tweens.
class Recorder : public engine::Object {
public:
    ~Recorder() override = default;

    // Copies the number out, because the box is dropped when frame() drains the pool. The action
    // runs after the value is stored, so an action that looks at values.size() already counts the
    // current one.
    void onValue(engine::Object* box) {
        auto* number = dynamic_cast<lumora::BoxedNumber<double>*>(box);
        ASSERT_NE(number, nullptr);
        values.push_back(number->getValue());
        if (valueAction) {
            valueAction();
        }
    }
    // A second value method, so that two tweens on one target can be told apart.
    void onOtherValue(engine::Object* box) {
        otherValues.push_back(static_cast<lumora::BoxedNumber<double>*>(box)->getValue());
    }
    // Counts before running the action, so an action sees finishes == 1 during the first finish.
    void onFinish() {
        ++finishes;
        if (finishAction) {
            finishAction();
        }
    }

    std::vector<double> values;
    std::vector<double> otherValues;
    int finishes = 0;
    std::function<void()> valueAction;
    std::function<void()> finishAction;
};

// The defaults make a straight run from 0 to 100, so step k of n gives 100 * k / n: with 4 steps
// 25, 50, 75 and 100.
void addTween(Recorder& target, int steps, const char* ease = lumora::kTweenEaseNone, float start = 0,
              float end = 100) {
    Tweener::AddTween(ease, start, end, steps, &target, &Recorder::onFinish, &Recorder::onValue);
}

// One frame of the game: a pass, then the end of the frame, which drops the value boxes.
void frame() {
    Tweener::UpdateTweens();
    engine::AutoreleasePool::instance().drain();
}

class TweenerTest : public testing::Test {
protected:
    // A tween left in the static list would be stepped by the next test and would keep
    // IsTweenerActive() true there.
    void TearDown() override { Tweener::RemoveAllTweens(); }
};

TEST_F(TweenerTest, RunOfNStepsGivesNValuesThenFinishesOnTheNextPass) {
    struct Case {
        const char* ease;
        double (*curve)(double, double, double, double);
        float start, end;
        int steps;
    };
    // 0.1 and 0.7 are not floats: the curve runs on the single-precision start and change.
    const Case cases[] = {{lumora::kTweenEaseOutCubic, easeOutCubic, 10, 30, 5},
                          {lumora::kTweenEaseInOutCubic, easeInOutCubic, 0.1f, 0.7f, 7},
                          {lumora::kTweenEaseInExpo, easeInExpo, 0, 100, 3},
                          {lumora::kTweenEaseOutBack, easeOutBack, 1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ease);
        Recorder recorder;
        addTween(recorder, c.steps, c.ease, c.start, c.end);
        // Kept in float because the values are compared exactly: a change worked out in double
        // from 0.1 and 0.7 would differ in its last digits.
        const float change = c.end - c.start;
        // Starts at 1: the first pass already hands over step 1, not the start value, and pass N
        // hands over step N.
        for (int pass = 1; pass <= c.steps; ++pass) {
            frame();
            ASSERT_EQ(recorder.values.size(), static_cast<std::size_t>(pass));
            EXPECT_EQ(recorder.values.back(), c.curve(pass, c.start, change, c.steps));
            EXPECT_EQ(recorder.finishes, 0);
            EXPECT_TRUE(Tweener::IsTweenerActive());
        }
        // The finish takes a pass of its own. With 5 steps the values come on passes 1 to 5 and
        // the finish on pass 6, and the tweener stays active until then.
        frame();
        EXPECT_EQ(recorder.finishes, 1);
        EXPECT_EQ(recorder.values.size(), static_cast<std::size_t>(c.steps));
        EXPECT_FALSE(Tweener::IsTweenerActive());
        // One more pass shows that a finished tween is gone and does not finish twice.
        frame();
        EXPECT_EQ(recorder.finishes, 1);
    }
}

TEST_F(TweenerTest, EachEaseNameSelectsItsOwnCurve) {
    // Sized once and not grown afterwards, so the addresses given to the tweens stay valid.
    std::deque<Recorder> recorders(std::size(easing_table::kCurves));
    for (std::size_t i = 0; i < recorders.size(); ++i) {
        addTween(recorders[i], 12, easing_table::kCurves[i].easeName, 2, 50);
    }
    // 13 passes: 12 that give values and one for the finish.
    for (int pass = 0; pass < 13; ++pass) {
        frame();
    }
    for (std::size_t i = 0; i < recorders.size(); ++i) {
        SCOPED_TRACE(easing_table::kCurves[i].easeName);
        ASSERT_EQ(recorders[i].values.size(), 12u);
        for (int step = 1; step <= 12; ++step) {
            // Running from 2 to 50 is a start of 2 and a change of 48, which is what the curve
            // takes.
            EXPECT_EQ(recorders[i].values[step - 1], easing_table::kCurves[i].curve(step, 2, 48, 12));
        }
        EXPECT_EQ(recorders[i].finishes, 1);
    }
}

TEST_F(TweenerTest, TweenOfZeroOrFewerStepsFinishesOnTheFirstPassWithoutAValue) {
    // A negative count behaves like zero: no value at all, and the finish on the very first pass.
    for (int steps : {0, -3}) {
        Recorder recorder;
        addTween(recorder, steps);
        frame();
        EXPECT_TRUE(recorder.values.empty());
        EXPECT_EQ(recorder.finishes, 1);
        EXPECT_FALSE(Tweener::IsTweenerActive());
    }
}

TEST_F(TweenerTest, TweensEndingTogetherAllFinishAndTheOneBehindStillSteps) {
    Recorder a, b, c, behind;
    addTween(a, 2);
    addTween(b, 2);
    addTween(c, 2);
    addTween(behind, 5);
    frame();
    frame();
    // The third pass ends three neighbouring tweens at once. The one behind them must still get
    // its third value in that same pass.
    frame();
    EXPECT_EQ(a.finishes + b.finishes + c.finishes, 3);
    EXPECT_EQ(behind.values.size(), 3u);
    EXPECT_EQ(behind.finishes, 0);
}

// Methods called during a pass remove tweens before, at and after the one being stepped; every
// tween that remains is still stepped exactly once in that pass.
TEST_F(TweenerTest, RemovalDuringAPassKeepsEveryRemainingTweenSteppedOnce) {
    {
        SCOPED_TRACE("a finish method removes tweens on both sides");
        Recorder doomed, ending, z, w;
        addTween(doomed, 10);
        addTween(ending, 1);
        addTween(z, 10);
        addTween(doomed, 10);
        addTween(w, 10);
        // On the second pass this removes one tween already stepped and one still ahead, with z
        // between that one and the tween now finishing. z and w must be neither skipped nor
        // stepped twice.
        ending.finishAction = [&] { Tweener::RemoveTweensInAScreen(&doomed); };
        frame();
        frame();
        EXPECT_EQ(ending.finishes, 1);
        // Both of its tweens stepped on the first pass; on the second only the one before the removal.
        EXPECT_EQ(doomed.values.size(), 3u);
        EXPECT_EQ(z.values.size(), 2u);
        EXPECT_EQ(w.values.size(), 2u);
        EXPECT_EQ(doomed.finishes, 0);
        // The remaining tweens still point at this block's recorders, so they are removed before
        // those go out of scope.
        Tweener::RemoveAllTweens();
    }
    {
        SCOPED_TRACE("a value method removes its own tween");
        Recorder before, self, after;
        addTween(before, 10);
        addTween(self, 10);
        addTween(after, 10);
        // Removes the tween whose own value method is running, on its second value. A third value
        // or a finish would mean it was still stepped after its removal.
        self.valueAction = [&] {
            if (self.values.size() == 2) {
                Tweener::RemoveTweensInAScreen(&self);
            }
        };
        frame();
        frame();
        frame();
        EXPECT_EQ(self.values.size(), 2u);
        EXPECT_EQ(self.finishes, 0);
        EXPECT_EQ(before.values.size(), 3u);
        EXPECT_EQ(after.values.size(), 3u);
        Tweener::RemoveAllTweens();
    }
    {
        SCOPED_TRACE("a value method removes the tween before it");
        Recorder first, second, third;
        addTween(first, 10);
        addTween(second, 10);
        addTween(third, 10);
        // The first pass steps the first tween before the second removes it, hence its single
        // value. On the next pass there is nothing left to remove, and the third tween still gets
        // one value per pass.
        second.valueAction = [&] { Tweener::RemoveTweensInAScreen(&first); };
        frame();
        frame();
        EXPECT_EQ(first.values.size(), 1u);
        EXPECT_EQ(second.values.size(), 2u);
        EXPECT_EQ(third.values.size(), 2u);
        Tweener::RemoveAllTweens();
    }
    {
        SCOPED_TRACE("a finish method removes every tween");
        Recorder ending, rest;
        // Zero steps, so it finishes on the first pass before the tween behind it has been
        // stepped. Emptying the list at that point must end the pass without touching that tween.
        addTween(ending, 0);
        addTween(rest, 10);
        ending.finishAction = [] { Tweener::RemoveAllTweens(); };
        frame();
        EXPECT_TRUE(rest.values.empty());
        EXPECT_EQ(rest.finishes, 0);
        EXPECT_FALSE(Tweener::IsTweenerActive());
    }
}

TEST_F(TweenerTest, TweenAddedByAFinishMethodStepsInTheSamePass) {
    Recorder recorder;
    addTween(recorder, 1, lumora::kTweenEaseNone, 0, 1);
    // Starts the way back once; without the test on finishes each finish would add another tween.
    // Pass 1 gives 1, and pass 2 finishes, adds the new tween and steps it to 0.5 at once. Pass 3
    // gives 0 and pass 4 is the second finish.
    recorder.finishAction = [&] {
        if (recorder.finishes == 1) {
            addTween(recorder, 2, lumora::kTweenEaseNone, 1, 0);
        }
    };
    frame();
    frame();
    EXPECT_EQ(recorder.finishes, 1);
    EXPECT_EQ(recorder.values, (std::vector<double>{1, 0.5}));
    frame();
    frame();
    EXPECT_EQ(recorder.finishes, 2);
    EXPECT_EQ(recorder.values, (std::vector<double>{1, 0.5, 0}));
}

TEST_F(TweenerTest, PausedTweenKeepsItsCountAndResumesWhereItStood) {
    Recorder paused, running;
    addTween(paused, 4);
    addTween(running, 4);
    frame();
    Tweener::PauseTweensInAScreen(&paused);
    for (int pass = 0; pass < 10; ++pass) {
        frame();
    }
    // The one value from before the pause; ten passes while paused add nothing and use up no
    // steps.
    EXPECT_EQ(paused.values, (std::vector<double>{25}));
    EXPECT_EQ(running.finishes, 1);
    // A paused tween still counts as active, even when it is the only one left.
    EXPECT_TRUE(Tweener::IsTweenerActive());
    Tweener::UnpauseTweensInAScreen(&paused);
    // Three passes for the remaining values 50, 75 and 100, and one for the finish.
    for (int pass = 0; pass < 4; ++pass) {
        frame();
    }
    EXPECT_EQ(paused.values, (std::vector<double>{25, 50, 75, 100}));
    EXPECT_EQ(paused.finishes, 1);
    EXPECT_FALSE(Tweener::IsTweenerActive());
}

TEST_F(TweenerTest, TwoTweensOnOneTargetRunSideBySide) {
    Recorder particle;
    Tweener::AddTween(lumora::kTweenEaseOutSine, 0, 10, 2, &particle, &Recorder::onFinish,
                      &Recorder::onValue);
    Tweener::AddTween(lumora::kTweenEaseOutSine, 0, 20, 4, &particle, nullptr, &Recorder::onOtherValue);
    // By the third pass the 2-step tween has given both values and finished, while the 4-step one
    // has given three values.
    for (int pass = 0; pass < 3; ++pass) {
        frame();
    }
    EXPECT_EQ(particle.values.size(), 2u);
    EXPECT_EQ(particle.finishes, 1);
    EXPECT_EQ(particle.otherValues.size(), 3u);
    // The fourth pass reaches 20 and the fifth ends the tween. It has no finish method, so the
    // count stays at the other tween's single finish.
    frame();
    frame();
    EXPECT_EQ(particle.otherValues.back(), 20);
    EXPECT_EQ(particle.finishes, 1);
    EXPECT_FALSE(Tweener::IsTweenerActive());
}

TEST_F(TweenerTest, RemovalsTakeAdjacentTweensAtTheHeadAndCallNoFinish) {
    Recorder screen, other, third;
    addTween(screen, 3);
    addTween(screen, 3);
    addTween(screen, 3);
    addTween(other, 3);
    addTween(third, 3, lumora::kTweenEaseNone, 0, 30);
    frame();
    // Three matching tweens in a row at the head: a removal that stepped over the neighbour of the
    // one it just took would leave one behind, and it would show as a fourth value.
    Tweener::RemoveTweensInAScreen(&screen);
    frame();
    EXPECT_EQ(screen.values.size(), 3u);
    EXPECT_EQ(other.values.size(), 2u);
    EXPECT_EQ(third.values, (std::vector<double>{10, 20}));
    Tweener::RemoveAllTweens();
    EXPECT_FALSE(Tweener::IsTweenerActive());
    frame();
    // Being removed is not finishing: neither kind of removal may call the finish method.
    EXPECT_EQ(screen.finishes + other.finishes + third.finishes, 0);
}

TEST_F(TweenerTest, TweenWithoutTargetOrMethodsStillRunsItsCount) {
    Tweener::AddTween(lumora::kTweenEaseNone, 0, 1, 2, nullptr, nullptr, nullptr);
    Recorder finishOnly;
    Tweener::AddTween(lumora::kTweenEaseNone, 0, 1, 2, &finishOnly, &Recorder::onFinish, nullptr);
    // Null methods are skipped but the count still runs: two passes use up the steps and the third
    // ends both tweens.
    frame();
    frame();
    EXPECT_TRUE(Tweener::IsTweenerActive());
    EXPECT_EQ(finishOnly.finishes, 0);
    frame();
    EXPECT_EQ(finishOnly.finishes, 1);
    EXPECT_FALSE(Tweener::IsTweenerActive());
}

TEST_F(TweenerTest, UnknownEaseNameFallsBackToEaseNoneWithALogLine) {
    // "easeoutcubic" differs from a known name only in case, so the lookup has to be
    // case-sensitive.
    for (const char* name : {"EaseSideways", "easeoutcubic", ""}) {
        testing_support::LogCapture log;
        Recorder recorder;
        addTween(recorder, 4, name, 0, 8);
        EXPECT_EQ(log.count("unknown ease \"" + std::string(name) + "\", using EaseNone"), 1u) << name;
        for (int pass = 0; pass < 5; ++pass) {
            frame();
        }
        // The straight run from 0 to 8 in 4 steps, that is 2 more on each pass.
        EXPECT_EQ(recorder.values, (std::vector<double>{2, 4, 6, 8})) << name;
        EXPECT_EQ(recorder.finishes, 1);
    }
}

TEST_F(TweenerTest, FullListRefusesTheNextTweenWithALogLine) {
    // One recorder more than the list has places, for the tween that is refused.
    std::deque<Recorder> recorders(Tweener::kMaxTweens + 1);
    for (int i = 0; i < Tweener::kMaxTweens; ++i) {
        addTween(recorders[i], 1);
    }
    // Begun only after the list is full, so the refusal is the line it counts.
    testing_support::LogCapture log;
    addTween(recorders.back(), 1);
    EXPECT_EQ(log.count("tween list full (200 tweens), EaseNone tween not added"), 1u);
    frame();
    frame();
    for (int i = 0; i < Tweener::kMaxTweens; ++i) {
        ASSERT_EQ(recorders[i].finishes, 1) << i;
    }
    EXPECT_TRUE(recorders.back().values.empty());
    EXPECT_EQ(recorders.back().finishes, 0);
    // The second pass finished the whole list and freed its places, so the same tween is now
    // accepted. The refusal is not lasting.
    addTween(recorders.back(), 1);
    frame();
    EXPECT_EQ(recorders.back().values.size(), 1u);
}

}  // namespace
