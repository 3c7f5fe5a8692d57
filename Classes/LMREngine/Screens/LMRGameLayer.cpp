/*
 * Connects the engine's layer callbacks to the screen stack. onEnter fits the window and launches
 * the settings, after which RunFrame drives each frame. The touch handlers share the list of
 * touches down and the last pinch measurement: with one finger down, begins and moves reach the
 * stack as points, with more they become a pinch. From construction to destruction the layer also
 * listens for the shader reset notification.
 */
#include "LMREngine/Screens/LMRGameLayer.h"

#include <cmath>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Tweens/LMRTweener.h"
#include "LMREngine/Tweens/Tweener.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Touch.h"
#include "engine/textures/TextureCache.h"

namespace lumora {
namespace {

constexpr const char* kResetShader = "ResetShader";

LMRScreenManager* stack() {
    return EngineUtils::GetInstance()->screenManager;
}

}  // namespace

LMRGameLayer::LMRGameLayer() : touches_(new engine::Array()) {
    LMRNotificationCenter::sharedNotificationCenter()->addObserver(this, &LMRGameLayer::ResetShader,
                                                                   kResetShader);
    setShouldResetShader(false);
    setKeypadEnabled(true);
}

LMRGameLayer::~LMRGameLayer() {
    touches_->release();
    // The notification centre holds no reference on the layer, so the registration has to go with
    // it; a later delivery would otherwise call a destroyed object.
    LMRNotificationCenter::sharedNotificationCenter()->removeObserver(this, kResetShader);
}

void LMRGameLayer::ResetShader(engine::Object* object) {
    (void)object;
    LMRTextureCache::ResetShader();
}

engine::Size LMRGameLayer::IdentifyDeviceWithFrame(const engine::Size& window) {
    (void)window;
    EngineUtils::GetInstance()->setIsHDDisplay(true);
    return {960.0f, 640.0f};
}

std::int64_t LMRGameLayer::getAbsoluteTime() {
    return engine::Clock::nowMilliseconds();
}

void LMRGameLayer::FitWindow(const engine::Size& window) {
    EngineUtils* settings = EngineUtils::GetInstance();
    // Asked first, because it also sets the HD flag that is read below.
    const engine::Size design = IdentifyDeviceWithFrame(window);
    settings->SetWindowSize(static_cast<int>(window.width), static_cast<int>(window.height));
    // On an HD display the design size is stored halved, 960 x 640 as 480 x 320, while the factor
    // below still uses the full size.
    if (settings->getIsHDDisplay()) {
        settings->designWidth = static_cast<int>(design.width / 2.0f);
        settings->designHeight = static_cast<int>(design.height / 2.0f);
    } else {
        settings->designWidth = static_cast<int>(design.width);
        settings->designHeight = static_cast<int>(design.height);
    }
    const float widthRatio = window.width / design.width;
    const float heightRatio = window.height / design.height;
    // The smaller ratio keeps the whole design area visible, and the space left over is split
    // evenly. A 1280 x 800 window has ratios 1.33 and 1.25, so the factor is 1.25 and the offsets
    // are (1280 - 1200) / 2 = 40 and 0.
    const float factor = heightRatio < widthRatio ? heightRatio : widthRatio;
    settings->setResolutionHandler(factor);
    settings->setscreenWidthOffset(static_cast<int>((window.width - factor * design.width) / 2.0f));
    settings->setscreenHeightOffset(static_cast<int>((window.height - factor * design.height) / 2.0f));
}

void LMRGameLayer::onEnter() {
    engine::Layer::onEnter();
    engine::TextureCache::instance().dumpCachedTextureInfo();
    setTouchEnabled(true);
    // A touch left over from an earlier stay on stage would turn the next single finger into a
    // pinch.
    touches_->removeAllObjects();
    pinchCentre_ = {};
    FitWindow(engine::Director::instance().winSize());
    EngineUtils::GetInstance()->Launch();
}

void LMRGameLayer::RunFrame() {
    if (getShouldResetShader()) {
        // Cleared before the reset, so one request is served once.
        setShouldResetShader(false);
        LMRTextureCache::ResetShader();
    }
    // Delivered ahead of the tweens and the stack, so what the callbacks change already counts in
    // this frame.
    LMRNotificationCenter::sharedNotificationCenter()->ProcessFiredNotifications();
    Tweener::UpdateTweens();
    LMRTweener::UpdateTweens();
    stack()->Update(getAbsoluteTime());
    stack()->Draw();
}

int LMRGameLayer::windowX(const engine::Touch& touch) {
    return static_cast<int>(touch.location().x);
}

// In a window 800 high, a touch at y 100 becomes 700.
int LMRGameLayer::windowY(const engine::Touch& touch) {
    return static_cast<int>(static_cast<float>(EngineUtils::GetInstance()->windowHeight) -
                            touch.location().y);
}

// Needs at least two touches in the list. Touches at (100, 200) and (400, 600) in a window 800
// high give the centre (250, 400) and the distance 500.
void LMRGameLayer::measurePinch(engine::Point& centre, float& distance) const {
    const engine::Point& a = static_cast<engine::Touch*>(touches_->objectAt(0))->location();
    const engine::Point& b = static_cast<engine::Touch*>(touches_->objectAt(1))->location();
    centre = {(a.x + b.x) / 2.0f,
              static_cast<float>(EngineUtils::GetInstance()->windowHeight) - (a.y + b.y) / 2.0f};
    distance = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

void LMRGameLayer::onTouchesBegan(const engine::TouchSet& touches) {
    for (engine::Touch* touch : touches) {
        if (touches_->indexOf(touch) == engine::Array::npos) {
            touches_->addObject(touch);
        }
    }
    // A second finger only sets the pinch's starting values; the stack is not told that it began.
    if (touches_->count() > 1) {
        measurePinch(pinchCentre_, pinchDistance_);
        return;
    }
    for (engine::Touch* touch : touches) {
        stack()->HandleTouchAtX(windowX(*touch), windowY(*touch));
    }
}

void LMRGameLayer::onTouchesMoved(const engine::TouchSet& touches) {
    bool pinch = touches_->count() > 1;
    for (engine::Touch* touch : touches) {
        // One moved touch that is not in the list makes the whole set ordinary moves.
        pinch = pinch && touches_->indexOf(touch) != engine::Array::npos;
    }
    if (pinch) {
        float distance = 0.0f;
        measurePinch(pinchCentre_, distance);
        // A change of 400 pixels in distance changes the zoom by 1: from 300 to 340 at zoom 1
        // gives 1.1. The stored distance moves along, so each step adds just its own change.
        const float zoom =
            EngineUtils::GetInstance()->getScreenZoomFactor() + (distance - pinchDistance_) / 400.0f;
        stack()->HandlePinchZoom(zoom, pinchCentre_, 1);
        pinchDistance_ = distance;
        return;
    }
    for (engine::Touch* touch : touches) {
        stack()->HandleTouchMoveAtX(windowX(*touch), windowY(*touch));
    }
}

void LMRGameLayer::onTouchesEnded(const engine::TouchSet& touches) {
    for (engine::Touch* touch : touches) {
        // Sent for pinch fingers too, so a screen can get an end without having seen the begin.
        stack()->HandleTouchEndAtX(windowX(*touch), windowY(*touch));
        const std::size_t index = touches_->indexOf(touch);
        if (index != engine::Array::npos) {
            touches_->removeObjectAt(index);
        }
    }
}

void LMRGameLayer::onBackKey() {
    stack()->HandleBackButton();
}

}  // namespace lumora
