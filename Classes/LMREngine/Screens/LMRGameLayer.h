#pragma once

#include <cstdint>

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace lumora {

// The root layer: where the engine's frame, touches and back key enter the framework. On stage it
// fits the 960 x 640 design area into the window; each frame it runs, in this order, the shader
// reset when asked, the notifications, the tweens, the glides, the screen stack's step with the
// absolute time in milliseconds and the stack's drawing. Touches go to the stack in window pixels
// with y up; two fingers make a pinch. The game derives its own root layer and adds its frame
// work after RunFrame. GL thread only.
class LMRGameLayer : public engine::Layer {
public:
    LMRGameLayer();
    ~LMRGameLayer() override;

    void ResetShader(engine::Object* object);
    bool getShouldResetShader() const { return shouldResetShader_; }
    void setShouldResetShader(bool reset) { shouldResetShader_ = reset; }
    // The design size for a window, setting the HD-display flag: 960 x 640 and HD for every window.
    virtual engine::Size IdentifyDeviceWithFrame(const engine::Size& window);
    // Milliseconds since 1970 through the engine's clock.
    static std::int64_t getAbsoluteTime();

    // Measures the window and stores the design size, the resolution factor and the letterbox
    // offsets in the engine settings.
    void FitWindow(const engine::Size& window);
    // The framework's part of one frame.
    virtual void RunFrame();

    void onEnter() override;
    // The engine's per-frame call of the layer.
    void draw() override { RunFrame(); }
    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;
    void onTouchesCancelled(const engine::TouchSet& touches) override { onTouchesEnded(touches); }
    void onBackKey() override;

    const engine::Point& pinchCentre() const { return pinchCentre_; }
    float pinchDistance() const { return pinchDistance_; }
    std::size_t touchCount() const { return touches_->count(); }

private:
    // Starts or steps the pinch from the first two touches of the list: the centre (y up) and the distance.
    void measurePinch(engine::Point& centre, float& distance) const;
    static int windowX(const engine::Touch& touch);
    static int windowY(const engine::Touch& touch);

    bool shouldResetShader_ = false;
    engine::Array* touches_;  // the touches down, oldest first
    engine::Point pinchCentre_;
    float pinchDistance_ = 0.0f;
};

}  // namespace lumora
