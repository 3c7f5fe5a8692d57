#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/Geometry.h"
#include "engine/scene/TouchDispatcher.h"

namespace engine {

class RenderContext;
class Scene;
class SoftKeyboard;

// Runs the frame loop on the GL thread: each frame draws the running scene (and the frame
// handler, when one is set), then drops the objects that belonged to the frame.
class Director {
public:
    static Director& instance();

    double animationInterval() const { return animationInterval_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    bool isDisplayingStats() const { return displayStats_; }
    void setDisplayStats(bool display) { displayStats_ = display; }

    // The surface frames are drawn on; not owned. Without one, frames run but draw nothing.
    void setRenderContext(RenderContext* context);
    RenderContext* renderContext() const { return context_; }
    // The surface's size in pixels; the size set below when there is no surface.
    Size winSize() const;
    void setWinSizeWithoutContext(const Size& size) { fallbackSize_ = size; }

    // The scene to run, from the next frame on (the director retains it); the running one leaves.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene) { runWithScene(scene); }
    Scene* runningScene() const { return running_; }
    // The running scene leaves the stage and is dropped.
    void end();

    // Stops and restarts the frame loop: while paused, mainLoop() draws nothing.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // What one frame draws after the scene; empty draws nothing more.
    void setFrameHandler(std::function<void()> handler) { frameHandler_ = std::move(handler); }
    // The loop's tick: drawFrame() unless paused.
    void mainLoop();
    // One frame: the scene switch, the scene and the handler, then the autorelease pool is drained.
    // The host presents the surface afterwards.
    void drawFrame();
    std::uint64_t frameCount() const { return frameCount_; }

    TouchDispatcher& touchDispatcher() { return touchDispatcher_; }

    // The device keyboard of the view: the one set here (tests, a headless host), else the
    // surface's own; null when there is neither. Not owned.
    SoftKeyboard* keyboard() const;
    void setKeyboard(SoftKeyboard* keyboard) { keyboard_ = keyboard; }

private:
    Director() = default;

    double animationInterval_ = 1.0 / 60.0;
    bool displayStats_ = false;
    bool paused_ = false;
    RenderContext* context_ = nullptr;
    Size fallbackSize_{960.0f, 640.0f};
    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    std::function<void()> frameHandler_;
    std::uint64_t frameCount_ = 0;
    TouchDispatcher touchDispatcher_;
    SoftKeyboard* keyboard_ = nullptr;
};

}  // namespace engine
