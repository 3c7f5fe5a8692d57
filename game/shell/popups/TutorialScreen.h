#pragma once

#include "engine/base/Geometry.h"
#include "game/shell/base/PopUp.h"

namespace lumora {
class LMRBMFontLabel;
}

namespace oxb {

class GHButton;

// The first-play guide: a black cover darkening the screen, a framed text growing in with an
// overshoot, and only the touches its step asks for. Step 2 (over the lobby) points at the first
// machine, whose tile is drawn again above the cover, and a tap on it ends the step; step 3 (in the
// machine) pages through the level meter and the tokens, each drawn above the cover, to the spin
// button; step 1 chooses fire or ice and reloads the lobby. Nothing closes it early: each step ends
// through its own action and the close callback its opener set. Layout objects of other steps are
// not made, and a step's missing objects are skipped.
class TutorialScreen : public PopUp {
public:
    static constexpr const char* kLayout = "TutorialScreen";
    static constexpr float kDimMax = 0.85f;
    static constexpr float kDimStep = 0.05f;
    static constexpr int kGrowSteps = 30;

    explicit TutorialScreen(int step);

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override;
    void Draw() override;
    void HandleTouchEndAtX(int x, int y) override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    // Does nothing: the back key and any other caller cannot close the tutorial.
    void ClosePopUp() override;

    void LoadFireAction();
    void LoadIceAction();
    void LoadMachineAction();
    void SpinAction();
    // The grow tween's value method: a BoxedNumber<double>, the content scale.
    void UpdateCounter(engine::Object* value);

    int GetStep() const { return step_; }
    int getPageCount() const { return pageCount_; }
    float getDimAlpha() const { return dimAlpha_; }
    float getContentScale() const { return contentScale_; }
    lumora::LMRBasicObject* getFrameObject() const { return frame_; }
    lumora::LMRBMFontLabel* getTextLabel() const { return text_; }
    lumora::LMRBasicObject* getPlayArea() const { return playArea_; }
    GHButton* getSpinButton() const { return spinButton_; }

private:
    void startGrow();
    void chooseElement(int element);
    void leave();
    void showPage(const engine::Point& frameAt, const engine::Point& textAt, const char* text);

    int step_;
    lumora::LMRBMFontLabel* text_ = nullptr;      // a display child
    lumora::LMRBasicObject* frame_ = nullptr;     // a display child
    lumora::LMRBasicObject* playArea_ = nullptr;  // a hidden display child
    GHButton* spinButton_ = nullptr;              // a display child and listed
    engine::Point frame4_;
    engine::Point frame5_;
    engine::Point text4_;
    engine::Point text5_;
    int pageCount_ = 0;
    float dimAlpha_ = 0.0f;
    float contentScale_ = 0.0f;
};

}  // namespace oxb
