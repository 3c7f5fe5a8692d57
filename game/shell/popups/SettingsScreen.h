#pragma once

#include <string>

#include "game/shell/base/PopUp.h"

namespace oxb {

class GHButton;

// The settings popup the HUD opens: two toggles (sound, notifications) that show their stored
// setting by frame (0 on, 1 off) and five plain buttons: customer support, the privacy page, the
// game's social-network page, rating and the statistics. Rating and statistics open above it and
// return to it when they close.
class SettingsScreen : public PopUp {
public:
    static constexpr const char* kSoundKey = "Sound";
    static constexpr const char* kNotificationKey = "Notification";
    static constexpr const char* kPrivacyPage = "privacy.html";
    static constexpr const char* kFanPage = "GlimmerhallSlots";

    SettingsScreen();

    void LoadContent() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;

    void StatsButtonAction();
    void SoundButtonAction();
    void SupportButtonAction();
    void VisitButtonAction();
    void NotificationButtonAction();
    void RateButtonAction();
    void PolicyButtonAction();

    // The game's web site's privacy page and its page on the social network.
    static std::string PrivacyPageAddress();
    static std::string FanPageAddress();

private:
    // A button that plays the named two-frame animation paused on the setting's frame.
    GHButton* addToggle(engine::String* name, int x, int y, const char* key,
                        void (SettingsScreen::*action)());
    // Flips the stored setting and the button's frame; answers the new value.
    bool flip(const char* key, const char* buttonName);
};

}  // namespace oxb
