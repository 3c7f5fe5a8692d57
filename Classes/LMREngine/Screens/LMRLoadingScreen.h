#pragma once

#include <cstdint>
#include <string>

#include "LMREngine/Screens/LMRGameScreen.h"
#include "LMREngine/Screens/LMRLoadingScreenDelegate.h"
#include "engine/base/Array.h"
#include "engine/base/Geometry.h"

namespace lumora {

// Replaces the whole screen stack by one screen behind a cover: 25 frames fading to black, the
// stack emptied, the new screen's textures loaded one per frame, the screen pushed, and 25 frames
// back once it calls RevealScreen. Never on the stack: the stack updates and draws it while a
// transition runs. One instance, made on first use. GL thread only.
class LMRLoadingScreen : public LMRGameScreen {
public:
    static LMRLoadingScreen* GetInstance();

    // Takes over the caller's reference. A second call during a transition releases the screen it
    // replaces, with the texture names that screen brought.
    void LoadScreen(LMRGameScreen* screen);
    void RevealScreen();
    bool IsLoadingSomething() const { return IsActive(); }

    void LoadContent() override;
    void UnloadContent() override;
    void Update(std::int64_t milliseconds) override;
    void Draw() override;

    int GetWaitTime();
    float GetTransitionTime() const { return 25.0f; }
    void ScreenAnimatingIn();
    void ScreenAnimatingOut();
    void ScreenFade();

    void AddTextureForNextScreen(const std::string& name);
    void AddTexturesForNextScreen(const engine::Array* names);
    void RemoveTextureArray();
    static engine::Point PointMake(float x, float y) { return {x, y}; }

    // Not owned: set and cleared by whoever wants a custom look.
    LMRLoadingScreenDelegate* delegate = nullptr;

    float alpha() const { return alpha_; }
    int fadeState() const { return fadeState_; }
    bool isTextureLoading() const { return loading_; }
    bool isRevealing() const { return revealing_; }
    int frameCounter() const { return frameCounter_; }
    LMRGameScreen* nextScreen() const { return nextScreen_; }
    // Back to idle, dropping a screen still waiting and forgetting the delegate: a host shutting
    // down, tests.
    void Reset();

private:
    LMRLoadingScreen();
    void setFadeQuad();
    void dropNextScreen();

    bool loading_ = false;
    bool revealing_ = false;
    int fadeState_ = 2;
    int frameCounter_ = 0;
    int waitTime_ = 0;
    std::size_t nextTextureIndex_ = 0;
    float alpha_ = 0.0f;
    float alphaStep_ = 1.0f / 25.0f;
    engine::Array* textureList_;
    // The transition holds one reference from LoadScreen until the fade back ends, also after the
    // push, so that the stack dropping the screen early leaves nothing dangling.
    LMRGameScreen* nextScreen_ = nullptr;
    engine::Point fadeQuad_[4];
};

}  // namespace lumora
