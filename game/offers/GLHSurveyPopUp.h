#pragma once

#include "game/shell/base/PopUp.h"

namespace oxb {

class GHButton;

// The why-no-purchase survey, opened over the selling screen after a cancelled purchase: four
// answers, each reported once (the first answer ticks and closes the popup 50 drawn frames later),
// a contact button that opens a support ticket, and its close button. The back key closes it
// without a report. GL thread only.
class GLHSurveyPopUp : public PopUp {
public:
    static constexpr const char* kLayout = "GLHSurveyPopUp";
    // Drawn frames an answer stays on show before the popup closes.
    static constexpr int kClosingFrames = 50;

    GLHSurveyPopUp();

    virtual bool getIsOptionSelected() const { return answered_; }
    virtual void setIsOptionSelected(bool answered) { answered_ = answered; }

    void LoadContent() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void DrawPopUp() override;

    void NeverShownCoinPack();
    void JustBrowsing();
    void PriceOrAmountsWrong();
    void TransactionNotGoThrough();
    void ContactSupport();
    void CloseButtonPress();

    int getFrameCounter() const { return frameCounter_; }

private:
    void answer(int index);

    lumora::LMRBasicObject* ticks_[4] = {};  // laid out: display children
    GHButton* answerButtons_[4] = {};
    int frameCounter_ = 0;
    bool answered_ = false;
};

}  // namespace oxb
