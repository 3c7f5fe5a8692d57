// The rewards club's popups on the game's own layouts over the HUD: the tier bar's share and fill,
// the pointer's hover, the status popup's benefit cells, tabs and record-points form, the tier-up's
// card and locks, and the reminder's ways to the social network.
#include <gtest/gtest.h>

#include <cmath>

#include "LMREngine/Geometry/LMRRectangle.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "app/desktop/DesktopFacebookManager.h"
#include "game/competition/KRCFBReminder.h"
#include "game/competition/KRCProgressBar.h"
#include "game/competition/KRCStatus.h"
#include "game/competition/KRCTierUp.h"
#include "game/competition/KRCWelcome.h"
#include "game/shell/base/GHButton.h"
#include "studio/services/platform/KEFacebookEvents.h"
#include "tests/shell/HUDTestSupport.h"
#include "tests/support/CallJournal.h"
#include "tests/support/FramePump.h"
#include "tests/support/LocalGameServer.h"
#include "tests/support/SocialNetworkTestSupport.h"

namespace {

using oxb::KRCBasePopUp;
using oxb::KRCProgressBar;
using oxb::KRCStatus;
using testing_support::childNamed;

// Checks the rewards-club popups by building them over a host screen with the HUD, running frames
// and reading back widths, texts, frames and positions. Most tests first give the shared club
// manager a points total and a tier table, then build the popup, which picks its tier, pointer and
// bar targets from them. The helpers find the laid-out parts by pieces of their names. The
// record-points test takes its points from a local game server instead, and the reminder test
// scripts the social network and posts its answer itself.
kestrane::KestraneRewardsClubManager* club() {
    return kestrane::KestraneRewardsClubManager::GetInstance();
}

// Limits 100 to 500, tiers 0 to 4.
engine::Array* tierTable() {
    // Each row holds the upper limit of its tier, and the row before it gives the lower one: 250
    // points lie between 200 and 300 and so belong to tier 2. The cast is unchecked, so the text
    // must stay an array at its top level.
    return static_cast<engine::Array*>(lumora::LMRJSONParser::ParseData(
        R"([{"id":0,"max_points":100},{"id":1,"max_points":200},{"id":2,"max_points":300},)"
        R"({"id":3,"max_points":400},{"id":4,"max_points":500}])"));
}

// A bar module fills by growing its draw rectangle, so this width is the visible fill.
float widthOf(const lumora::LMRBasicObject* object) {
    return object->GetDrawRect()->width;
}

std::string textOf(const lumora::LMRBasicObject* object) {
    const auto* label = dynamic_cast<const lumora::LMRBMFontLabel*>(object);
    return label != nullptr && label->getEngineLabel() != nullptr ? label->getEngineLabel()->string()
                                                                  : "<none>";
}

// The club manager is shared by the whole process, so it is reset on both sides of a test;
// otherwise the points of one test would decide the tier in the next.
class KRCPopUpsTest : public testing_support::HUDTest {
protected:
    void SetUp() override {
        HUDTest::SetUp();
        club()->Reset();
    }
    void TearDown() override {
        club()->Reset();
        HUDTest::TearDown();
    }
    // Call this before building the popup: the tests here rely on the tier being known when the
    // popup is made.
    static void clubAt(double points) { club()->SetInitializedState(points, tierTable()); }
    // The host screen goes underneath so that the HUD is there for the popup to cover. One frame
    // has already run on return, so a caller's first reading is that of frame 1.
    template <typename PopUp>
    PopUp* show(PopUp* popup) {
        push(new testing_support::HUDHostScreen());
        push(popup);
        frames(1);
        return popup;
    }
    // Frames until the popup has grown in; how many.
    static int growIn(const oxb::PopUp* popup) {
        // The limit of 100 frames stops a popup that never finishes growing from hanging the run;
        // the count returned is then 100.
        int count = 0;
        while (popup->IsTweening() && count < 100) {
            frames(1);
            ++count;
        }
        return count;
    }
    // Matches any part of the name and looks at direct children only, in their display order.
    // Callers depend on that order when they index the bar's modules.
    static std::vector<lumora::LMRBasicObject*> children(const lumora::DisplayContainer* popup,
                                                         const std::string& part) {
        std::vector<lumora::LMRBasicObject*> found;
        for (std::size_t i = 0; i < popup->displayChildCount(); ++i) {
            if (popup->displayChildAt(i)->GetName().find(part) != std::string::npos) {
                found.push_back(popup->displayChildAt(i));
            }
        }
        return found;
    }
};

TEST_F(KRCPopUpsTest, TheBarsShareOfATierHasAFloorACapAndTheLowerLimitInWholePoints) {
    struct Case {
        const char* name;
        double points, lower, upper;
        float share;
    };
    // The share is (points - lower) / (upper - lower), with the lower limit cut to whole points
    // first: 150 with 100.9 to 200 gives 50 / 100 = 0.5, where the uncut limit would give about
    // 0.495. Zero is lifted to 0.05 and anything above 1 is held at 1, but a negative share passes
    // through, so 50 points against 100 to 200 give -0.5. An upper limit that is not above the
    // lower one counts as full.
    const Case cases[] = {
        {"at the lower limit", 100, 100, 200, 0.05f},
        {"half way", 150, 100, 200, 0.5f},
        {"past the top tier's limit", 900, 400, 500, 1.0f},
        {"a lower limit with a fraction, cut", 150, 100.9, 200, 0.5f},
        {"a tier of no range", 300, 300, 300, 1.0f},
        {"no row above (a limit of 0)", 600, 500, 0, 1.0f},
        {"below the lower limit", 50, 100, 200, -0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(KRCProgressBar::Fraction(c.points, c.lower, c.upper), c.share) << c.name;
    }

    // A Gold player half way through the tier: two modules whole, the third half, none after.
    clubAt(250);
    auto* welcome = show(new oxb::KRCWelcome());
    const KRCProgressBar& bar = welcome->GetProgressBar();
    // Without this check, modules laid out with no width would satisfy the comparisons below as 0
    // equal to 0.
    for (int i = 0; i < KRCProgressBar::kModules; ++i) {
        ASSERT_GT(bar.GetFullWidth(i), 0.0f) << i;
    }
    EXPECT_FLOAT_EQ(bar.GetTargetWidth(0), bar.GetFullWidth(0));
    EXPECT_FLOAT_EQ(bar.GetTargetWidth(1), bar.GetFullWidth(1));
    // 250 is 50 points into the tier that runs from 200 to 300, so half of this module.
    EXPECT_FLOAT_EQ(bar.GetTargetWidth(2), bar.GetFullWidth(2) * 0.5f);
    EXPECT_FLOAT_EQ(bar.GetTargetWidth(3), 0.0f);
    EXPECT_FLOAT_EQ(bar.GetTargetWidth(4), 0.0f);
}

TEST_F(KRCPopUpsTest, TheBarFillsOneUnitAFrameModuleAfterModuleOnceGrownIn) {
    clubAt(250);
    auto* welcome = show(new oxb::KRCWelcome());
    const std::vector<lumora::LMRBasicObject*> modules = children(welcome, "_Bar");
    ASSERT_EQ(modules.size(), 5u);
    // Nothing fills while the popup grows in; the fill starts in the frame it has grown.
    int growing = 0;
    // The widths are checked before each frame is run. The frame that ends the growing also fills
    // the first unit, which is why the first module is 1 wide right after the loop.
    while (welcome->IsTweening() && growing < 100) {
        for (const lumora::LMRBasicObject* module : modules) {
            ASSERT_EQ(widthOf(module), 0.0f) << "frame " << growing;
        }
        frames(1);
        ++growing;
    }
    // Makes sure the loop really watched the popup growing and did not pass by never running.
    ASSERT_GT(growing, 1);
    const KRCProgressBar& bar = welcome->GetProgressBar();
    int expectedFrames = 0;
    for (int i = 0; i < KRCProgressBar::kModules; ++i) {
        // A module takes one frame for each started unit and at least one frame even when its
        // target is 0. A target of 37.5 would take 38 frames, and the two empty modules after the
        // player's tier take one each.
        expectedFrames += std::max(1, static_cast<int>(std::ceil(bar.GetTargetWidth(i))));
    }
    // The first module fills first: one unit wide, the second still empty.
    EXPECT_EQ(widthOf(modules[0]), 1.0f);
    EXPECT_EQ(widthOf(modules[1]), 0.0f);
    // Starts at 1 because the frame that ended the growing has already filled a unit.
    int framesTaken = 1;
    while (!bar.IsComplete() && framesTaken < 1000) {
        frames(1);
        ++framesTaken;
    }
    EXPECT_EQ(framesTaken, expectedFrames);
    for (int i = 0; i < KRCProgressBar::kModules; ++i) {
        // The last step of a module stops at its target: one of 37.5 would end at 37.5 and not at
        // 38.
        EXPECT_FLOAT_EQ(widthOf(modules[static_cast<std::size_t>(i)]), bar.GetTargetWidth(i)) << i;
    }
}

TEST_F(KRCPopUpsTest, ThePointerBobsThreeDownThenFiveUpAndMovesOnlyOnceGrownIn) {
    clubAt(350);  // Platinum
    auto* tierUp = show(new oxb::KRCTierUp());
    lumora::LMRBasicObject* pointer = tierUp->GetTierPointer();
    ASSERT_NE(pointer, nullptr);
    EXPECT_NE(pointer->GetName().find("Platinum"), std::string::npos) << pointer->GetName();
    EXPECT_EQ(children(tierUp, "Pointer").size(), 1u) << "only the player's tier has its pointer";
    // Read while the popup is still growing, before the pointer has moved, so it is the place the
    // layout gave it.
    const float laidOut = pointer->GetCenterY();
    // The offset runs from the first frame in steps of 0.1, down first; it turns once at or past
    // -3 and once at or past +2 (a step past the limit at most: the steps add up as floats).
    std::vector<float> offsets{tierUp->GetHoverOffset()};
    float moved = 0.0f;
    // Starts at 2 because show has run frame 1, whose offset is already the first entry.
    for (int frame = 2; frame <= 140; ++frame) {
        frames(1);
        offsets.push_back(tierUp->GetHoverOffset());
        // The pointer moves in the frames that end grown, by that frame's step.
        if (!tierUp->IsTweening())
            moved += tierUp->GetHoverStep();
    }
    EXPECT_NEAR(offsets[0], -0.1f, 1e-5f);
    std::vector<float> turns;
    for (std::size_t i = 1; i < offsets.size(); ++i) {
        ASSERT_NEAR(std::fabs(offsets[i] - offsets[i - 1]), 0.1f, 1e-4f) << i;
        // Two neighbouring steps with opposite signs have a negative product, so the offset
        // between them is a turning point. The last entry has no following step and is left out.
        if (i + 1 < offsets.size() && (offsets[i] - offsets[i - 1]) * (offsets[i + 1] - offsets[i]) < 0) {
            turns.push_back(offsets[i]);
        }
    }
    // In steps of 0.1 the way down to -3 takes about 30 frames and each way between -3 and +2
    // about 50, so the turns fall near frames 30, 80 and 130. A fourth would come near 180, past
    // the end of the loop.
    ASSERT_EQ(turns.size(), 3u) << "down, up, down and up again within 140 frames";
    for (std::size_t i = 0; i < turns.size(); ++i) {
        // The first movement is downwards, so the even turns are at the low limit and the odd ones
        // at the high limit.
        const float limit = i % 2 == 0 ? KRCBasePopUp::kHoverLow : KRCBasePopUp::kHoverHigh;
        // The small slack is for float steps that add up to just short of the limit; the upper
        // bound below also allows one whole step past it.
        EXPECT_GE(std::fabs(turns[i]), std::fabs(limit) - 1e-4f) << i;
        EXPECT_LE(std::fabs(turns[i]), std::fabs(limit) + 0.1f + 1e-4f) << i;
    }
    // The frames spent growing in moved the offset, not the pointer.
    EXPECT_NEAR(pointer->GetCenterY() - laidOut, moved, 0.01f);
    // The difference is the offset gathered while growing in. More than 0.5 means more than five
    // such frames, enough to show that the two really run apart.
    EXPECT_GT(std::fabs(offsets.back() - moved), 0.5f);
}

TEST_F(KRCPopUpsTest, TheStatusCellsShowTheSheetsValuesInTheirForms) {
    // The sheet has to be replaced before the popup is built, since replacing it also drops the
    // game data that was read from the old one.
    testing_support::setHUDSheet("KRCBenefits", R"([
        {"benefit": "purchaseBonus", "tier0": "0.25", "tier1": "0", "tier2": "0.259", "tier3": "0.009", "tier4": "many"},
        {"benefit": "conciergePlayerService", "tier0": "NAN", "tier1": "CS", "tier2": "Yes"},
        {"benefit": "exclusiveDeals", "tier0": "Weekly"},
        {"benefit": "specialGameplay", "tier0": "NAN", "tier4": "CS"}])");
    clubAt(50);
    auto* status = show(new KRCStatus(false));
    struct Cell {
        const char* name;
        const char* text;
    };
    // Purchase bonuses become whole percentages, cut and not rounded: 0.259 gives 25, and 0.009
    // gives 0, which is left blank like a plain "0" or a word that is no number. In the other rows
    // "NAN" shows as a dash, "CS" leaves the text empty and other words appear as written. A
    // missing tier or a missing row also leaves the cell empty.
    const Cell cells[] = {
        {"tab2_purchaseBonus_tier0", "+25%"},      {"tab2_purchaseBonus_tier1", ""},
        {"tab2_purchaseBonus_tier2", "+25%"},      {"tab2_purchaseBonus_tier3", ""},
        {"tab2_purchaseBonus_tier4", ""},          {"tab2_conciergePlayerService_tier0", "-"},
        {"tab2_conciergePlayerService_tier1", ""}, {"tab2_conciergePlayerService_tier2", "Yes"},
        {"tab2_conciergePlayerService_tier3", ""}, {"tab2_exclusiveDeals_tier0", "Weekly"},
        {"tab2_specialGameplay_tier0", "-"},       {"tab2_specialGameplay_tier4", ""},
        {"tab2_levelUpBonus_tier0", ""},  // no row
    };
    for (const Cell& cell : cells) {
        const lumora::LMRBasicObject* label = childNamed(status, std::string("KRCStatus_00/") + cell.name);
        // The label must exist even where its text is expected to be empty, so a cell lost from
        // the layout cannot pass for a blank one.
        ASSERT_NE(label, nullptr) << cell.name;
        EXPECT_EQ(textOf(label), cell.text) << cell.name;
    }
}

TEST_F(KRCPopUpsTest, TheStatusOpensOnTheBenefitsAndEachTabShowsOnlyItsOwnObjects) {
    clubAt(350);  // Platinum: tab buttons selected on frame 4
    auto* status = show(new KRCStatus(false));
    oxb::GHButton* benefits = status->GetTabButton(KRCStatus::BenefitsTab);
    oxb::GHButton* statusTab = status->GetTabButton(KRCStatus::StatusTab);
    oxb::GHButton* earn = status->GetTabButton(KRCStatus::EarnPointsTab);
    ASSERT_TRUE(benefits != nullptr && statusTab != nullptr && earn != nullptr);
    ASSERT_NE(status->GetBenefitsPointer(), nullptr);
    ASSERT_NE(status->GetStatusPointer(), nullptr);
    EXPECT_NE(status->GetBenefitsPointer()->GetName().find("Platinum"), std::string::npos);
    EXPECT_NE(status->GetStatusPointer()->GetName().find("Platinum"), std::string::npos);
    // The glow of a tier that is not the player's is not among the popup's children at all.
    EXPECT_EQ(children(status, "Glow_Gold").size(), 0u);

    // Returns the prefixes of the tabs whose objects are visible, so two tabs shown together would
    // read "tab1_tab2_" and fail the comparison. A tab that is only partly visible fails inside
    // the lambda. The check for an empty list is needed because all_of is true for no objects.
    const auto shownTab = [&]() {
        std::string shown;
        for (const char* prefix : {"tab1_", "tab2_", "tab3_"}) {
            const std::vector<lumora::LMRBasicObject*> objects = children(status, prefix);
            const bool all =
                std::all_of(objects.begin(), objects.end(), [](auto* o) { return o->IsVisible(); });
            const bool none =
                std::none_of(objects.begin(), objects.end(), [](auto* o) { return o->IsVisible(); });
            EXPECT_TRUE(all || none) << prefix;
            if (all && !objects.empty())
                shown += prefix;
        }
        return shown;
    };
    EXPECT_EQ(shownTab(), "tab2_");
    EXPECT_EQ(benefits->GetFrame(), 4);
    // The selected tab's button is disabled, which is what makes a second press on it do nothing;
    // choosing another tab enables it again.
    EXPECT_EQ(benefits->getCurrentState(), oxb::ButtonDisabled);
    EXPECT_EQ(statusTab->GetFrame(), 0);
    EXPECT_EQ(earn->GetFrame(), 0);
    EXPECT_EQ(children(status, "Title2").size(), 1u);
    EXPECT_EQ(textOf(children(status, "Title1")[0]), "Your status: Platinum");
    EXPECT_EQ(textOf(children(status, "Title2")[0]), "350 points");
    EXPECT_EQ(textOf(children(status, "Title3")[0]), "Points tracker: 350");

    growIn(status);
    tapDesign(statusTab->GetCenterX(), statusTab->GetCenterY());
    EXPECT_EQ(shownTab(), "tab1_");
    EXPECT_EQ(statusTab->GetFrame(), 4);
    EXPECT_EQ(benefits->GetFrame(), 0);
    EXPECT_EQ(benefits->getCurrentState(), oxb::ButtonEnabled);
    EXPECT_EQ(status->GetStatusBar().GetCurrentModule(), 0) << "the tab's bar starts again";
    tapDesign(earn->GetCenterX(), earn->GetCenterY());
    EXPECT_EQ(shownTab(), "tab3_");
    // A pressed tab cannot be pressed again; another one switches back.
    tapDesign(earn->GetCenterX(), earn->GetCenterY());
    EXPECT_EQ(shownTab(), "tab3_");
    tapDesign(benefits->GetCenterX(), benefits->GetCenterY());
    EXPECT_EQ(shownTab(), "tab2_");
}

// The club is not running: the status shows the points the player record holds (from the game
// server), at tier 0, and nothing fills or bobs.
TEST_F(KRCPopUpsTest, TheRecordPointsFormShowsTheRecordsPointsAndStandsStill) {
    testing_support::LocalGameServer server;
    ASSERT_TRUE(server.start());
    // The server address and the stored game id have to be in place before the user-data manager
    // is reset, because the reset is what picks up the id that the points are then added under.
    lumora::ServerAddresses::setGameServerBase(server.baseUrl());
    lumora::JSONRPCClient::SetURL(lumora::ServerAddresses::gameServerRPC());
    lumora::LMRUserDefaults::standardUserDefaults()->setString(server.newPlayerOfTheGame(),
                                                               kestrane::KEUserDataManager::kGameIdKey);
    kestrane::KEUserDataManager::GetInstance()->Reset();  // takes the stored game id
    kestrane::KEUserDataManager::GetInstance()->AddKestraneRewardPoints(1234);
    // The points come back through the server, so frames are pumped until they arrive. Built
    // earlier, the popup could show an older total.
    ASSERT_TRUE(testing_support::pumpFramesUntil(
        [] { return kestrane::KEUserDataManager::GetInstance()->GetKestraneRewardPoints() == 1234.0; }));

    auto* status = show(new KRCStatus(true));
    // 1,234 is far above the table's top limit of 500, yet the tier stays the lowest: in this form
    // the points are only shown and do not choose the tier.
    EXPECT_EQ(textOf(children(status, "Title1")[0]), "Your status: Bronze");
    EXPECT_EQ(textOf(children(status, "Title2")[0]), "1,234 points");
    EXPECT_EQ(textOf(children(status, "Title3")[0]), "Points tracker: 1,234");
    lumora::LMRBasicObject* pointer = status->GetBenefitsPointer();
    ASSERT_NE(pointer, nullptr);
    const float y = pointer->GetCenterY();
    growIn(status);
    frames(60);
    // Compared exactly and without a tolerance, because the pointer must not have moved at all.
    EXPECT_EQ(pointer->GetCenterY(), y);
    EXPECT_EQ(status->GetBenefitsBar().GetCurrentModule(), 0);
    for (const lumora::LMRBasicObject* module : children(status, "tab2_Bar")) {
        EXPECT_EQ(widthOf(module), 0.0f);
    }
}

TEST_F(KRCPopUpsTest, TheTierUpShowsTheTiersCardAndLocksTheTiersAbove) {
    struct Case {
        double points;
        int card;
        std::vector<std::string> locks;
        const char* title;
    };
    // The card's frame is the tier's index, and a lock is present for each tier above it: 250
    // points are tier 2, which leaves the two tiers after it locked. 1500 lies past the last limit
    // and stays in the top tier with no locks.
    const Case cases[] = {
        {50, 0, {"SilverLock", "GoldLock", "PlatinumLock", "KestraneLock"}, "Your status: Bronze"},
        {250, 2, {"PlatinumLock", "KestraneLock"}, "Your status: Gold"},
        {1500, 4, {}, "Your status: Kestrane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // Clears the previous row's popup and host screen, so each row starts from an empty stack.
        testing_support::ScreenStackScope::reset();
        clubAt(c.points);
        auto* tierUp = show(new oxb::KRCTierUp());
        lumora::LMRBasicObject* card = tierUp->GetLayoutObjectByName("Card");
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->GetFrame(), c.card);
        std::vector<std::string> locks;
        for (const lumora::LMRBasicObject* lock : children(tierUp, "Lock")) locks.push_back(lock->GetName());
        // Compares whole names in display order, so an extra, missing or moved lock fails.
        EXPECT_EQ(locks, c.locks);
        EXPECT_EQ(textOf(children(tierUp, "Title1")[0]), c.title);
        frames(10);
        EXPECT_EQ(card->GetFrame(), c.card) << "the card stands still";
    }
}

TEST_F(KRCPopUpsTest, TheReminderSignsInOrAsksForTheEmailAndReloadsOnTheAnswer) {
    using desktop::DesktopFacebookManager;
    // The first two flags set up the social session and the third closes the popup before the
    // answer comes; the rest are the results expected. A signed-in player without the e-mail
    // permission is asked for it, and the answer reloads the game unless the popup was closed
    // first. A signed-out player gets the sign-in, and no reload follows from this answer.
    struct Case {
        const char* name;
        bool signedIn;
        bool emailGranted;
        bool closeFirst;
        bool asked;       // for the e-mail permission
        bool signsIn;     // the sign-in started
        bool remembered;  // "FBLoggedIn" stored at once
        bool reloads;
    };
    // clang-format off
    const Case cases[] = {
        {"signed in, e-mail granted",          true,  true,  false, false, false, false, false},
        {"signed in, no e-mail",               true,  false, false, true,  false, true,  true},
        {"signed in, no e-mail, closed first", true,  false, true,  true,  false, true,  false},
        {"signed out",                         false, false, false, false, true,  true,  false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScreenStackScope::reset();
        // The reset comes first because the refusal, the login script and the session set after it
        // are the state this row needs. It also keeps the previous row's calls out of the names
        // read at the end.
        DesktopFacebookManager::reset();
        DesktopFacebookManager::setEmailRefused(!c.emailGranted);
        DesktopFacebookManager::scriptLogin(
            DesktopFacebookManager::Login::Silent);  // its answer is not this test's
        testing_support::setSocialSession(c.signedIn);
        kestrane::KEFacebookAdapter::GetInstance()->Reset();
        // Earlier rows store this flag, and a leftover value would hide whether this row's tap
        // stored it.
        lumora::LMRUserDefaults::standardUserDefaults()->RemoveObjectForKey(oxb::KRCFBReminder::kLoggedInKey);
        // Cleared before the popup exists, so the reload count below covers this row alone.
        testing_support::CallJournal::Clear();
        auto* reminder = show(new oxb::KRCFBReminder());
        growIn(reminder);
        oxb::GHButton* connect = reminder->GetGHButtonByName("Connect");
        ASSERT_NE(connect, nullptr);
        tapDesign(connect->GetCenterX(), connect->GetCenterY());
        // Read before the answer is posted, so the flag must have been stored by the tap itself.
        EXPECT_EQ(
            lumora::LMRUserDefaults::standardUserDefaults()->getBool(oxb::KRCFBReminder::kLoggedInKey, false),
            c.remembered);
        EXPECT_EQ(reminder->IsWaitingForPermission(), c.asked);
        // Closing while the question is still open must turn the later answer into nothing: this
        // row expects no reload.
        if (c.closeFirst)
            reminder->ClosePopUp();
        // The permission's answer, as the social network gives it, whatever it says.
        lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(
            kestrane::KEFacebookEvents::FBUserPermisionFetchedNotification());
        frames(2);
        const auto asked = DesktopFacebookManager::callNames();
        // Asking and signing in are checked as having happened or not, however often, while the
        // reload must come exactly once.
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "GetUserPermission") > 0, c.asked);
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "OpenSessionWithAllowLoginUI") > 0, c.signsIn);
        EXPECT_EQ(testing_support::CallJournal::CallsOf("KELoadingStub::ReloadWith").size(),
                  c.reloads ? 1u : 0u);
        // Holds for every row: whether the popup never asked, was answered or was closed first, it
        // is no longer waiting.
        EXPECT_FALSE(reminder->IsWaitingForPermission());
    }
}

}  // namespace
