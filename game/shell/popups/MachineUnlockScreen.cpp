/*
 * Lays out one popup in two forms: form_ decides which texts, pictures and button
 * CreateCustomObject makes and which LoadContent hides. The layout step also records iconPoint_,
 * so an icon can be placed only after it. If the icon list has no path for the machine at load
 * time, DrawPopUp keeps asking and calls SetImage once one appears. The two button handlers close
 * the popup first and then go on to the unlock or the share, or to the screen that has to come
 * before it.
 */
#include "game/shell/popups/MachineUnlockScreen.h"

#include <cstdio>

#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/textures/Texture2D.h"
#include "game/offers/PurchaseScreen.h"
#include "game/shell/base/GHButton.h"
#include "game/social/FBLoginScreen.h"
#include "game/state/GameData.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"

namespace oxb {

namespace {
constexpr const char* kTitleFont = "BatmanForeverAlternate_22";
constexpr const char* kTextFont = "AdobeClean-BoldSemiCn_15";
constexpr int kDigitSpacing = -7;
constexpr float kIconScale = 0.8f;

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Without a player record the balance reads as 0, so a positive price then counts as too high and
// leads to the token panel.
int tokenBalance() {
    const User* user = User::GetInstance();
    return user != nullptr ? user->getTokens() : 0;
}

lumora::LMRScreenManager* screens() {
    return lumora::EngineUtils::GetInstance()->screenManager;
}
}  // namespace

// machineName may be null; the popup then has no icon path and makes no unlock call. A non-null
// name is retained here for the popup's lifetime, and the destructor drops that reference. The
// icon object is made at once so that SetImage can fill it again without a check. It is not a
// display child, so DrawPopUp has to draw it.
MachineUnlockScreen::MachineUnlockScreen(std::string displayName, engine::String* machineName, int cost,
                                         UnlockType form)
    : form_(form),
      cost_(cost),
      machineName_(machineName),
      displayName_(std::move(displayName)),
      icon_(new lumora::LMRBasicObject()) {
    if (machineName_ != nullptr) {
        machineName_->retain();
    }
}

MachineUnlockScreen::~MachineUnlockScreen() {
    engine::assignRetained(icon_, nullptr);
    engine::assignRetained(machineName_, nullptr);
}

std::string MachineUnlockScreen::RequestText(int cost, const std::string& displayName) {
    // Sixteen characters hold the longest 32-bit int: ten digits, a sign and the terminator.
    char number[16];
    std::snprintf(number, sizeof number, "%d", cost);
    return "Use " + std::string(number) + "             to Unlock " + displayName + "?";
}

void MachineUnlockScreen::hide(const char* name) {
    if (lumora::LMRBasicObject* object = GetLayoutObjectByName(name)) {
        object->SetVisible(false);
    }
}

// Answers null while the icon list is absent, when there is no machine name, or when the entry is
// missing or not a string. The pointer leads into the list's own string, so use it at once and do
// not keep it.
const std::string* MachineUnlockScreen::iconPath() const {
    const engine::Dictionary* icons = GameUtils::GetInstance()->getMachineIconList();
    if (icons == nullptr || machineName_ == nullptr) {
        return nullptr;
    }
    const auto* path = dynamic_cast<const engine::String*>(icons->objectForKey(machineName_->text()));
    return path != nullptr ? &path->text() : nullptr;
}

void MachineUnlockScreen::LoadContent() {
    PopUp::LoadContent();
    LayoutScreen(kLayout, 1);
    // The layout carries the pictures of both forms, so each form hides those of the other. The
    // celebration keeps one of its two animals: with the fire element the bear goes, with any
    // other element the firebird goes.
    if (form_ == UnlockRequest) {
        hide("FireBird");
        hide("Bear");
    } else {
        hide("ZephToken");
        hide(GameUtils::GetInstance()->getCurrentElementType() == GameUtils::ElementFire ? "Bear"
                                                                                         : "FireBird");
    }
    // Has to follow LayoutScreen, because SetImage centres the icon on the point that the layout
    // step stores.
    if (const std::string* path = iconPath()) {
        SetImage(*path);
    }
    RevealScreen();
}

lumora::LMRBasicObject* MachineUnlockScreen::CreateCustomObject(engine::String* name, engine::String* type,
                                                                int x, int y, int w, int h) {
    const std::string& full = name->text();
    if (contains(full, "PopUp")) {
        return PopUp::CreateCustomObject(name, type, x, y, w, h);
    }
    const std::string& kind = type->text();
    const bool request = form_ == UnlockRequest;
    if (kind == "button") {
        // The layout may name the buttons of both forms, but a button is made only when its name
        // fits the current form; the others get no object. formButton_ is kept so that DrawPopUp
        // can paint it a second time.
        if (request && contains(full, "UnlockButton")) {
            formButton_ = AddLayoutButton(name, x, y, this, &MachineUnlockScreen::OnUnlockButtonPushed);
        } else if (!request && contains(full, "ShareNow")) {
            formButton_ = AddLayoutButton(name, x, y, this, &MachineUnlockScreen::OnShareButtonPushed);
        } else {
            return nullptr;
        }
        formButton_->SetName(full);
        return formButton_;
    }
    // This entry only marks a place: its position becomes the icon's centre and no object is made.
    if (kind == "world") {
        iconPoint_ = {static_cast<float>(x), static_cast<float>(y)};
        return nullptr;
    }
    if (kind == "rect") {
        if (contains(full, "Text1")) {
            AddLayoutLabel(kTitleFont, request ? "EXCELLENT!" : "CONGRATULATIONS!", x, y, w);
        } else if (contains(full, "Text2")) {
            AddLayoutLabel(kTextFont,
                           request ? RequestText(cost_, displayName_) : "You have Unlocked " + displayName_,
                           x, y, w);
        } else if (contains(full, "Text3")) {
            if (request) {
                engine::Array* digits = GameUtils::GetInstance()->GetNumberDisplayArrayFor(
                    tokenBalance(), name, {static_cast<float>(x), static_cast<float>(y)}, kDigitSpacing);
                // The digits must outlive the array that brings them. Each gets a reference of its
                // own for the display list before the array is released.
                for (engine::Object* digit : *digits) {
                    digit->retain();
                    addDisplayChild(static_cast<lumora::LMRBasicObject*>(digit));
                }
                digits->release();
            }
        } else if (contains(full, "Text4")) {
            auto* label = new lumora::LMRBMFontLabel(kTextFont, static_cast<float>(w), 1);
            label->SetOrigin({static_cast<float>(x), static_cast<float>(y)});
            label->SetText(request ? "You have " + std::to_string(tokenBalance())
                                   : "Tell Everyone\nAbout Your Journey!");
            addDisplayChild(label);
        }
        return nullptr;
    }
    if (kind == "icon") {
        lumora::LMRBasicObject* picture = CreateBasicObject(name, x, y, false);
        picture->SetScaleFromCenter(kIconScale);
        return picture;
    }
    return nullptr;
}

void MachineUnlockScreen::SetImage(const std::string& path) {
    // Clearing iconShown_ makes the next DrawPopUp look the path up again.
    if (path.empty()) {
        iconShown_ = false;
        return;
    }
    lumora::LMRTexture2D* texture = lumora::LMRTextureCache::LoadTexture(path, true, "png");
    AddTextureName(path);  // the screen gives the reference back when it goes
    // The icon is drawn at half its pixel size, so a 200 by 100 picture covers 100 by 50 units. A
    // texture without pixel data gives a size of zero.
    const float width = texture->texture ? static_cast<float>(texture->texture->pixelsWide()) / 2.0f : 0.0f;
    const float height = texture->texture ? static_cast<float>(texture->texture->pixelsHigh()) / 2.0f : 0.0f;
    icon_->InitializeSimple(0.0f, 0.0f, width, height, texture);
    icon_->SetCenter(iconPoint_.x, iconPoint_.y);
    iconShown_ = true;
}

// Runs on each draw, which makes it the retry for an icon that was not listed at load time: the
// draw that finds the path sets the image, and the next one shows it. The icon is painted after
// the layout's objects and could cover the button, hence the button's second Draw.
void MachineUnlockScreen::DrawPopUp() {
    if (iconShown_) {
        icon_->Draw();
        if (formButton_ != nullptr) {
            formButton_->Draw();
        }
    } else if (const std::string* path = iconPath()) {
        SetImage(*path);
    }
}

void MachineUnlockScreen::OnUnlockButtonPushed() {
    ClosePopUp();
    // The balance is read at the press, not when the popup was laid out. A balance equal to the
    // price is enough: at a price of 25, 25 tokens unlock and 24 open the store. The code after
    // ClosePopUp still reads members, so closing must not destroy the screen on the spot.
    if (tokenBalance() < cost_) {
        screens()->AddScreen(new PurchaseScreen(TokensPanel, ""));
        return;
    }
    if (User* user = User::GetInstance(); user != nullptr && machineName_ != nullptr) {
        user->SetMachineUnlock(machineName_->text(), cost_);
    }
}

void MachineUnlockScreen::OnShareButtonPushed() {
    ClosePopUp();
    GameUtils* session = GameUtils::GetInstance();
    // Without a login this press opens the login screen and posts nothing.
    if (!session->IsFBLoggedIn()) {
        screens()->AddScreen(new FBLoginScreen(true));
        return;
    }
    if (engine::Dictionary* post = GameData::GetInstance()->GetPublishFeed(
            "f_6", machineName_ != nullptr ? machineName_->text() : "")) {
        session->FBBackgroundPublish(post);
    }
}

}  // namespace oxb
