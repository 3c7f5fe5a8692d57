// The settings popup: its toggles' frames, stored settings and volumes, the buttons chosen by name
// in their order, the popups it opens above itself and the pages it asks the Java part for.
#include <gtest/gtest.h>

#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/popups/RateUsScreen.h"
#include "game/shell/popups/SettingsScreen.h"
#include "game/shell/popups/StatsScreen.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "tests/shell/HUDTestSupport.h"

namespace {

using oxb::SettingsScreen;
using testing_support::HUDTest;

class SettingsScreenTest : public HUDTest {
protected:
    // Runs the frames before returning, so a caller can tap at once.
    SettingsScreen* open() {
        auto* popup = push(new SettingsScreen());
        frames(31);  // grown: it takes touches
        return popup;
    }
    // Callers leave out the layout prefix: "RateUs" finds the button listed as
    // "SettingsScreen_00/RateUs".
    static oxb::GHButton* button(SettingsScreen* popup, const std::string& name) {
        return popup->GetGHButtonByName(name);
    }
    // Taps the centre of the button wherever the layout puts it, then runs a frame so the effect
    // can be checked on return. A missing button fails the test but leaves only this helper; the
    // calling test carries on.
    void tap(SettingsScreen* popup, const std::string& name) {
        oxb::GHButton* target = button(popup, name);
        ASSERT_NE(target, nullptr) << name;
        tapDesign(target->GetCenterX(), target->GetCenterY());
        frames(1);
    }
    static lumora::LMRUserDefaults* defaults() { return lumora::LMRUserDefaults::standardUserDefaults(); }
    // Keeps the order in which the calls were made, which lets a test match the first result to
    // its first tap. The results are copies, so they outlast a later reset of the recorder.
    static std::vector<desktop::DesktopDeviceUtils::Call> javaCalls(const std::string& method) {
        std::vector<desktop::DesktopDeviceUtils::Call> found;
        for (const auto& call : desktop::DesktopDeviceUtils::calls()) {
            if (call.method == method) {
                found.push_back(call);
            }
        }
        return found;
    }
};

TEST_F(SettingsScreenTest, TogglesShowTheirSettingAndFlipItWithTheVolumes) {
    struct Case {
        const char* stored;  // nullptr: absent
        int openFrame;
        bool after;
        int afterFrame;
    };
    // Frame 0 shows a setting that is on and frame 1 one that is off; an absent setting counts as
    // on. A stored "false" therefore opens at frame 1, and the tap stores true and returns to
    // frame 0.
    const Case cases[] = {{nullptr, 0, false, 1}, {"true", 0, false, 1}, {"false", 1, true, 0}};
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    for (const char* key : {SettingsScreen::kSoundKey, SettingsScreen::kNotificationKey}) {
        // Wrapping one side in a string compares the text; two plain char pointers would be
        // compared by address.
        const std::string buttonName = key == std::string("Sound") ? "SoundButton" : "NotificationButton";
        for (const Case& c : cases) {
            SCOPED_TRACE(buttonName + " " + (c.stored ? c.stored : "absent"));
            // The popup of the previous case is still on the stack, and its tap has stored a
            // value, so both are dropped before the next case.
            testing_support::ScreenStackScope::reset();
            lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
            if (c.stored != nullptr) {
                defaults()->setBool(std::string(c.stored) == "true", key);
            }
            // Half volume is neither of the values the sound toggle sets, so a volume left alone
            // can be told from one set to 0 or 1.
            audio.setBackgroundMusicVolume(0.5f);
            audio.setEffectsVolume(0.5f);
            SettingsScreen* popup = open();
            EXPECT_EQ(button(popup, buttonName)->GetFrame(), c.openFrame);
            EXPECT_TRUE(button(popup, buttonName)->IsPaused());
            tap(popup, buttonName);
            // The fallback is the opposite of the expected value, so a tap that stored nothing
            // fails: with false expected, an absent key would read as true.
            EXPECT_EQ(defaults()->getBool(key, !c.after), c.after);
            EXPECT_EQ(button(popup, buttonName)->GetFrame(), c.afterFrame);
            // Only the sound toggle touches the volumes; the notification toggle only its frame.
            const float volume = key == std::string("Sound") ? (c.after ? 1.0f : 0.0f) : 0.5f;
            EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), volume);
            EXPECT_FLOAT_EQ(audio.effectsVolume(), volume);
            EXPECT_EQ(testing_support::stackedScreenNames(), std::vector<std::string>{"SettingsScreen"});
        }
    }
    // The audio engine is one shared instance, so the volumes are put back to full for whatever
    // runs after this test.
    audio.setBackgroundMusicVolume(1.0f);
    audio.setEffectsVolume(1.0f);
}

TEST_F(SettingsScreenTest, ButtonsAreChosenByTheFirstNameTestTheyPass) {
    SettingsScreen* popup = open();
    std::vector<std::string> names;
    for (engine::Object* item : *popup->GetInteractiveList()) {
        names.push_back(static_cast<oxb::GHButton*>(item)->GetName());
    }
    // The close button, seven buttons and the one holding both "Stats" and "SoundButton"; no stray.
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "PopUp_00/CloseButton", "SettingsScreen_00/SoundButton",
                  "SettingsScreen_00/NotificationButton", "SettingsScreen_00/CustomerSupport",
                  "SettingsScreen_00/PrivacyPolicy", "SettingsScreen_00/RateUs", "SettingsScreen_00/Stats",
                  "SettingsScreen_00/GlimmerhallPage", "SettingsScreen_00/StatsSoundButton"}));
    EXPECT_FLOAT_EQ(popup->GetFrameColor()[1], 0.412f);

    // The button holding both names opens the statistics and leaves the sound alone.
    tap(popup, "StatsSoundButton");
    // "StatsSoundButton" passes the tests for both names, so the screen that opens shows that
    // "Stats" is tried before "SoundButton".
    EXPECT_EQ(testing_support::stackedScreenNames(),
              (std::vector<std::string>{"SettingsScreen", "StatsScreen"}));
    EXPECT_EQ(button(popup, "SoundButton")->GetFrame(), 0);
    // Checks that the key is absent, since reading it with a fallback could not tell an untouched
    // setting from a stored one.
    EXPECT_FALSE(defaults()->haveString(SettingsScreen::kSoundKey));
}

TEST_F(SettingsScreenTest, RateAndStatisticsOpenAboveAndReturnToIt) {
    struct Case {
        const char* button;
        const char* opened;
    };
    for (const Case& c : {Case{"RateUs", "RateUsScreen"}, Case{"Stats", "StatsScreen"}}) {
        SCOPED_TRACE(c.button);
        testing_support::ScreenStackScope::reset();
        lumora::LMRUserDefaults::DropStandardUserDefaultsForTesting();
        SettingsScreen* popup = open();
        tap(popup, c.button);
        EXPECT_EQ(testing_support::stackedScreenNames(),
                  (std::vector<std::string>{"SettingsScreen", c.opened}));
        // The upper popup gets the same time to grow as the settings popup before it is closed.
        frames(31);
        // Index 0 is the settings popup, so the one opened above it sits at index 1.
        auto* above = dynamic_cast<oxb::PopUp*>(stack()->GetScreenAt(1));
        ASSERT_NE(above, nullptr);
        above->ClosePopUp();
        frames(10);
        EXPECT_EQ(testing_support::stackedScreenNames(), std::vector<std::string>{"SettingsScreen"});
        EXPECT_FALSE(popup->IsClosing());
        // It takes touches again.
        tap(popup, "NotificationButton");
        // The settings were dropped, so the toggle started on at frame 0; frame 1 proves that the
        // touch got through.
        EXPECT_EQ(button(popup, "NotificationButton")->GetFrame(), 1);
    }
}

TEST_F(SettingsScreenTest, SupportPrivacyAndFanPageGoToTheJavaPart) {
    kestrane::KEUserDataManager::GetInstance()->SetFacebookID("player-77");
    struct Case {
        const char* game;
        const char* site;
        const char* page;
        std::string privacy;
        std::string fan;
    };
    // The web site and the social pages default to the game server's base.
    const Case cases[] = {
        {"http://127.0.0.1:8080", nullptr, nullptr, "http://127.0.0.1:8080/privacy.html",
         "http://127.0.0.1:8080/GlimmerhallSlots"},
        {"http://127.0.0.1:8080/", "https://glimmerhall.example", "https://social.example/pages/",
         "https://glimmerhall.example/privacy.html", "https://social.example/pages/GlimmerhallSlots"},
    };
    // In the second case the site has no trailing slash and the social base has one, yet both
    // expected addresses hold a single slash before the page.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.privacy);
        testing_support::ScreenStackScope::reset();
        // Clears the recorded calls, so the counts below cover this case alone.
        desktop::DesktopDeviceUtils::reset();
        // Drops the site and social bases a previous case set; otherwise they would hide the
        // fallback to the game server.
        lumora::ServerAddresses::Reset();
        lumora::ServerAddresses::setGameServerBase(c.game);
        // The site and the social base are given together or not at all, so testing one of them is
        // enough.
        if (c.site != nullptr) {
            lumora::ServerAddresses::setWebSiteBase(c.site);
            lumora::ServerAddresses::setSocialPageBase(c.page);
        }
        SettingsScreen* popup = open();
        // The order of these taps matters: both pages go through the same Java method and are told
        // apart below by position.
        tap(popup, "PrivacyPolicy");
        tap(popup, "GlimmerhallPage");
        tap(popup, "CustomerSupport");
        const auto pages = javaCalls("ShowWebView");
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[0].texts, std::vector<std::string>{c.privacy});
        EXPECT_EQ(pages[1].texts, std::vector<std::string>{c.fan});
        const auto tickets = javaCalls("ShowSupportTicket");
        ASSERT_EQ(tickets.size(), 1u);
        EXPECT_EQ(tickets[0].texts,
                  std::vector<std::string>{
                      kestrane::KEGenericUtils::GetInstance()->SupportTicketAddress("player-77")});
        // The expected address above comes from the same helper the game can use, so this checks
        // separately that the player's id is in it.
        EXPECT_NE(tickets[0].texts[0].find("player-77"), std::string::npos);
        // None of them opens a popup or closes this one.
        EXPECT_EQ(testing_support::stackedScreenNames(), std::vector<std::string>{"SettingsScreen"});
        EXPECT_FALSE(popup->IsClosing());
    }
}

}  // namespace
