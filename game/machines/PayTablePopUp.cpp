/*
 * Lays out a popup of several pages side by side and passes its input and frame updates on to the
 * pager. LayOutPages repeats the frame layout once per page, with currentPage_ telling
 * CreateFramePiece how far to shift the pieces, and then lays out the subclass's own objects.
 * Touches go to the pager before the base class, and each update ends with one pager step.
 */
#include "game/machines/PayTablePopUp.h"

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/String.h"
#include "game/shell/base/GHButton.h"
#include "game/state/GameUtils.h"

namespace oxb {

namespace {
constexpr const char* kFrameLayout = "PopUp";
constexpr float kClipBase = 250.0f;
constexpr float kClipHeight = 500.0f;
}  // namespace

PayTablePopUp::PayTablePopUp(int pageCount) {
    pager_.SetPageCount(pageCount);
    // The camera is shared with other screens, so it is put on page 0 before anything is laid out.
    pager_.Reset();
}

void PayTablePopUp::LayOutPages(const std::string& layout) {
    InteractiveScreen::LoadContent();
    for (int page = 0; page < pager_.GetPageCount(); ++page) {
        // Must be set before the layout call, because CreateFramePiece reads it while the pieces
        // are made.
        currentPage_ = page;
        LayoutScreen(kFrameLayout, 1);
        if (lumora::LMRBasicObject* logo = GetLayoutObjectByName("Logo")) {
            logo->SetVisible(false);
        }
    }
    LayoutScreen(layout, 1);
    StartTweenIn();
    RevealScreen();
}

lumora::LMRBasicObject* PayTablePopUp::CreateFramePiece(engine::String* name, engine::String* type, int x,
                                                        int y, int w, int h) {
    // Null tells the subclass that the object is not part of the frame and is its own to make.
    if (!NameContains(name, kFrameLayout)) {
        return nullptr;
    }
    // On page index 2 a piece at layout x 100 lands at 100 + 1136 = 1236.
    lumora::LMRBasicObject* piece =
        PopUp::CreateCustomObject(name, type, x + kPageWidth * currentPage_, y, w, h);
    PutOnPageLayer(piece);
    return piece;
}

GHButton* PayTablePopUp::AddPageButton(engine::String* frameName, int x, int y, bool next) {
    GHButton* button = next ? AddLayoutButton(frameName, x, y, this, &PayTablePopUp::OnNextButtonPushed)
                            : AddLayoutButton(frameName, x, y, this, &PayTablePopUp::OnBackButtonPushed);
    button->SetName(LastName(frameName));
    PutOnPageLayer(button);
    pager_.AddPageButton(button);
    return button;
}

// Accepts null, so the result of a factory call can be passed on unchecked.
void PayTablePopUp::PutOnPageLayer(lumora::LMRBasicObject* object) {
    if (object != nullptr) {
        object->SetObjectLayer(1.0f);
    }
}

std::string PayTablePopUp::LastName(const engine::String* name) {
    return lumora::LMRString::getLastPathComponent(name->text());
}

bool PayTablePopUp::NameContains(const engine::String* name, const char* word) {
    return name->text().find(word) != std::string::npos;
}

void PayTablePopUp::Update(std::int64_t milliseconds) {
    PopUp::Update(milliseconds);
    // The easing counts frames and does not use the elapsed time.
    pager_.Step();
}

void PayTablePopUp::UnloadContent() {
    pager_.Reset();
    PopUp::UnloadContent();
}

void PayTablePopUp::HandleTouchAtX(int x, int y) {
    // The pager works on differences of finger positions and moves the camera itself, so it takes
    // the raw screen x; the base class gets world coordinates.
    pager_.TouchDown(x);
    PopUp::HandleTouchAtX(static_cast<int>(ScreenToWorldX(static_cast<float>(x))),
                          static_cast<int>(ScreenToWorldY(static_cast<float>(y))));
}

void PayTablePopUp::HandleTouchMoveAtX(int x, int y) {
    pager_.TouchMove(x);
    PopUp::HandleTouchMoveAtX(static_cast<int>(ScreenToWorldX(static_cast<float>(x))),
                              static_cast<int>(ScreenToWorldY(static_cast<float>(y))));
}

void PayTablePopUp::HandleTouchEndAtX(int x, int y) {
    // The pager comes first, so after a drag beyond the slack the page buttons are already
    // disabled when the base class handles the lift.
    pager_.TouchUp(x);
    PopUp::HandleTouchEndAtX(static_cast<int>(ScreenToWorldX(static_cast<float>(x))),
                             static_cast<int>(ScreenToWorldY(static_cast<float>(y))));
}

void PayTablePopUp::OnNextButtonPushed() {
    pager_.Next();
}

void PayTablePopUp::OnBackButtonPushed() {
    pager_.Back();
}

void PayTablePopUp::DrawContents() {
    if (!IsTweening()) {
        PopUp::DrawContents();
        return;
    }
    // The width follows the tween: 375 at scale 0.5 and 500 at full scale.
    GameUtils::EnableClippingInRect(0.0f, 0.0f, kClipBase + kClipBase * GetScale(), kClipHeight);
    PopUp::DrawContents();
    // Switched off again so that whatever is drawn after the popup is not cut to this box.
    GameUtils::DisableClipping();
}

}  // namespace oxb
