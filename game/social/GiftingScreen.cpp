/*
 * Builds the gift popup from its layout: LoadContent lays the screen out and then reveals it, and
 * CreateCustomObject turns an entry into a button or a label by its type and by a word found in
 * its name. Nothing is kept in members, so the texts stay as they were when the layout was made.
 * Both click handlers just close the popup.
 */
#include "game/social/GiftingScreen.h"

#include "LMREngine/Text/LMRBMFontLabel.h"
#include "game/shell/base/GHButton.h"
#include "game/social/SocialLayout.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"

namespace oxb {

namespace {
constexpr const char* kLayout = "GiftingScreen";
constexpr const char* kTitleFont = "AdobeClean-BoldSemiCn_25";
constexpr const char* kRuleFont = "AdobeClean-BoldSemiCn_12";
}  // namespace

void GiftingScreen::LoadContent() {
    PopUp::LoadContent();
    LayoutScreen(kLayout, 1);
    RevealScreen();
}

lumora::LMRBasicObject* GiftingScreen::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                          int y, int w, int h) {
    const std::string& full = name->text();
    // Names with "PopUp" in them go to the base class before the type is looked at, so even a
    // button named that way is not made here.
    if (SocialLayout::Contains(full, "PopUp")) {
        return PopUp::CreateCustomObject(name, type, x, y, w, h);
    }
    const std::string& kind = type->text();
    if (kind == "button") {
        GHButton* button = nullptr;
        // The tests run in order, so a name holding both "Request" and "Send" becomes the request
        // button. A button with neither word gives nullptr.
        if (SocialLayout::Contains(full, "Request")) {
            button = AddLayoutButton(name, x, y, this, &GiftingScreen::OnRequestButtonClick);
        } else if (SocialLayout::Contains(full, "Send")) {
            button = AddLayoutButton(name, x, y, this, &GiftingScreen::OnSendButtonClick);
            button->DisableGHButton();
        }
        if (button != nullptr) {
            button->SetName(full);
        }
        return button;
    }
    if (kind != "rect") {
        return nullptr;
    }
    lumora::LMRBMFontLabel* label = nullptr;
    if (SocialLayout::Contains(full, "Title1")) {
        label = AddLayoutLabel(kTitleFont, "Send & Request Gifts", x, y, w);
        label->SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    } else if (SocialLayout::Contains(full, "Title2")) {
        label = SocialLayout::AddCentredLabel(this, kRuleFont, "Send one Gift per Friend per Day.", x, y, w,
                                              0.8f);
    } else if (SocialLayout::Contains(full, "Title3")) {
        label = SocialLayout::AddCentredLabel(
            this, kTitleFont, GameUtils::FormatNumberWithComma(GameData::GetInstance()->GiftAmount()), x, y,
            w, 0.8f);
    }
    // A rect with none of the three title words leaves the label null, and nullptr is returned.
    if (label != nullptr) {
        label->SetName(SocialLayout::ShortName(full));
    }
    return label;
}

void GiftingScreen::OnRequestButtonClick() {
    ClosePopUp();
}

void GiftingScreen::OnSendButtonClick() {
    ClosePopUp();
}

}  // namespace oxb
