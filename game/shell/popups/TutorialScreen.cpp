/*
 * Runs one step of the first-play guide, picked by the number given to the constructor. While the
 * layout is read, CreateCustomObject keeps the objects and points that step needs. The grow tween
 * then writes contentScale_, and Update copies it to the frame and the text. A finger lifting
 * either turns a page, ends step 2 or goes on to PopUp's own handling, which serves the buttons.
 * Steps 2 and 3 finish through leave(), while step 1 replaces the screens through chooseElement.
 */
#include "game/shell/popups/TutorialScreen.h"

#include <algorithm>
#include <string>

#include "LMREngine/Screens/LMRLoadingScreen.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Tweens/Tweener.h"
#include "LMREngine/Utils/BoxedNumber.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "engine/audio/AudioEngine.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/hud/HUD.h"
#include "game/shell/lobby/MachineSelectionScreen.h"
#include "game/state/GameUtils.h"

namespace oxb {

namespace {
constexpr const char* kFont = "AdobeClean-BoldSemiCn_15";
constexpr const char* kTexts[] = {
    "Select Fire Bird or \n Ice Bear to explore the \n Glimmerhall Universe!",
    "Select a Stage to \n Start Playing!",
    "Each spin contributes \n to the level meter!",
};
constexpr const char* kTokenPage = "Fill the level meter and get one token. Use them to unlock new stages!";
constexpr const char* kSpinPage = "Press the spin button to begin your journey!";
constexpr float kButtonTouchExtra = 10.0f;
constexpr float kPlayAreaRotation = 90.0f;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

TutorialScreen::TutorialScreen(int step) : step_(step) {
    // Fully grown from the start, so the popup's touch handling lets touches through at once.
    SetScale(1.0f);
}

// Calls InteractiveScreen's load directly, passing over PopUp's, so anything PopUp's version sets
// up is not made here.
void TutorialScreen::LoadContent() {
    InteractiveScreen::LoadContent();
    LayoutScreen(kLayout, 1);
    RevealScreen();
    startGrow();
}

// Also restarts the growth for each new page. The scale drops to 0 at once, so an Update that
// comes before the tween's first value cannot show the new page at full size. The easing runs past
// 1 before it settles there.
void TutorialScreen::startGrow() {
    contentScale_ = 0.0f;
    lumora::Tweener::AddTween(lumora::kTweenEaseOutBack, 0.0f, 1.0f, kGrowSteps, this, nullptr,
                              &TutorialScreen::UpdateCounter);
}

// Only stores the value; the objects change at the next Update. The cast is unchecked, so any
// tween aimed here must deliver a boxed double.
void TutorialScreen::UpdateCounter(engine::Object* value) {
    contentScale_ = static_cast<float>(static_cast<const lumora::BoxedNumber<double>*>(value)->getValue());
}

lumora::LMRBasicObject* TutorialScreen::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                           int y, int w, int h) {
    (void)type;
    (void)h;
    const std::string& full = name->text();
    const std::string n = std::to_string(step_);
    const engine::Point at{static_cast<float>(x), static_cast<float>(y)};
    // Also guards the kTexts lookup below: steps 1 to 3 read entries 0 to 2, and any other step
    // would index outside the array.
    if (step_ < 1 || step_ > 3) {
        return nullptr;
    }
    // The step number is part of the name, so step 3 takes "frame3" here, while "frame4" and
    // "frame5" fall through to the branches that keep only their points.
    if (contains(full, "frame" + n)) {
        frame_ = CreateBasicObject(name, x, y, false);
        return frame_;
    }
    if (contains(full, "text" + n)) {
        text_ = new lumora::LMRBMFontLabel(kFont, static_cast<float>(w / 2), 1);
        text_->SetOrigin(at);
        text_->SetText(kTexts[step_ - 1]);
        addDisplayChild(text_);
        return nullptr;
    }
    if (step_ == 1) {
        // "ice" is tested first, so a name holding both words becomes the ice button.
        const bool ice = contains(full, "ice");
        if (ice || contains(full, "fire")) {
            GHButton* button = ice ? AddLayoutButton(name, x, y, this, &TutorialScreen::LoadIceAction)
                                   : AddLayoutButton(name, x, y, this, &TutorialScreen::LoadFireAction);
            button->SetTouchExtraOffsetY(kButtonTouchExtra);
            button->SetName(full);
            button->setButtonSound(ice ? "ice_select.wav" : "fire_select.wav");
        }
    } else if (step_ == 2) {
        if (contains(full, "PlayNow")) {
            playArea_ = CreateBasicObject(name, x, y, false);
            // Turned about its own centre, so it stays centred on the layout point.
            playArea_->SetRotationCenter(playArea_->GetDrawRectWidth() / 2.0f,
                                         playArea_->GetDrawRectHeight() / 2.0f);
            playArea_->SetRotation(kPlayAreaRotation);
            // Serves only as the touch region that HandleTouchEndAtX tests, so it stays hidden.
            playArea_->SetVisible(false);
        }
    } else if (contains(full, "frame4")) {
        // Only the position is kept: one frame and one label serve all three pages, and showPage
        // moves them to these points.
        frame4_ = at;
    } else if (contains(full, "frame5")) {
        frame5_ = at;
    } else if (contains(full, "text4")) {
        text4_ = at;
    } else if (contains(full, "text5")) {
        text5_ = at;
    } else if (contains(full, "Spin")) {
        spinButton_ = AddLayoutButton(name, x, y, this, &TutorialScreen::SpinAction);
        spinButton_->setButtonSound("");
        spinButton_->SetName(full);
        // Disabled and hidden until the third page, so SpinAction cannot end the tutorial while
        // the earlier pages are still to come.
        spinButton_->DisableGHButton();
        spinButton_->SetVisible(false);
    }
    return nullptr;
}

void TutorialScreen::Update(std::int64_t milliseconds) {
    (void)milliseconds;
    // Counted in calls, not milliseconds: at 0.05 a call the cover takes about 17 calls to reach
    // 0.85, and the min keeps the last step from passing it.
    if (dimAlpha_ < kDimMax) {
        dimAlpha_ = std::min(kDimMax, dimAlpha_ + kDimStep);
    }
    if (frame_ != nullptr) {
        frame_->SetScaleFromCenter(contentScale_);
    }
    if (text_ != nullptr) {
        text_->SetScaleFromCenter(contentScale_);
    }
}

// The order is what makes the highlight: cover first, then this popup's objects, then the meter,
// token or lobby tile over both. On the spin page nothing extra is drawn.
void TutorialScreen::Draw() {
    DrawWindowDim(dimAlpha_);
    InteractiveScreen::Draw();
    if (step_ == 3) {
        if (pageCount_ == 0) {
            HUD::GetInstance()->DrawMeter();
        } else if (pageCount_ == 1) {
            HUD::GetInstance()->DrawToken();
        }
    } else if (step_ == 2) {
        if (MachineSelectionScreen* lobby = MachineSelectionScreen::GetInstance()) {
            lobby->DrawCreation();
        }
    }
}

// Moves and refills the existing frame and label, then grows them again from nothing.
void TutorialScreen::showPage(const engine::Point& frameAt, const engine::Point& textAt, const char* text) {
    if (frame_ != nullptr) {
        frame_->SetCenter(frameAt.x, frameAt.y);
    }
    if (text_ != nullptr) {
        text_->SetOrigin(textAt);
        text_->SetText(text);
    }
    startGrow();
}

void TutorialScreen::HandleTouchEndAtX(int x, int y) {
    switch (step_) {
        case 1:
            PopUp::HandleTouchEndAtX(x, y);
            break;
        case 2:
            if (playArea_ != nullptr && playArea_->ContainsPoint(x, y)) {
                LoadMachineAction();
            } else {
                PopUp::HandleTouchEndAtX(x, y);
            }
            break;
        case 3:
            // Counts lifted fingers, starting from 0 on the meter page. The first lift makes it 1
            // and shows the token page, the second makes it 2 and shows the spin page. Neither is
            // passed to PopUp, so the lift that reveals the spin button cannot also press it. From
            // the third on, touches reach the buttons.
            ++pageCount_;
            if (pageCount_ == 1) {
                showPage(frame4_, text4_, kTokenPage);
            } else if (pageCount_ == 2) {
                if (spinButton_ != nullptr) {
                    spinButton_->EnableGHButton();
                    spinButton_->SetVisible(true);
                }
                showPage(frame5_, text5_, kSpinPage);
            } else {
                PopUp::HandleTouchEndAtX(x, y);
            }
            break;
        default:
            break;
    }
}

void TutorialScreen::ClosePopUp() {}

// The choice is stored before the new lobby is constructed, so it is already in place for anything
// the lobby reads while being built.
void TutorialScreen::chooseElement(int element) {
    engine::AudioEngine::instance().stopBackgroundMusic();
    lumora::LMRUserDefaults::standardUserDefaults()->synchronize();
    GameUtils::GetInstance()->setCurrentElementType(static_cast<GameUtils::elementType>(element));
    // The transition replaces the whole stack, this popup included; no callback.
    lumora::LMRLoadingScreen::GetInstance()->LoadScreen(new MachineSelectionScreen(false));
}

void TutorialScreen::LoadFireAction() {
    chooseElement(GameUtils::ElementFire);
}

void TutorialScreen::LoadIceAction() {
    chooseElement(GameUtils::ElementIce);
}

// The way out for steps 2 and 3, needed because ClosePopUp is empty here. The exit is requested
// before the opener's callback runs.
void TutorialScreen::leave() {
    ExitScreen();
    ThrowCallback();
}

// Opens no machine itself; what follows is up to the close callback.
void TutorialScreen::LoadMachineAction() {
    leave();
}

void TutorialScreen::SpinAction() {
    // Cleared before leave(), so the callback already finds the tutorial inactive. The other steps
    // do not touch this flag.
    GameUtils::GetInstance()->setTutorialActive(false);
    leave();
}

}  // namespace oxb
