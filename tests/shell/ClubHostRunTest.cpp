// The rewards club in the game as the host runs it, headless in this process with the shell package,
// against the local server, its club on the server's HTTPS listener. A signed-in player becomes a
// member while loading; on the next start the lobby shows the club's welcome and then its status,
// and a level-up's points that cross a tier bring the tier-up. A guest's club button opens the
// reminder, whose "Connect" signs in and reloads the game, and the club starts. A player in the frame
// hook touches what a player would; each club popup is shot once its bar has filled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>

#include "LMREngine/Screens/LMRScreenManager.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/MD5.h"
#include "engine/scene/Director.h"
#include "engine/scene/TouchDispatcher.h"
#include "game/competition/KRCBasePopUp.h"
#include "game/competition/KRCFBReminder.h"
#include "game/competition/KRCStatus.h"
#include "game/shell/base/GHButton.h"
#include "game/shell/popups/LevelUpScreen.h"
#include "tests/shell/HUDTestSupport.h"
#include "tests/support/ClubTestSupport.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/PackManifest.h"

namespace {

using testing_support::HostShot;
using testing_support::ShellHostRun;
using testing_support::shotNear;

constexpr const char* kMember = "100004512345678";  // the desktop social network's player
constexpr const char* kSet = "KestraneRewardClub.setKestraneRewards";

std::string keyOf(const std::string& path) {
    std::string key;
    std::getline(std::ifstream(path), key);
    return key;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

lumora::LMRGameScreen* topScreen() {
    const lumora::LMRScreenManager* stack = lumora::EngineUtils::GetInstance()->screenManager;
    const std::size_t count = stack != nullptr ? stack->GetScreenCount() : 0;
    return count > 0 ? stack->GetScreenAt(count - 1) : nullptr;
}

void tapDesign(float x, float y) {
    const int id = 0;
    const engine::Point at = testing_support::windowPointOf(x, y);
    engine::TouchDispatcher& touches = engine::Director::instance().touchDispatcher();
    touches.handleTouches(engine::TouchPhase::Began, &id, &at, 1);
    touches.handleTouches(engine::TouchPhase::Ended, &id, &at, 1);
}

// The screen's laid-out button whose name ends in `name`, or null.
oxb::GHButton* buttonOf(const lumora::DisplayContainer* screen, const std::string& name) {
    for (std::size_t i = 0; i < screen->displayChildCount(); ++i) {
        auto* button = dynamic_cast<oxb::GHButton*>(screen->displayChildAt(i));
        const std::string full = button != nullptr ? button->GetName() : std::string();
        if (full.size() >= name.size() && full.compare(full.size() - name.size(), name.size(), name) == 0) {
            return button;
        }
    }
    return nullptr;
}

void tap(const oxb::GHButton* button) {
    tapDesign(button->GetCenterX(), button->GetCenterY());
}

// A player in the frame hook: the login screen's later button, a new player's welcome collected,
// any other popup but the club's left with the back key once grown; the test acts at the club's
// popups and the lobby. Counts the frames each top screen has been on top.
struct Player {
    bool guest = false;
    std::function<void(const std::string& top, lumora::LMRGameScreen* screen, int onTop,
                       host::GameHost& host)>
        act;
    std::vector<std::string> tops;  // each new top screen, in order
    lumora::LMRGameScreen* current = nullptr;
    int onTop = 0;

    void operator()(std::uint64_t, host::GameHost& host) {
        lumora::LMRGameScreen* screen = topScreen();
        if (screen == nullptr)
            return;
        if (screen != current) {
            current = screen;
            onTop = 0;
            tops.push_back(testing_support::screenName(screen));
        }
        ++onTop;
        const std::string& top = tops.back();
        auto* popup = dynamic_cast<oxb::PopUp*>(screen);
        const bool grown = popup == nullptr || !popup->IsTweening();
        if (top == "FBLoginScreen" && onTop == 60) {
            if (oxb::GHButton* later = buttonOf(screen, "MaybeLater"))
                tap(later);
        } else if (top == "WelcomeScreen" && grown && onTop == 40) {
            if (oxb::GHButton* collect = buttonOf(screen, "Collect"))
                tap(collect);
        } else if (top == "TutorialScreen") {
            host.stop();  // a new player's first run ends here
        } else if (popup != nullptr && top.rfind("KRC", 0) != 0 && top != "LevelUpScreen" && grown &&
                   onTop == 40) {
            engine::Director::instance().touchDispatcher().handleBackKey();
        }
        if (act)
            act(top, screen, onTop, host);
    }
};

// A popup counts as grown once its scale reaches 1, but its tween overshoots and comes back: a
// shot waits for it to stand at its laid-out size.
bool atRest(lumora::LMRGameScreen* screen) {
    auto* popup = dynamic_cast<oxb::PopUp*>(screen);
    return popup != nullptr && !popup->IsTweening() && std::fabs(popup->GetScale() - 1.0f) < 1e-3f;
}

// A club popup at rest with its bar filled.
bool settled(lumora::LMRGameScreen* screen) {
    auto* popup = dynamic_cast<oxb::KRCBasePopUp*>(screen);
    return popup != nullptr && atRest(popup) && popup->GetProgressBar().IsComplete();
}

class ClubHostRunTest : public testing_support::ShellHostTest {
protected:
    void SetUp() override {
        ShellHostTest::SetUp();
        ASSERT_TRUE(server_.start());
        for (const auto& [name, value] :
             {std::pair<const char*, std::string>{"GLH_SERVER_URL", server_.baseUrl()},
              {"GLH_CLUB_HOST", server_.httpsBaseUrl()},
              {"GLH_CLUB_STAGING_HOST", server_.httpsBaseUrl()},
              {"GLH_CA_BUNDLE", server_.caFile()},
              {"GLH_CLUB_KEY_FILE", server_.clubKeyFile()},
              {"GLH_SOCIAL_KEY_FILE", server_.socialKeyFile()}}) {
            setenv(name, value.c_str(), 1);
        }
    }
    void TearDown() override {
        for (const char* name : {"GLH_SERVER_URL", "GLH_CLUB_HOST", "GLH_CLUB_STAGING_HOST", "GLH_CA_BUNDLE",
                                 "GLH_CLUB_KEY_FILE", "GLH_SOCIAL_KEY_FILE"}) {
            unsetenv(name);
        }
        ShellHostTest::TearDown();
    }
    // A new player's first start, up to the tutorial.
    void firstStart(ShellHostRun& run, Player& player, const char* social) {
        run.game().screenshotEvery(10000).frames(3000).arguments({"--social", social});
        run.hostFrameHook(std::ref(player));
        ASSERT_EQ(run.run(), 0) << run.output();
        ASSERT_FALSE(player.tops.empty());
        ASSERT_EQ(player.tops.back(), "TutorialScreen") << joined(player.tops);
        testing_support::resetShellState();
    }
    // The next start on the same phone: the first run's documents but its screenshots.
    static void sameDocuments(const ShellHostRun& first, const ShellHostRun& next) {
        namespace fs = std::filesystem;
        for (const fs::directory_entry& entry : fs::directory_iterator(first.documents().path())) {
            if (entry.path().filename() == "shots")
                continue;
            fs::copy(entry.path(), fs::path(next.documents().path()) / entry.path().filename(),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    }
    // Points added to the member on the club's server, signed as the game signs them.
    void addPoints(const std::string& member, double points) {
        char text[64];
        std::snprintf(text, sizeof text, "%lf", points);
        const std::string seed = std::to_string(server_.clock());
        Json::Value data(Json::objectValue);
        data["email"] = member;
        data["kestranePoints"] = text;
        data["seed"] = seed;
        const std::string signedText = member + "|" + text + "|" + seed + "|" + keyOf(server_.clubKeyFile());
        Json::Value params(Json::arrayValue);
        params.append(data);
        params.append(lumora::MD5::digestString(signedText.c_str()));
        params.append(Json::Value());
        ASSERT_EQ(
            server_.call("KestraneRewardClub.updateKestraneRewards", params)["result"]["status"].asInt(),
            200);
    }

    testing_support::LocalGameServer server_{testing_support::LocalGameServer::Options{"", true}};
};

// Limits of the server's tiers: 100, 1000, 5000. The member has 990 points (Silver, 99 % of the
// way): the welcome's Bronze module whole and Silver's nearly so, the pointer over Silver.
TEST_F(ClubHostRunTest, ASignedInPlayerJoinsAndTheLobbyShowsTheWelcomeTheStatusAndATierUp) {
    ShellHostRun first("club-member-first");
    Player newcomer;
    firstStart(first, newcomer, "login");
    // Joined while loading: a new member with the profile's names as the social network has them.
    const Json::Value joinedAs = server_.paramsOf(kSet);
    ASSERT_EQ(joinedAs.size(), 1u);
    EXPECT_EQ(joinedAs[0][0]["email"], kMember);
    EXPECT_EQ(joinedAs[0][0]["firstName"], "Robin \"Lucky\"");
    EXPECT_EQ(joinedAs[0][0]["lastName"], "Hale\\Brook \xf0\x9f\x8d\x80");
    EXPECT_EQ(server_.requests("GameData.getKRCGameData")[0]["scheme"], "https");
    addPoints(kMember, 990);

    // The member's next start on the same phone: the record they played and its key are there.
    ShellHostRun second("club-member-second");
    sameDocuments(first, second);
    Player member;
    std::map<std::string, int> shot;  // popup: the frame it was shot
    bool levelledUp = false;
    member.act = [&](const std::string& top, lumora::LMRGameScreen* screen, int onTop, host::GameHost& host) {
        if ((top == "KRCWelcome" || top == "KRCStatus" || top == "KRCTierUp") && !shot.count(top)) {
            auto* status = dynamic_cast<oxb::KRCStatus*>(screen);
            const bool filled =
                status != nullptr ? atRest(status) && status->GetBenefitsBar().IsComplete() : settled(screen);
            if (filled) {
                shot[top] = onTop;
                host.screenshotNextFrame(top);
            }
        } else if (top == "KRCWelcome" && onTop == shot[top] + 3) {
            tap(buttonOf(screen, "Countinue"));
        } else if (top == "KRCStatus" && onTop == shot[top] + 3) {
            tap(buttonOf(screen, "CloseButton"));
        } else if (top == "KRCTierUp" && onTop == shot[top] + 3) {
            host.stop();
        } else if (top == "MachineSelectionScreen" && shot.count("KRCStatus") && !levelledUp && onTop == 30) {
            // A level-up's 40 points take the member past 1,000.
            levelledUp = true;
            lumora::EngineUtils::GetInstance()->screenManager->AddScreen(
                new oxb::LevelUpScreen(3, 1000, 0, 40));
        }
    };
    second.game().screenshotEvery(10000).frames(3000).arguments({"--social", "login"});
    second.hostFrameHook(std::ref(member));
    ASSERT_EQ(second.run(), 0) << second.output();
    const std::string tops = joined(member.tops);
    ASSERT_TRUE(shot.count("KRCWelcome") && shot.count("KRCStatus") && shot.count("KRCTierUp")) << tops;
    EXPECT_LT(tops.find("KRCWelcome"), tops.find("KRCStatus")) << tops;
    const testing_support::ClubMember joinedMember = testing_support::clubMemberOf(server_, kMember);
    EXPECT_TRUE(joinedMember.member);
    EXPECT_EQ(joinedMember.points, 1030.0);

    const HostShot welcome(second.documents().file("shots/KRCWelcome.png"));
    const HostShot status(second.documents().file("shots/KRCStatus.png"));
    const HostShot tierUp(second.documents().file("shots/KRCTierUp.png"));
    ASSERT_TRUE(welcome.ok() && status.ok() && tierUp.ok());
    // Colours of the game's own art as these shots show them.
    constexpr std::uint8_t bronze[] = {160, 96, 48}, silver[] = {176, 176, 192}, gold[] = {224, 176, 32};
    const auto shows = [](const HostShot& shot, float x, float y, const std::uint8_t* c, int tolerance = 12) {
        return shotNear(shot, x, y, c[0], c[1], c[2], tolerance);
    };
    // The club's panel where nothing lies over it: the sheet's own pixels of its shaded middle
    // there (the welcome and tier-up show "ClubPanel", the status "StatusPanel").
    const testing_support::PackManifest pack(GLH_GAME_PACK_DIR);
    const auto showsPanel = [&](const HostShot& shot, const char* object, int x, int y) {
        const auto own =
            pack.objectColour("KRCBasePopUp", object, std::string("KRCBasePopUp_00/") + object, x, y);
        return shotNear(shot, static_cast<float>(x), static_cast<float>(y), static_cast<std::uint8_t>(own[0]),
                        static_cast<std::uint8_t>(own[1]), static_cast<std::uint8_t>(own[2]), 12);
    };
    // The welcome: Bronze's module whole, Silver's nearly, Gold's empty; the pointer over Silver only.
    EXPECT_TRUE(shows(welcome, 145, 150, bronze));
    EXPECT_TRUE(shows(welcome, 177, 150, bronze));
    EXPECT_TRUE(shows(welcome, 216, 150, silver));
    EXPECT_FALSE(shows(welcome, 226, 150, gold, 40));
    EXPECT_TRUE(shotNear(welcome, 200, 166, 240, 130, 20, 12)) << "the Silver pointer";
    EXPECT_TRUE(showsPanel(welcome, "ClubPanel", 160, 168)) << "no pointer over Bronze";
    EXPECT_TRUE(showsPanel(welcome, "ClubPanel", 240, 168)) << "no pointer over Gold";
    // The status on its benefits tab: its bar under the tiers' columns the same way, the pointer
    // over Silver's column only.
    EXPECT_TRUE(shows(status, 156, 200, bronze));
    EXPECT_TRUE(shows(status, 242, 200, silver));
    EXPECT_TRUE(showsPanel(status, "StatusPanel", 282, 200)) << "Gold's module empty";
    const testing_support::ManifestFrame pointer =
        testing_support::PackManifest(GLH_GAME_PACK_DIR).frame("KRCStatus_00/tab2_Pointer_Silver");
    ASSERT_TRUE(pointer.found);
    EXPECT_TRUE(shotNear(status, 226, 192, static_cast<std::uint8_t>(pointer.r),
                         static_cast<std::uint8_t>(pointer.g), static_cast<std::uint8_t>(pointer.b), 12))
        << "the Silver pointer";
    EXPECT_TRUE(showsPanel(status, "StatusPanel", 170, 192));
    // The tier-up: Gold's module begun (5 %), its pointer and card; no lock over Silver, locks over
    // Platinum and Kestrane.
    // Gold's begun part is its bar's first pixels, its light edge: the sheet's own colour there.
    const testing_support::ManifestFrame goldBar = pack.frame("KRCBasePopUp_00/Gold_Bar");
    ASSERT_TRUE(goldBar.found);
    const auto begun = pack.colourAt(goldBar, 2, goldBar.height / 2);
    EXPECT_TRUE(shotNear(tierUp, 222, 150, static_cast<std::uint8_t>(begun[0]),
                         static_cast<std::uint8_t>(begun[1]), static_cast<std::uint8_t>(begun[2]), 12))
        << "Gold's module begun";
    EXPECT_TRUE(shows(tierUp, 186, 150, silver)) << "no Silver lock";
    EXPECT_TRUE(shotNear(tierUp, 240, 167, 90, 60, 170, 12)) << "the Gold pointer";
    EXPECT_TRUE(showsPanel(tierUp, "ClubPanel", 200, 168)) << "no Silver pointer";
    // The padlocks' gold body, left of the keyhole.
    for (const auto& [lock, x] : {std::pair{"PlatinumLock", 280}, {"KestraneLock", 320}}) {
        const auto own =
            pack.objectColour("KRCTierUp", lock, std::string("KRCTierUp_00/") + lock, x - 2, 149);
        EXPECT_TRUE(shotNear(tierUp, static_cast<float>(x - 2), 149, static_cast<std::uint8_t>(own[0]),
                             static_cast<std::uint8_t>(own[1]), static_cast<std::uint8_t>(own[2]), 12))
            << lock;
    }
    const auto card = testing_support::PackManifest(GLH_GAME_PACK_DIR)
                          .objectColour("KRCTierUp", "Card", "KRCTierUp_00/Card/02", 240, 110);
    EXPECT_TRUE(shotNear(tierUp, 240, 110, static_cast<std::uint8_t>(card[0]),
                         static_cast<std::uint8_t>(card[1]), static_cast<std::uint8_t>(card[2]), 12))
        << "the card on Gold's frame";
}

TEST_F(ClubHostRunTest, AGuestsClubButtonOpensTheReminderWhoseConnectSignsInAndTheClubStarts) {
    ShellHostRun first("club-guest-first");
    Player newcomer;
    firstStart(first, newcomer, "none");
    EXPECT_EQ(server_.requests(kSet).size(), 0u) << "a guest is no member";

    ShellHostRun second("club-guest-second");
    sameDocuments(first, second);
    Player guest;
    bool tappedClub = false;
    int reminderShot = 0;
    int welcomeShot = 0;
    guest.act = [&](const std::string& top, lumora::LMRGameScreen* screen, int onTop, host::GameHost& host) {
        if (top == "MachineSelectionScreen" && !tappedClub && onTop == 60) {
            tappedClub = true;
            tapDesign(398, 302);  // the HUD's club button
        } else if (top == "KRCFBReminder") {
            if (atRest(screen) && reminderShot == 0) {
                reminderShot = onTop;
                host.screenshotNextFrame("KRCFBReminder");
            } else if (reminderShot != 0 && onTop == reminderShot + 3) {
                tap(buttonOf(screen, "Connect"));
            }
        } else if (top == "KRCWelcome" && welcomeShot == 0 && settled(screen)) {
            welcomeShot = onTop;
            host.screenshotNextFrame("KRCWelcome");
        } else if (top == "KRCWelcome" && welcomeShot != 0 && onTop == welcomeShot + 3) {
            host.stop();
        }
    };
    second.game().screenshotEvery(10000).frames(4000);
    second.hostFrameHook(std::ref(guest));
    ASSERT_EQ(second.run(), 0) << second.output();
    const std::string tops = joined(guest.tops);
    ASSERT_NE(reminderShot, 0) << tops;
    EXPECT_TRUE(
        lumora::LMRUserDefaults::standardUserDefaults()->getBool(oxb::KRCFBReminder::kLoggedInKey, false));
    // Signed in, the game loaded again and the club started: the player is a member now.
    EXPECT_NE(tops.find("KELoadingScreen", tops.find("KRCFBReminder")), std::string::npos) << tops;
    ASSERT_EQ(server_.paramsOf(kSet).size(), 1u) << tops;
    EXPECT_EQ(server_.paramsOf(kSet)[0][0]["email"], kMember);
    EXPECT_TRUE(testing_support::clubMemberOf(server_, kMember).member);
    EXPECT_NE(welcomeShot, 0) << tops;

    const HostShot reminder(second.documents().file("shots/KRCFBReminder.png"));
    ASSERT_TRUE(reminder.ok());
    // Connect and its close button, as the pack's own sheet pixels there.
    const testing_support::PackManifest pack(GLH_GAME_PACK_DIR);
    for (const auto& [object, x, y] : {std::tuple{"Connect", 200, 95}, {"CloseButton", 388, 248}}) {
        const auto own =
            pack.objectColour("KRCFBReminder", object, std::string("KRCFBReminder_00/") + object, x, y);
        EXPECT_TRUE(shotNear(reminder, static_cast<float>(x), static_cast<float>(y),
                             static_cast<std::uint8_t>(own[0]), static_cast<std::uint8_t>(own[1]),
                             static_cast<std::uint8_t>(own[2]), 12))
            << object;
    }
    const HostShot welcome(second.documents().file("shots/KRCWelcome.png"));
    ASSERT_TRUE(welcome.ok());
    EXPECT_TRUE(shotNear(welcome, 142, 150, 160, 96, 48, 30)) << "a new member's Bronze module at 5 %";
    // Where the layout's own art shows at a point: the panel, or the bar's trough under its modules.
    const auto art = [&](const char* object, int x, int y) {
        const auto own =
            pack.objectColour("KRCBasePopUp", object, std::string("KRCBasePopUp_00/") + object, x, y);
        return shotNear(welcome, static_cast<float>(x), static_cast<float>(y),
                        static_cast<std::uint8_t>(own[0]), static_cast<std::uint8_t>(own[1]),
                        static_cast<std::uint8_t>(own[2]), 12);
    };
    const auto panel = [&](int x, int y) { return art("ClubPanel", x, y); };
    EXPECT_TRUE(art("ProgressTrough", 145, 150)) << "and no more of it";
    EXPECT_TRUE(shotNear(welcome, 160, 166, 128, 128, 140, 12)) << "the Bronze pointer";
    EXPECT_TRUE(panel(200, 166)) << "no Silver pointer";
}

}  // namespace
