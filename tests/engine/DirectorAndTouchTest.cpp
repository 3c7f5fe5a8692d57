// The director's frame and scene switch, and touch and back-key delivery to layers. No GL: the
// director runs frames without a surface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/String.h"
#include "engine/render/MatrixStack.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

namespace {

// One call a layer heard. The ids and locations match by index and stay empty for enter, exit and
// back.
struct Delivery {
    std::string what;
    std::vector<int> ids;
    std::vector<engine::Point> locations;
};

// Writes every call into a log owned by the test. Several layers can share that log, so it shows
// the order between them, and the name in front of each entry tells them apart.
class RecordingLayer : public engine::Layer {
public:
    explicit RecordingLayer(std::vector<Delivery>& log, std::string name = "")
        : log_(log), name_(std::move(name)) {}
    void onEnter() override {
        Layer::onEnter();
        log_.push_back({name_ + "enter", {}, {}});
    }
    void onExit() override {
        Layer::onExit();
        log_.push_back({name_ + "exit", {}, {}});
    }
    void onTouchesBegan(const engine::TouchSet& t) override { record("began", t); }
    void onTouchesMoved(const engine::TouchSet& t) override { record("moved", t); }
    void onTouchesEnded(const engine::TouchSet& t) override { record("ended", t); }
    void onTouchesCancelled(const engine::TouchSet& t) override { record("cancelled", t); }
    void onBackKey() override { log_.push_back({name_ + "back", {}, {}}); }

private:
    // Copies the id and location of each touch during the call, so the log does not depend on
    // touch objects that live only as long as the dispatcher keeps them.
    void record(const char* what, const engine::TouchSet& touches) {
        Delivery d{name_ + what, {}, {}};
        for (engine::Touch* touch : touches) {
            d.ids.push_back(touch->id());
            d.locations.push_back(touch->location());
        }
        log_.push_back(d);
    }
    std::vector<Delivery>& log_;
    std::string name_;
};

// The director is shared by the whole process, so each test leaves it ended, running again if it
// was paused, and without a frame handler.
class DirectorTest : public testing::Test {
protected:
    void TearDown() override {
        engine::Director& director = engine::Director::instance();
        director.end();
        director.resume();
        // A test's handler captures its local variables by reference and must not be called once
        // the test has returned.
        director.setFrameHandler(nullptr);
    }

    // Builds a scene with one recording layer that listens for touches and the back key. layer_
    // points at the layer made last and holds no reference, so it is good only while the scene
    // keeps that layer.
    engine::Scene* sceneWithLayer(const std::string& name = "") {
        engine::Scene* scene = engine::Scene::create();
        auto* layer = new RecordingLayer(log_, name);
        layer->setTouchEnabled(true);
        layer->setKeypadEnabled(true);
        scene->addChild(layer);
        // The scene holds its own reference from addChild, so the one from new is dropped and the
        // layer lives as long as the scene keeps it.
        layer->release();
        layer_ = layer;
        return scene;
    }

    std::vector<Delivery> log_;
    RecordingLayer* layer_ = nullptr;
};

TEST_F(DirectorTest, ObjectsMadeDuringAFrameDieAtItsEndAndPauseStopsFrames) {
    engine::Director& director = engine::Director::instance();
    engine::String* kept = nullptr;
    int handled = 0;
    director.setFrameHandler([&] {
        ++handled;
        engine::String* made = engine::String::create("frame");
        // kept stays set after its release further down, so later frames only compare it with null
        // and never touch the object again.
        if (!kept) {
            kept = made;
            kept->retain();
        }
        // In the first frame the string has two references, the frame's own and the one retained
        // here. In later frames it has just the frame's.
        EXPECT_EQ(made->retainCount(), handled == 1 ? 2 : 1);
    });
    // Earlier tests may have run frames on the same director, so the count is compared with its
    // starting value.
    const std::uint64_t before = director.frameCount();
    director.mainLoop();
    EXPECT_EQ(kept->retainCount(), 1);  // the frame's reference went with the frame
    kept->release();

    director.pause();
    EXPECT_TRUE(director.isPaused());
    // While paused, mainLoop neither runs the handler nor counts a frame. The four calls in this
    // test therefore add only 2 to frameCount.
    director.mainLoop();
    director.mainLoop();
    EXPECT_EQ(handled, 1);
    director.resume();
    director.mainLoop();
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(director.frameCount(), before + 2);
    EXPECT_EQ(director.animationInterval(), 1.0 / 60.0);
    EXPECT_FALSE(director.isDisplayingStats());
    EXPECT_EQ(director.winSize(), (engine::Size{960, 640}));
}

TEST_F(DirectorTest, AScenesGoesOnStageAtTheNextFrameAndTheOldOneLeaves) {
    engine::Director& director = engine::Director::instance();
    // The scene is only put in line here. Its layer enters when the next frame is drawn, which is
    // why the log is still empty on the next line.
    director.runWithScene(sceneWithLayer("a:"));
    EXPECT_TRUE(log_.empty());
    director.drawFrame();
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].what, "a:enter");
    engine::Scene* first = director.runningScene();
    // Keeps the first scene alive past the switch, so that its count can be read afterwards. A
    // count of 1 then means this reference is the only one left.
    first->retain();

    director.replaceScene(sceneWithLayer("b:"));
    director.drawFrame();
    ASSERT_EQ(log_.size(), 3u);
    // The old scene leaves before the new one enters, so the two are not on stage together.
    EXPECT_EQ(log_[1].what, "a:exit");
    EXPECT_EQ(log_[2].what, "b:enter");
    EXPECT_EQ(first->retainCount(), 1);  // the director let it go
    first->release();
    // Only the running scene's layer receives input.
    director.touchDispatcher().handleBackKey();
    ASSERT_EQ(log_.size(), 4u);
    EXPECT_EQ(log_[3].what, "b:back");
}

TEST_F(DirectorTest, TouchSetsReachTheLayerWithIdsAndLocations) {
    engine::Director& director = engine::Director::instance();
    engine::TouchDispatcher& touches = director.touchDispatcher();
    director.runWithScene(sceneWithLayer());
    director.drawFrame();
    log_.clear();

    // The ids are deliberately not in rising order: the layer must get them as they came in, each
    // with the location at the same index.
    const int twoIds[] = {7, 3};
    const engine::Point twoAt[] = {{10, 20}, {300, 400}};
    touches.handleTouches(engine::TouchPhase::Began, twoIds, twoAt, 2);
    const int one[] = {3};
    const engine::Point moved[] = {{305, 395}};
    touches.handleTouches(engine::TouchPhase::Moved, one, moved, 1);
    const int unknown[] = {99};
    touches.handleTouches(engine::TouchPhase::Moved, unknown, moved, 1);  // never went down: dropped
    touches.handleTouches(engine::TouchPhase::Began, one, moved, 1);      // already down: dropped
    touches.handleTouches(engine::TouchPhase::Ended, one, moved, 1);
    // Touch 3 has ended and touch 7 is still down, so cancelAll has one touch to report, at (10,
    // 20) where it was last seen.
    EXPECT_EQ(touches.touchesDown(), 1u);
    touches.cancelAll();
    EXPECT_EQ(touches.touchesDown(), 0u);
    touches.handleBackKey();

    // Began, moved, ended, cancelled and back make five. The two dropped events in between left no
    // entry.
    ASSERT_EQ(log_.size(), 5u);
    EXPECT_EQ(log_[0].what, "began");
    EXPECT_EQ(log_[0].ids, (std::vector<int>{7, 3}));
    EXPECT_EQ(log_[0].locations[1], (engine::Point{300, 400}));
    EXPECT_EQ(log_[1].what, "moved");
    EXPECT_EQ(log_[1].ids, (std::vector<int>{3}));
    EXPECT_EQ(log_[1].locations[0], (engine::Point{305, 395}));
    EXPECT_EQ(log_[2].what, "ended");
    EXPECT_EQ(log_[3].what, "cancelled");
    EXPECT_EQ(log_[3].ids, (std::vector<int>{7}));
    EXPECT_EQ(log_[3].locations[0], (engine::Point{10, 20}));
    EXPECT_EQ(log_[4].what, "back");

    // A layer that stops listening, or leaves the stage, hears nothing more.
    layer_->setTouchEnabled(false);
    touches.handleTouches(engine::TouchPhase::Began, one, moved, 1);
    // The dispatcher still counts touch 3 as down although no layer listened, so it is cleared
    // here.
    touches.cancelAll();
    // The scene held the layer's only reference, so layer_ must not be used after this line.
    layer_->removeFromParent();
    touches.handleBackKey();
    EXPECT_EQ(log_.size(), 6u);  // only the exit
    EXPECT_EQ(log_.back().what, "exit");
}

TEST_F(DirectorTest, ALayerCreatedLeftAndDestroyedDuringDeliveryIsSafe) {
    engine::Director& director = engine::Director::instance();
    engine::TouchDispatcher& touches = director.touchDispatcher();
    struct SelfRemovingLayer : engine::Layer {
        int backs = 0;
        void onBackKey() override {
            ++backs;
            removeFromParent();  // the last reference: destroyed inside its own handler's caller
        }
    };
    engine::Scene* scene = sceneWithLayer();
    auto* leaving = new SelfRemovingLayer();
    leaving->setKeypadEnabled(true);
    scene->addChild(leaving);
    // Leaves the scene as the sole owner, so that removeFromParent in the handler really destroys
    // the layer while the back key is being delivered.
    leaving->release();
    director.runWithScene(scene);
    director.drawFrame();
    log_.clear();
    touches.handleBackKey();
    // The second delivery shows that the destroyed layer is no longer among the listeners, as a
    // leftover entry would lead to a call on a dead object.
    touches.handleBackKey();
    ASSERT_EQ(log_.size(), 2u);  // the recording layer both times; the other went after the first
}

// Handlers that start another delivery (cancelling every touch from inside a touch or back-key
// handler) must not end a touch twice, free one still being delivered, or skip other layers.
TEST_F(DirectorTest, HandlersThatCancelEveryTouchDuringDeliveryAreSafe) {
    engine::Director& director = engine::Director::instance();
    engine::TouchDispatcher& touches = director.touchDispatcher();
    // Records each call first and then cancels every touch if that call is the one named in
    // cancelOn. Its own entry therefore comes before whatever the nested cancel delivers.
    struct CancellingLayer : RecordingLayer {
        using RecordingLayer::RecordingLayer;
        const char* cancelOn = "";
        void onTouchesBegan(const engine::TouchSet& t) override {
            RecordingLayer::onTouchesBegan(t);
            cancelIf("began");
        }
        void onTouchesEnded(const engine::TouchSet& t) override {
            RecordingLayer::onTouchesEnded(t);
            cancelIf("ended");
        }
        void onBackKey() override {
            RecordingLayer::onBackKey();
            cancelIf("back");
        }
        void cancelIf(const std::string& when) {
            if (when == cancelOn) {
                engine::Director::instance().touchDispatcher().cancelAll();
            }
        }
    };
    engine::Scene* scene = engine::Scene::create();
    auto* canceller = new CancellingLayer(log_, "c:");
    canceller->setTouchEnabled(true);
    canceller->setKeypadEnabled(true);
    auto* second = new RecordingLayer(log_, "t:");  // hears touches only
    second->setTouchEnabled(true);
    auto* third = new RecordingLayer(log_, "k:");  // hears the back key only
    third->setKeypadEnabled(true);
    // Children are added in the order c, t, k, and the expected lists below rely on layers hearing
    // events in that same order.
    for (engine::Layer* layer : {static_cast<engine::Layer*>(canceller), static_cast<engine::Layer*>(second),
                                 static_cast<engine::Layer*>(third)}) {
        scene->addChild(layer);
        layer->release();
    }
    director.runWithScene(scene);
    director.drawFrame();
    // Returns the names logged since the last call and empties the log, so each step below is
    // compared on its own.
    const auto heard = [&] {
        std::vector<std::string> names;
        for (const Delivery& d : log_) {
            names.push_back(d.what);
        }
        log_.clear();
        return names;
    };
    // Throws away the three enter entries.
    heard();
    // Holds the same id twice. A count of 1 uses only the first, and a count of 2 sends the
    // duplicate.
    const int ids[] = {4, 4};
    const engine::Point at[] = {{1, 2}, {1, 2}};

    canceller->cancelOn = "ended";
    touches.handleTouches(engine::TouchPhase::Began, ids, at, 1);
    touches.handleTouches(engine::TouchPhase::Ended, ids, at, 2);  // the same id twice in one event
    EXPECT_EQ(touches.touchesDown(), 0u);
    // The duplicate id ends touch 4 once. The cancel inside c's handler finds nothing left to
    // cancel, since the touch has already been taken off, and t still hears the end.
    EXPECT_EQ(heard(), (std::vector<std::string>{"c:began", "t:began", "c:ended", "t:ended"}));

    canceller->cancelOn = "began";
    touches.handleTouches(engine::TouchPhase::Began, ids, at, 1);
    EXPECT_EQ(touches.touchesDown(), 0u);
    // c cancels before t's turn has come. Both hear the cancel, and t gets no began afterwards
    // because the touch is no longer down. A layer can thus be told of a cancel for a touch it
    // never saw begin.
    EXPECT_EQ(heard(), (std::vector<std::string>{"c:began", "c:cancelled", "t:cancelled"}));

    canceller->cancelOn = "back";
    const int other[] = {5};
    touches.handleTouches(engine::TouchPhase::Began, other, at, 1);
    // Touch 5 stays down for the back key step, and its two began entries are dropped.
    heard();
    touches.handleBackKey();
    EXPECT_EQ(touches.touchesDown(), 0u);
    // The cancel runs to its end inside c's back handler, so its entries come before k:back. k
    // still gets the key although another delivery ran in between.
    EXPECT_EQ(heard(), (std::vector<std::string>{"c:back", "c:cancelled", "t:cancelled", "k:back"}));
}

// A child that leaves its parent while the stage is entered or left (a popup that takes itself
// down on exit) must not make a sibling miss its exit, nor one added on entry enter twice.
TEST_F(DirectorTest, ChildrenThatComeOrGoWhileTheSceneEntersOrLeavesSkipNoSibling) {
    engine::Director& director = engine::Director::instance();
    // Adds a sibling while the parent is entering its children, and removes itself while the
    // parent is taking them off stage. Both change the list of children the parent is working
    // through.
    struct LeavingOnExit : RecordingLayer {
        using RecordingLayer::RecordingLayer;
        engine::Layer* addOnEnter = nullptr;
        void onEnter() override {
            RecordingLayer::onEnter();
            if (addOnEnter) {
                parent()->addChild(addOnEnter);
                // The parent now holds the new layer, so the reference from new is dropped. The
                // pointer is then cleared so that a second entry would not add it again.
                addOnEnter->release();
                addOnEnter = nullptr;
            }
        }
        void onExit() override {
            RecordingLayer::onExit();
            // This may drop the last reference, so it comes last and nothing of the layer is used
            // after it.
            removeFromParent();
        }
    };
    engine::Scene* scene = engine::Scene::create();
    auto* leaving = new LeavingOnExit(log_, "a:");
    auto* sibling = new RecordingLayer(log_, "b:");
    // Without this the silence checked at the end would prove nothing, as no layer of the old
    // scene would listen for touches anyway.
    sibling->setTouchEnabled(true);
    leaving->addOnEnter = new RecordingLayer(log_, "c:");
    scene->addChild(leaving);
    scene->addChild(sibling);
    leaving->release();
    sibling->release();
    director.runWithScene(scene);
    director.drawFrame();
    ASSERT_EQ(log_.size(), 3u);
    EXPECT_EQ(log_[0].what, "a:enter");
    // c enters as soon as a adds it, ahead of b. In the list of children it stands after b, which
    // is why the exits below run a, b, c.
    EXPECT_EQ(log_[1].what, "c:enter");  // added during the entry: entered once
    EXPECT_EQ(log_[2].what, "b:enter");
    log_.clear();

    director.replaceScene(engine::Scene::create());
    director.drawFrame();
    std::vector<std::string> exits;
    for (const Delivery& d : log_) {
        exits.push_back(d.what);
    }
    EXPECT_EQ(exits, (std::vector<std::string>{"a:exit", "b:exit", "c:exit"}));
    log_.clear();
    // The scene that left is not listening any more.
    const int id[] = {1};
    const engine::Point at[] = {{0, 0}};
    director.touchDispatcher().handleTouches(engine::TouchPhase::Began, id, at, 1);
    // Touch 1 is down with nobody listening. Cancelling it keeps it from staying down in the
    // shared dispatcher.
    director.touchDispatcher().cancelAll();
    EXPECT_TRUE(log_.empty());
}

TEST(MatrixStackMath, PushPopBalanceAndRefusedOverflow) {
    engine::MatrixStack& matrices = engine::MatrixStack::instance();
    // The matrix stack is shared by the whole process, so the test starts from a reset one and
    // resets it again at the end.
    matrices.reset();
    matrices.translate(5, 6);
    matrices.pushMatrix();
    matrices.rotate(90, 0, 0, 1);
    matrices.scale(2, 3);
    float x = 0, y = 0, z = 0;
    // The latest transform reaches the point first: (1, 1) is scaled to (2, 3), turned to (-3, 2),
    // then moved by (5, 6) to (2, 8).
    matrices.modelView().transformPoint(1, 1, 0, x, y, z);
    EXPECT_NEAR(x, 5 - 3, 1e-5);  // (2, 3) turned a quarter counter-clockwise is (-3, 2)
    EXPECT_NEAR(y, 6 + 2, 1e-5);
    matrices.popMatrix();
    // The pop drops the turn and the scale but keeps the move made before the push, so (1, 1) now
    // gives (6, 7).
    matrices.modelView().transformPoint(1, 1, 0, x, y, z);
    EXPECT_NEAR(x, 6, 1e-6);
    EXPECT_NEAR(y, 7, 1e-6);
    matrices.popMatrix();  // the last level stays
    EXPECT_EQ(matrices.depth(), 0u);
    // Depth counts from 0, so the deepest level is kMaxDepth - 1. Of these kMaxDepth + 5 pushes
    // the last six are refused and leave the depth where it is.
    for (std::size_t i = 0; i < engine::MatrixStack::kMaxDepth + 5; ++i) {
        matrices.pushMatrix();
    }
    EXPECT_EQ(matrices.depth(), engine::MatrixStack::kMaxDepth - 1);
    matrices.setOrthographic2D(200, 100);
    // Each push carried the move by (5, 6) up with it. It has to go, or it would shift the
    // projected corners.
    matrices.loadIdentity();
    const engine::Matrix4 mvp = matrices.modelViewProjection();
    // The projection maps 0..200 by 0..100 onto -1..1, so the far corner lands on (1, 1) and the
    // origin on x = -1.
    mvp.transformPoint(200, 100, 0, x, y, z);
    EXPECT_NEAR(x, 1, 1e-6);
    EXPECT_NEAR(y, 1, 1e-6);
    mvp.transformPoint(0, 0, 0, x, y, z);
    EXPECT_NEAR(x, -1, 1e-6);
    matrices.reset();
}

}  // namespace
