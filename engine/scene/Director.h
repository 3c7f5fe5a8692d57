#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// Runs the frame loop on the GL thread: each frame draws what is running, then drops the objects
// that belonged to the frame.
class Director {
public:
    static Director& instance();

    double animationInterval() const { return animationInterval_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }

    // What one frame draws; empty draws nothing.
    void setFrameHandler(std::function<void()> handler) { frameHandler_ = std::move(handler); }
    // One frame: the handler, then the autorelease pool is drained.
    void drawFrame();
    std::uint64_t frameCount() const { return frameCount_; }

private:
    Director() = default;

    double animationInterval_ = 1.0 / 60.0;
    std::function<void()> frameHandler_;
    std::uint64_t frameCount_ = 0;
};

}  // namespace engine
