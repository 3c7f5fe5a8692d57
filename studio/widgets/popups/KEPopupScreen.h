#pragma once

#include "engine/base/Object.h"
#include "studio/widgets/buttons/KEInteractiveScreen.h"

namespace kestrane {

class KEButton;

// The kit's popup: grows in from the centre with an overshoot and shrinks away when closed, over a
// translucent black backdrop that follows the same animation. Touches are ignored while it
// animates; the back key closes it unless its close button is hidden or disabled. Shown through
// KEPopupManager.
class KEPopupScreen : public KEInteractiveScreen {
public:
    explicit KEPopupScreen(bool tweens);
    ~KEPopupScreen() override;

    virtual bool getShowBlackBG() const { return showBlackBG_; }
    virtual void setShowBlackBG(bool show) { showBlackBG_ = show; }
    // An overlay is shown at once over other popups.
    virtual bool getOverlayPopUp() const { return overlayPopUp_; }
    virtual void setOverlayPopUp(bool overlay) { overlayPopUp_ = overlay; }
    // The popup's own drawing after its display children; nothing here.
    virtual void DrawPopUp() {}
    virtual void StartTweenIn();
    virtual void PlayPopUpTweenInSound() {}
    virtual void StartTweenOut();
    virtual void PlayPopUpTweenOutSound() {}
    // Scales the content by the tween counter about the centre of the screen.
    virtual void ApplyGLTransformations();
    // With tweens the popup leaves once the tween-out has taken the counter to 0.
    virtual void ClosePopUp();

    void LoadContent() override;
    void UnloadContent() override;
    void Draw() override;
    void HandleTouchAtX(int x, int y) override;
    void HandleTouchMoveAtX(int x, int y) override;
    void HandleTouchEndAtX(int x, int y) override;
    void HandleBackButton() override;

    // The value method of the tweens: a BoxedNumber<double>.
    void UpdatePopUpTweenCounter(engine::Object* value);
    bool IsPopUpTweening() const { return closing_ || tweenCounter_ < 1.0f; }

    bool IsClosing() const { return closing_; }
    bool GetTweens() const { return tweens_; }
    // 0 hidden, 1 fully shown.
    float GetTweenCounter() const { return tweenCounter_; }
    KEButton* GetCloseButton() const { return closeButton_; }

protected:
    // Not owned: a button the popup also lists and shows.
    void SetCloseButton(KEButton* button) { closeButton_ = button; }

private:
    bool closing_ = false;
    bool tweens_;
    bool showBlackBG_ = true;
    bool overlayPopUp_ = false;
    KEButton* closeButton_ = nullptr;
    float tweenCounter_ = 1.0f;
};

}  // namespace kestrane
