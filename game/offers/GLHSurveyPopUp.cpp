/*
 * Asks the player one question with four fixed answers and reports the choice to analytics. The
 * kAnswers table drives the whole popup: the layout callback matches object names against it, and
 * the row number also indexes ticks_ and answerButtons_. A press goes through a small handler to
 * answer(), which reports it and sets answered_; DrawPopUp then counts frames and closes the
 * popup. Contacting support or pressing the close button sends its own event and leaves answered_
 * alone.
 */
#include "game/offers/GLHSurveyPopUp.h"

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "game/analytics/AnalyticManager.h"
#include "game/shell/base/GHButton.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

namespace {
constexpr const char* kFont = "AdobeClean-BoldSemiCn_25";
constexpr float kTextScale = 0.6f;
constexpr float kCloseTouchExtra = 10.0f;

// Ties together the layout names, shown text, analytics event and handler of one answer.
struct Answer {
    const char* button;
    const char* textObject;
    const char* text;
    const char* tick;
    const char* event;
    void (GLHSurveyPopUp::*action)();
};

// The handlers pass their row as a fixed number, NeverShownCoinPack 0 up to
// TransactionNotGoThrough 3, so moving a row means changing its handler too, or the wrong event
// and tick would be used.
const Answer kAnswers[4] = {
    {"IWasNeverBtn", "IWasNeverText", "I was never shown coin packs.", "IWasNeverTick",
     "click_never_shown_coinPack", &GLHSurveyPopUp::NeverShownCoinPack},
    {"IWasJustBtn", "IWasJustText", "I was just browsing.", "IWasJustTick", "click_just_browsing",
     &GLHSurveyPopUp::JustBrowsing},
    {"ThePricesBtn", "ThePricesText", "The price or amounts were wrong.", "ThePricesTick",
     "click_price_amount_wrong", &GLHSurveyPopUp::PriceOrAmountsWrong},
    {"MyTransactionBtn", "MyTransactionText", "My transaction didn't go through.", "MyTransactionTick",
     "click_transaction_not_go_through", &GLHSurveyPopUp::TransactionNotGoThrough},
};

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

GLHSurveyPopUp::GLHSurveyPopUp() = default;

void GLHSurveyPopUp::LoadContent() {
    // The survey's own layout only: the shared popup frame is not laid out.
    InteractiveScreen::LoadContent();
    LayoutScreen(kLayout, 1);
    for (int i = 0; i < 4; ++i) {
        // Looked up only now because LayoutScreen has to create the objects first. A tick the
        // layout lacks stays null, which answer() allows for.
        ticks_[i] = GetLayoutObjectByName(kAnswers[i].tick);
        if (ticks_[i] != nullptr) {
            ticks_[i]->SetVisible(false);
        }
    }
    StartTweenIn();
    RevealScreen();
}

lumora::LMRBasicObject* GLHSurveyPopUp::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                           int y, int w, int h) {
    (void)h;
    const std::string& full = name->text();
    const std::string& kind = type->text();
    if (kind == "button") {
        if (contains(full, "CloseButton")) {
            GHButton* close = AddLayoutButton(name, x, y, this, &GLHSurveyPopUp::CloseButtonPress);
            close->SetTouchExtraOffsetX(kCloseTouchExtra);
            close->SetTouchExtraOffsetY(kCloseTouchExtra);
            SetCloseButton(close);
            return close;
        }
        for (int i = 0; i < 4; ++i) {
            // The name only has to contain the table's text. The button is kept by row so that
            // answer() can disable it.
            if (contains(full, kAnswers[i].button)) {
                answerButtons_[i] = AddLayoutButton(name, x, y, this, kAnswers[i].action);
                answerButtons_[i]->SetName(full);
                return answerButtons_[i];
            }
        }
        if (contains(full, "ContactBtn")) {
            GHButton* contact = AddLayoutButton(name, x, y, this, &GLHSurveyPopUp::ContactSupport);
            contact->SetName(full);
            return contact;
        }
        return nullptr;
    }
    if (kind == "rect") {
        for (const Answer& answer : kAnswers) {
            if (contains(full, answer.textObject)) {
                // One line across the answer's rect once scaled down (a line of 120 wraps each
                // answer over its neighbours in the pack's font).
                auto* label = new lumora::LMRBMFontLabel(kFont, static_cast<float>(w) / kTextScale, 1);
                label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
                label->SetText(answer.text);
                label->SetScaleFromCenter(kTextScale);
                addDisplayChild(label);
                return label;
            }
        }
        return nullptr;
    }
    return CreateBasicObject(name, x, y, false);
}

// Takes an index from 0 to 3. Only the pressed button is disabled below; the other three can still
// be pressed, and this first test is what turns those presses away while the popup waits to close.
void GLHSurveyPopUp::answer(int index) {
    if (answered_) {
        return;
    }
    AnalyticManager::GetInstance()->TrackSurveyEvent(kAnswers[index].event, "");
    if (ticks_[index] != nullptr) {
        ticks_[index]->SetVisible(true);
    }
    answered_ = true;
    if (answerButtons_[index] != nullptr) {
        answerButtons_[index]->DisableGHButton();
    }
}

void GLHSurveyPopUp::NeverShownCoinPack() {
    answer(0);
}

void GLHSurveyPopUp::JustBrowsing() {
    answer(1);
}

void GLHSurveyPopUp::PriceOrAmountsWrong() {
    answer(2);
}

void GLHSurveyPopUp::TransactionNotGoThrough() {
    answer(3);
}

void GLHSurveyPopUp::DrawPopUp() {
    PopUp::DrawPopUp();
    if (!answered_) {
        return;
    }
    // Counts drawn frames: the answer shows a moment before the popup goes.
    if (frameCounter_ < kClosingFrames) {
        ++frameCounter_;
        return;
    }
    frameCounter_ = 0;
    // Clearing the flag makes later draws return early, so ClosePopUp isn't called from here on
    // every frame while the popup closes.
    answered_ = false;
    ClosePopUp();
}

// The same prefixed user id goes into the event and the ticket, so the two can be matched. The
// popup stays open afterwards.
void GLHSurveyPopUp::ContactSupport() {
    const std::string player = kestrane::KEUserDataManager::GetInstance()->GetUserIdWithPrefix();
    AnalyticManager::GetInstance()->TrackSurveyEvent("Support_Ticket", player);
    kestrane::KEGenericUtils::GetInstance()->ShowSupportTicket(player);
}

void GLHSurveyPopUp::CloseButtonPress() {
    // Reported here and not in ClosePopUp, so the close that follows an answer doesn't count as a
    // press of this button.
    AnalyticManager::GetInstance()->TrackSurveyEvent("close", "");
    ClosePopUp();
}

}  // namespace oxb
