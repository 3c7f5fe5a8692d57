#pragma once

#include <type_traits>

#include "game/shell/base/InteractiveScreen.h"

namespace oxb {

class GHButton;

// What a popup calls on its creator once it has gone: a member without arguments.
using PopUpCallback = void (engine::Object::*)();

// The base of the game's popups: pushed on the screen stack over the lobby or a machine, it grows
// in with an overshoot over 30 updates while dimming the window below in proportion, lays out the
// shared frame "PopUp" before its own layout, takes touches only once fully grown, shrinks away
// over 6 updates when closed and, in its first draw at scale 0, leaves the stack and calls its
// close callback once (while still stacked, so the callback may push the next popup). The back key
// closes it unless its close button is hidden or disabled. GL thread only.
class PopUp : public InteractiveScreen {
public:
    static constexpr int kTweenInUpdates = 30;
    static constexpr int kTweenOutUpdates = 6;
    static constexpr float kDimAlpha = 0.8f;

    PopUp();
    // Drops every tween that still drives the popup.
    ~PopUp() override;

    // Starts closing: the out-tween, and the HUD's collect button let go once the main lobby was
    // reached. A popup already closing ignores further calls; subclasses add their own steps only
    // when it is not closing yet.
    virtual void ClosePopUp();
    // Drawn after the display objects, inside the popup's transform.
    virtual void DrawPopUp() {}
    virtual void PlayPopUpTweenInSound();
    virtual void PlayPopUpTweenOutSound() {}
    virtual void StartTweenIn();
    virtual void StartTweenOut();
    // Scales about the centre of the design area by the popup's scale.
    virtual void ApplyGLTransformations();

    // The shared layout "PopUp", then the in-tween; subclasses lay out their own layout after it
    // and reveal the screen.
    void LoadContent() override;
    void Draw() override;
    void HandleTouchAtX(int x, int y) override;
    void HandleTouchMoveAtX(int x, int y) override;
    void HandleTouchEndAtX(int x, int y) override;
    void HandleBackButton() override;
    // The objects of the shared layout: the close button and the frame pieces.
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;

    void SetCallbackTargetAndFunction(engine::Object* target, PopUpCallback function);
    template <typename Target, typename Class>
    void SetCallbackTargetAndFunction(Target* target, void (Class::*function)()) {
        static_assert(std::is_base_of_v<engine::Object, Class> && std::is_base_of_v<Class, Target>,
                      "the callback must be a member of the target, an engine object");
        SetCallbackTargetAndFunction(static_cast<engine::Object*>(target),
                                     static_cast<PopUpCallback>(function));
    }
    // The tint of the frame pieces; set before LoadContent.
    void SetFrameColor(float r, float g, float b, float a);
    // The tweens' value method: a BoxedNumber<double>.
    void UpdateCounter(engine::Object* value);
    // Scales one axis of the object to factor + 0.02, keeping its centre.
    void SetScaleFromCenterX(lumora::LMRBasicObject* object, float factor);
    void SetScaleFromCenterY(lumora::LMRBasicObject* object, float factor);
    void ThrowCallback();
    // The close callback goes to the next popup, which the opener then waits for instead.
    void HandCallbackTo(PopUp* next);
    // Still growing (scale below 1) or closing.
    bool IsTweening() const { return closing_ || scale_ < 1.0f; }

    float GetScale() const { return scale_; }
    bool IsClosing() const { return closing_; }
    GHButton* GetCloseButton() const { return closeButton_; }
    bool GetDimBackground() const { return dimBackground_; }
    const float* GetFrameColor() const { return frameColour_; }

    // Black over the whole window at the given alpha, outside any popup transform.
    static void DrawWindowDim(float alpha);

protected:
    // The children and DrawPopUp, inside the popup's transform; a popup that clips them wraps this.
    virtual void DrawContents();
    void SetScale(float scale) { scale_ = scale; }
    void SetDimBackground(bool dim) { dimBackground_ = dim; }
    // A popup without the shared frame names its own close button, which the back-key rule asks.
    void SetCloseButton(GHButton* button) { closeButton_ = button; }

private:
    float frameColour_[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    float scale_ = 0.0f;
    bool closing_ = false;
    engine::Object* callbackTarget_ = nullptr;  // not retained
    PopUpCallback callbackFunction_ = nullptr;
    GHButton* closeButton_ = nullptr;  // a display child and listed
    bool dimBackground_ = true;
};

}  // namespace oxb
