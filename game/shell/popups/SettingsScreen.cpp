/*
 * Builds the settings buttons from the layout and ties each to its action. The two toggles share a
 * pair of helpers: addToggle shows the stored value when the button is made, and flip changes the
 * stored value and the frame together. Both read a missing setting as on, and they must agree on
 * that and on the frame numbers. The other buttons open a further screen, a web page or the
 * support form.
 */
#include "game/shell/popups/SettingsScreen.h"

#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "engine/audio/AudioEngine.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/popups/RateUsScreen.h"
#include "game/shell/popups/StatsScreen.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace oxb {

namespace {
constexpr const char* kLayout = "SettingsScreen";
constexpr float kFrameColour[4] = {0.255f, 0.412f, 1.0f, 1.0f};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The same store that RateUsScreen writes its flag to.
lumora::LMRUserDefaults* settings() {
    return lumora::LMRUserDefaults::standardUserDefaults();
}

void push(lumora::LMRGameScreen* popup) {
    lumora::EngineUtils::GetInstance()->screenManager->AddScreen(popup);
}
}  // namespace

SettingsScreen::SettingsScreen() = default;

void SettingsScreen::LoadContent() {
    SetFrameColor(kFrameColour[0], kFrameColour[1], kFrameColour[2], kFrameColour[3]);
    PopUp::LoadContent();
    LayoutScreen(kLayout, 1);
    RevealScreen();
}

lumora::LMRBasicObject* SettingsScreen::CreateCustomObject(engine::String* name, engine::String* type, int x,
                                                           int y, int w, int h) {
    const std::string& full = name->text();
    if (contains(full, "PopUp")) {
        return PopUp::CreateCustomObject(name, type, x, y, w, h);
    }
    if (type->text() != "button") {
        return nullptr;
    }
    // The first test a name passes decides: a name holding both "Stats" and "SoundButton" is the
    // statistics button.
    GHButton* button = nullptr;
    if (contains(full, "Stats")) {
        button = AddLayoutButton(name, x, y, this, &SettingsScreen::StatsButtonAction);
    } else if (contains(full, "SoundButton")) {
        button = addToggle(name, x, y, kSoundKey, &SettingsScreen::SoundButtonAction);
    } else if (contains(full, "CustomerSupport")) {
        button = AddLayoutButton(name, x, y, this, &SettingsScreen::SupportButtonAction);
    } else if (contains(full, "Glimmerhall")) {
        button = AddLayoutButton(name, x, y, this, &SettingsScreen::VisitButtonAction);
    } else if (contains(full, "NotificationButton")) {
        button = addToggle(name, x, y, kNotificationKey, &SettingsScreen::NotificationButtonAction);
    } else if (contains(full, "RateUs")) {
        button = AddLayoutButton(name, x, y, this, &SettingsScreen::RateButtonAction);
    } else if (contains(full, "PrivacyPolicy")) {
        button = AddLayoutButton(name, x, y, this, &SettingsScreen::PolicyButtonAction);
    }
    if (button != nullptr) {
        // The toggles are looked up by name in flip, so a made button needs its name set.
        button->SetName(full);
    }
    return button;
}

// Setting the animation comes first, because the texture name is then asked of the button itself.
// The frame is chosen next and the animation paused, so that it rests on the frame for the setting
// instead of playing through both. The button has to join both the display list, to be drawn, and
// the interactive list, to be touched.
GHButton* SettingsScreen::addToggle(engine::String* name, int x, int y, const char* key,
                                    void (SettingsScreen::*action)()) {
    auto* button = new GHButton(this, action);
    button->PlayAnimationWithName(name, 0.0f);
    button->SetTexture(lumora::LMRTextureCache::GetTextureWithName(button->GetTextureName()));
    button->SetFrame(settings()->getBool(key, true) ? 0 : 1);
    button->Pause();
    button->SetCenter(static_cast<float>(x), static_cast<float>(y));
    addDisplayChild(button);
    AddToInteractiveList(button);
    return button;
}

// With nothing stored, the setting reads as on, so the first press stores false and shows frame 1;
// the second stores true and shows frame 0. The value is stored even if no button of that name is
// found.
bool SettingsScreen::flip(const char* key, const char* buttonName) {
    const bool on = !settings()->getBool(key, true);
    settings()->setBool(on, key);
    if (GHButton* button = GetGHButtonByName(buttonName)) {
        button->SetFrame(on ? 0 : 1);
    }
    return on;
}

void SettingsScreen::SoundButtonAction() {
    // Sound is all or nothing: music and effects both go to 1 or both to 0, at once and without a
    // restart.
    const float volume = flip(kSoundKey, "SoundButton") ? 1.0f : 0.0f;
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.setBackgroundMusicVolume(volume);
    audio.setEffectsVolume(volume);
}

void SettingsScreen::NotificationButtonAction() {
    // The next background entry schedules or skips the notifications by the setting.
    flip(kNotificationKey, "NotificationButton");
}

void SettingsScreen::SupportButtonAction() {
    // The user id goes along so that the ticket can be matched to the player's record.
    kestrane::KEGenericUtils::GetInstance()->ShowSupportTicket(
        kestrane::KEUserDataManager::GetInstance()->GetUserId());
}

// The page name is appended directly, so the base has to end with its own separator. The fan page
// address below is joined in the same way.
std::string SettingsScreen::PrivacyPageAddress() {
    return lumora::ServerAddresses::webSiteBase() + kPrivacyPage;
}

std::string SettingsScreen::FanPageAddress() {
    return lumora::ServerAddresses::socialPageBase() + kFanPage;
}

void SettingsScreen::PolicyButtonAction() {
    kestrane::KEGenericUtils::GetInstance()->ShowWebView(PrivacyPageAddress());
}

void SettingsScreen::VisitButtonAction() {
    kestrane::KEGenericUtils::GetInstance()->ShowWebView(FanPageAddress());
}

void SettingsScreen::RateButtonAction() {
    // This popup is not closed first, so it is still there beneath the new one; the statistics
    // open in the same way.
    push(new RateUsScreen());
}

void SettingsScreen::StatsButtonAction() {
    push(new StatsScreen());
}

}  // namespace oxb
