// Scripted headless runs of the game host with the game's own package in strict-asset mode, the
// local social network signed in and the local server up: the HUD's invitations with a search
// typed through the script's text lines, two friends chosen and invited; a big win's share with a
// message typed, quotes and an emoji included; and the HUD's gift button bringing the gifting popup.
// Each is checked on its screenshots' pixels and on what reached the social network.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/social/ExplicitOGPopUp.h"
#include "tests/shell/HUDTestSupport.h"
#include "tests/social/SocialPopUpTestSupport.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/PackManifest.h"

namespace {

using testing_support::HostShot;
using testing_support::ShellHostRun;

// A tap at a design point: down and up in window pixels on two frames.
std::string tapAt(int frame, float x, float y) {
    const int wx = static_cast<int>(x * 2.0f);
    const int wy = static_cast<int>(640.0f - y * 2.0f);
    return std::to_string(frame) + " down 0 " + std::to_string(wx) + " " + std::to_string(wy) + "\n" +
           std::to_string(frame + 1) + " up 0 " + std::to_string(wx) + " " + std::to_string(wy) + "\n";
}

class SocialHostRunTest : public testing_support::ShellHostTest {
protected:
    void SetUp() override {
        ShellHostTest::SetUp();
        ASSERT_TRUE(server_.start());
        setenv("GLH_SERVER_URL", server_.baseUrl().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("GLH_SERVER_URL");
        testing_support::removeHUDPlayer();
        ShellHostTest::TearDown();
    }
    // The game's pack, strict, with screenshots every few frames, in step with the server: the
    // social network's answers land in the same frames however slow the machine.
    ShellHostRun& configure(ShellHostRun& run, int frames, const std::string& script) {
        return run.package(GLH_GAME_PACKAGE)
            .arguments({"--strict-assets"})
            .inStepWith(server_)
            .frames(frames)
            .screenshotEvery(5)
            .script(script);
    }
    // The HUD over a dark screen, as the lobby shows it, for a signed-in player, then more.
    static std::function<void()> signedInHUD(std::function<void()> more) {
        return [more] {
            testing_support::installHUDPlayer();
            testing_support::setHUDSheet(
                "mobileDefaults", R"([{"id":1,"xpFactor":10,"giftAmount":2500,"giftingActive":true}])");
            testing_support::setHUDSheet("OpenGraph", social_test::readText(std::string(GLH_SERVER_DATA_DIR) +
                                                                            "/sheets/OpenGraph.json"));
            testing_support::setSocialSession(true);
            lumora::EngineUtils::GetInstance()->screenManager->AddScreen(
                new testing_support::HUDHostScreen());
            oxb::HUD::GetInstance()->SetCurrentScreen(oxb::ScreenLobby);
            more();
        };
    }
    // Whether a screenshot shows a laid-out frame's own colour at its probe.
    static testing::AssertionResult shows(const HostShot& shot, const std::string& frame, float x, float y,
                                          float w, float h) {
        const testing_support::PackManifest pack(GLH_GAME_PACK_DIR);
        const testing_support::ManifestFrame found = pack.frame(frame);
        if (!found.found) {
            return testing::AssertionFailure() << "no frame " << frame;
        }
        float px = 0, py = 0;
        testing_support::PackManifest::probeInDesign(found, x, y, w, h, px, py);
        const testing_support::Rgba seen = shot.atDesign(px, py);
        if (testing_support::rgbNear(seen, static_cast<std::uint8_t>(found.r),
                                     static_cast<std::uint8_t>(found.g), static_cast<std::uint8_t>(found.b),
                                     12)) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure()
               << frame << " at " << px << "," << py << ": " << testing_support::describe(seen);
    }
    static std::vector<Json::Value> logged(const ShellHostRun& run, const std::string& method) {
        std::vector<Json::Value> lines;
        std::istringstream text(run.document(desktop::DesktopFacebookManager::kLogFile));
        for (std::string line; std::getline(text, line);) {
            Json::Value value;
            if (Json::Reader().parse(line, value) && value["method"].asString() == method) {
                lines.push_back(value);
            }
        }
        return lines;
    }

    testing_support::LocalGameServer server_;
};

// Where a column shorter than its window comes to rest: both pull-backs (0.08 of the way to 0 and
// to the limit, the window's height less 30 a row) act each frame, so it settles between them.
float settled(float limit) {
    return limit * 0.08f / (1.0f - 0.92f * 0.92f);
}
// A row's or chip's y once its column has settled: the first one's y less the pitch and the scroll.
float restingY(float first, int index, float windowHeight, int rows) {
    return static_cast<float>(static_cast<int>(first - 30.0f * static_cast<float>(index) -
                                               settled(windowHeight - 30.0f * static_cast<float>(rows))));
}

TEST_F(SocialHostRunTest, TheInvitationsSearchTypedInTheScriptAndTwoFriendsInvited) {
    ShellHostRun run("social-invite");
    // The search field, "a" and "n" typed: three friends left, their column settles; the first row
    // twice (the second tap takes the row that moved up), each once its column has come to rest;
    // send.
    const float afterSearch = restingY(161, 0, 124, 3);
    const float afterOne = restingY(161, 0, 124, 2);
    std::string script = tapAt(50, 146, 205) + "60 text a\n62 text n\n";
    script += tapAt(100, 88, afterSearch) + tapAt(150, 88, afterOne) + tapAt(210, 316, 50);
    configure(run, 260, script);
    run.start(signedInHUD([] { oxb::HUD::GetInstance()->OnLoginButtonClick(); }));
    ASSERT_EQ(run.run(), 0) << run.output();

    // The fixture's friends who do not play and hold "an": Annika Lund, Dan O'Reilly, Hannah Anna.
    const std::vector<Json::Value> requests = logged(run, "SendFrictionlessRequestToSelectedFriends");
    ASSERT_EQ(requests.size(), 1u) << run.document(desktop::DesktopFacebookManager::kLogFile);
    EXPECT_EQ(requests[0]["message"].asString(), "Play Glimmerhall with me!");
    ASSERT_EQ(requests[0]["friendIds"].size(), 2u);
    EXPECT_EQ(requests[0]["friendIds"][0].asString(), "100004500000002");
    EXPECT_EQ(requests[0]["friendIds"][1].asString(), "100004500000006");
    // The network's answer reached the game: both friends in the adapter's invited list.
    EXPECT_EQ(kestrane::KEFacebookAdapter::GetInstance()->getInvitedFriends()->count(), 2u);

    const HostShot all = run.shot(45);
    const HostShot searched = run.shot(95);
    const HostShot chosen = run.shot(200);
    const HostShot gone = run.shot(260);
    ASSERT_TRUE(all.ok() && searched.ok() && chosen.ok() && gone.ok());
    const std::string box = "InviteFriendsPopUp_00/NonPlayerCheckBox";
    const std::string chip = "InviteFriendsPopUp_00/selectedFriendPos";
    // Six friends fill the column from its top (more than its window: it does not move).
    for (float y : {161.0f, 131.0f, 101.0f, 71.0f}) {
        EXPECT_TRUE(shows(all, box, 88, y, 16, 16)) << y;
    }
    // Three after the search, resting lower.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(shows(searched, box, 88, restingY(161, i, 124, 3), 16, 16)) << i;
    }
    EXPECT_FALSE(shows(searched, box, 88, 161, 16, 16));
    // Two chips, resting in their column; the one friend left on the list.
    EXPECT_TRUE(shows(chosen, chip, 316, restingY(148, 0, 90, 2), 136, 24));
    EXPECT_TRUE(shows(chosen, chip, 316, restingY(148, 1, 90, 2), 136, 24));
    EXPECT_TRUE(shows(chosen, box, 88, restingY(161, 0, 124, 1), 16, 16));
    EXPECT_TRUE(shows(chosen, "InviteFriendsPopUp_00/SendButton", 316, 50, 110, 30));
    EXPECT_FALSE(shows(gone, "InviteFriendsPopUp_00/InvitePanel", 240, 160, 400, 260));
}

TEST_F(SocialHostRunTest, ABigWinsShareWithAMessageTypedInTheScriptReachesTheNetworkWhole) {
    ShellHostRun run("social-share");
    // The message box; a message with quotes and an emoji, a letter too many taken back; share.
    std::string script = tapAt(50, 240, 82) + "60 text Won \"big\" at \\Glimmerhall\\ 🍀x\n62 key backspace\n";
    script += tapAt(90, 240, 26);
    configure(run, 140, script);
    run.start(signedInHUD([] {
        lumora::EngineUtils::GetInstance()->screenManager->AddScreen(
            new oxb::ExplicitOGPopUp("BigWin", 250000));
    }));
    ASSERT_EQ(run.run(), 0) << run.output();

    const std::vector<Json::Value> stories = logged(run, "KEPublishOpenGraphStoryExplicit");
    ASSERT_EQ(stories.size(), 1u) << run.document(desktop::DesktopFacebookManager::kLogFile);
    EXPECT_EQ(stories[0]["message"].asString(), "Won \"big\" at \\Glimmerhall\\ 🍀");
    EXPECT_EQ(stories[0]["object"].asString(), "big_win_share");
    EXPECT_TRUE(oxb::GameUtils::GetInstance()->getIsBigWinOGShown());

    const HostShot grown = run.shot(45);
    const HostShot raised = run.shot(70);
    const HostShot gone = run.shot(140);
    ASSERT_TRUE(grown.ok() && raised.ok() && gone.ok());
    EXPECT_TRUE(shows(grown, "ExplicitOGPopUp_00/BgBigWin", 240, 222, 280, 36));
    EXPECT_TRUE(shows(grown, "ExplicitOGPopUp_00/ShareButton", 240, 26, 120, 32));
    // With the keyboard up the popup is drawn 150 units of the design area (75 layout points) higher.
    EXPECT_TRUE(shows(raised, "ExplicitOGPopUp_00/ShareButton", 240, 101, 120, 32));
    EXPECT_FALSE(shows(raised, "ExplicitOGPopUp_00/ShareButton", 240, 26, 120, 32));
    EXPECT_FALSE(shows(gone, "ExplicitOGPopUp_00/Panel", 240, 124, 360, 240));
}

TEST_F(SocialHostRunTest, TheHUDsGiftButtonBringsTheGiftingPopup) {
    ShellHostRun run("social-gifting");
    configure(run, 120, tapAt(10, 422, 302) + tapAt(80, 180, 85));
    run.start(signedInHUD([] {}));
    ASSERT_EQ(run.run(), 0) << run.output();
    const HostShot open = run.shot(60);
    const HostShot closed = run.shot(120);
    ASSERT_TRUE(open.ok() && closed.ok());
    EXPECT_TRUE(shows(open, "GiftingScreen_00/Request", 180, 85, 100, 30));
    EXPECT_TRUE(shows(open, "GiftingScreen_00/GiftPicture", 240, 175, 70, 60));
    // The send button at half opacity: half its own colour, half the frame's middle under it.
    const testing_support::PackManifest pack(GLH_GAME_PACK_DIR);
    const testing_support::ManifestFrame send = pack.frame("GiftingScreen_00/Send");
    const testing_support::ManifestFrame under = pack.frame("PopUp_00/solid5");
    ASSERT_TRUE(send.found && under.found);
    float px = 0, py = 0;
    testing_support::PackManifest::probeInDesign(send, 300, 85, 100, 30, px, py);
    EXPECT_TRUE(testing_support::rgbNear(open.atDesign(px, py),
                                         static_cast<std::uint8_t>((send.r + under.r) / 2),
                                         static_cast<std::uint8_t>((send.g + under.g) / 2),
                                         static_cast<std::uint8_t>((send.b + under.b) / 2), 16))
        << testing_support::describe(open.atDesign(px, py));
    EXPECT_FALSE(shows(closed, "GiftingScreen_00/Request", 180, 85, 100, 30));
}

}  // namespace
