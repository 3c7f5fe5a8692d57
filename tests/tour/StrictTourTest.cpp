// The scripted headless tour of the game, run as `make play` runs it: the real host program in
// strict-asset mode against the real local server on the built data folder, with a fresh documents
// folder, so every asset the visited screens ask for, downloaded archives among them, must be found.
// One run of the whole tour serves every check of the road: the screens in order, a pixel of each
// stop, what the server was asked and holds, what the documents folder keeps, and a second start.

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "LMREngine/Utils/LMRUserDefaults.h"
#include "engine/textures/Image.h"
#include "tests/support/ClubTestSupport.h"
#include "tests/tour/TourRun.h"
#include "tests/tour/TourSpots.h"

namespace tour_test {
namespace {

using testing_support::PackManifest;

// The screens the tour meets, as the screen log names them.
const std::vector<std::string> kTourScreens = {
    "SplashScreen", "KELoadingScreen", "FBLoginScreen",
    // The welcome popup and the tutorial's cover lead into the first machine.
    "MachineSelectionScreen", "WelcomeScreen", "TutorialScreen", "MachineSelectionScreen",
    "ExpandingWildsMachine", "TutorialScreen", "ExpandingWildsMachine",
    // The first spin climbs a level, the second none.
    "LevelUpScreen", "ExpandingWildsMachine",
    // The HUD's settings, its statistics and back; home.
    "SettingsScreen", "StatsScreen", "SettingsScreen", "ExpandingWildsMachine", "MachineSelectionScreen",
    // The starter pack's offer and the cross promotion, each from its downloaded art; the more-games
    // screen; the daily bonus's countdown, its ten-fold game bought, confirmed over it and played.
    "NPSPopUp", "MachineSelectionScreen", "CrossPromoPopUp", "MachineSelectionScreen", "CrossPromoScreen",
    "MachineSelectionScreen", "DailyBonusScreen", "PurchaseConfirmationScreen", "DailyBonusScreen",
    "MachineSelectionScreen",
    // A token pack bought in the store, COOLDOWN unlocked and played (its spin climbs a level), a coin
    // pack bought in the store over it.
    "PurchaseScreen", "PurchaseConfirmationScreen", "MachineSelectionScreen", "MachineUnlockScreen",
    "MachineSelectionScreen", "ExpandingWildsMachine", "LevelUpScreen", "ExpandingWildsMachine",
    "PayTableScreen", "ExpandingWildsMachine", "PurchaseScreen", "PurchaseConfirmationScreen",
    "ExpandingWildsMachine",
    // Home; tokens and coins bought for the other machines; each from its tile (the unlock popup,
    // the machine, its spin's level-up where it brings one) and home again.
    "MachineSelectionScreen", "PurchaseConfirmationScreen", "MachineSelectionScreen",
    "PurchaseConfirmationScreen", "MachineSelectionScreen", "PurchaseConfirmationScreen",
    "MachineSelectionScreen", "MachineUnlockScreen", "MachineSelectionScreen", "ZivaDurudMachine",
    "LevelUpScreen", "ZivaDurudMachine", "MachineSelectionScreen",
    // The jackpot machine's information popup; its hit: the spin's celebration, the winner screen,
    // the pick-a-block game, its win, and the spin's level-up.
    "MachineUnlockScreen", "MachineSelectionScreen", "ZivaDurudMachine", "JackpotInfoPopUp",
    "ZivaDurudMachine", "BigWinPopUp", "JackpotWinnerScreen", "JackpotMiniGame", "JackpotWinPopUp",
    "LevelUpScreen", "ZivaDurudMachine", "MachineSelectionScreen", "MachineUnlockScreen",
    "MachineSelectionScreen", "ZivaDurudMachine", "LevelUpScreen", "ZivaDurudMachine",
    "MachineSelectionScreen", "MachineUnlockScreen", "MachineSelectionScreen", "ZivaDurudMachine",
    "MachineSelectionScreen", "MachineUnlockScreen", "MachineSelectionScreen", "TransformationMachine",
    "LevelUpScreen", "TransformationMachine", "MachineSelectionScreen",
    // A guest's club button: the reminder to sign in, closed, then the club's status in its
    // record-points form, closed.
    "KRCFBReminder", "MachineSelectionScreen", "KRCStatus", "MachineSelectionScreen",
    // TRANSFORMATION again at its highest bet: a spin and its level-up, then a spin the balance no
    // longer covers, refused with the out-of-coins offer; home.
    "TransformationMachine", "LevelUpScreen", "TransformationMachine", "OutOfCoinsScreen",
    "TransformationMachine", "MachineSelectionScreen",
    // Away for over an hour the game loads anew, and the lobby of a player who paid shows the
    // special offer.
    "SplashScreen", "KELoadingScreen", "FBLoginScreen", "MachineSelectionScreen", "OfferPopUp",
    "MachineSelectionScreen",
    // HARMONY's fire bonus and then its ice bonus, each from its title to its win popup and back to
    // the machine, a line win's popup or a big win's on the way; the level-up the ice bonus's spins
    // bring; home, where the cross promotion shows.
    "ZivaDurudMachine", "BonusGameIntro", "FireBonusMachine", "YouWonPopUp", "FireBonusMachine",
    "YouWonPopUp", "FireBonusMachine", "ZivaDurudMachine", "BonusGameIntro", "IceBonusMachine", "YouWonPopUp",
    "IceBonusMachine", "BigWinPopUp", "IceBonusMachine", "YouWonPopUp", "IceBonusMachine", "YouWonPopUp",
    "IceBonusMachine", "ZivaDurudMachine", "LevelUpScreen", "ZivaDurudMachine", "MachineSelectionScreen",
    "CrossPromoPopUp", "MachineSelectionScreen",
    // Signed in: the game loads again, the club's welcome and status; the invitations; the gifting
    // popup; the connection-lost popup while offline; HARMONY's big win and its share, home (the
    // special offer again).
    "KELoadingScreen", "MachineSelectionScreen", "KRCWelcome", "MachineSelectionScreen", "KRCStatus",
    "MachineSelectionScreen", "InviteFriendsPopUp", "MachineSelectionScreen", "GiftingScreen",
    "MachineSelectionScreen", "NoNetworkScreen", "MachineSelectionScreen", "ZivaDurudMachine", "BigWinPopUp",
    "ExplicitOGPopUp", "ZivaDurudMachine", "MachineSelectionScreen", "OfferPopUp", "MachineSelectionScreen"};

// The lobby's other machines, as the tour's block at its end visits them after COOLDOWN.
const std::vector<std::string> kOtherMachines = {"THEBATTLE", "RUVIROZUV", "ICEAGE", "HARMONY",
                                                 "TRANSFORMATION"};

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> withPrefix(const std::vector<std::string>& requests, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& request : requests) {
        if (request.rfind(prefix, 0) == 0)
            found.push_back(request);
    }
    return found;
}

// The "params" of a recorded call, "METHOD BODY".
Json::Value paramsOf(const std::string& request) {
    Json::Value body;
    std::istringstream(request.substr(request.find(' ') + 1)) >> body;
    return body["params"];
}

long long offset(const Json::Value& offsets, const char* name) {
    return std::stoll(offsets[name]["Value"]["N"].asString());
}

// A file of one JSON object a line, parsed.
std::vector<Json::Value> jsonLines(const std::string& path) {
    std::vector<Json::Value> lines;
    std::istringstream text(readText(path));
    for (std::string line; std::getline(text, line);) {
        Json::Value value;
        std::istringstream(line) >> value;
        lines.push_back(value);
    }
    return lines;
}

// The local social network's log lines of one method.
std::vector<Json::Value> socialLog(const std::string& documents, const std::string& method) {
    std::vector<Json::Value> lines;
    for (const Json::Value& line : jsonLines(documents + "/SocialNetwork.log")) {
        if (line["method"].asString() == method)
            lines.push_back(line);
    }
    return lines;
}

// The value of the last event of that name the analytics vendors were given; empty when none was.
std::string lastVendorValue(const std::string& documents, const std::string& eventName) {
    std::string value;
    for (const Json::Value& event : jsonLines(documents + "/AnalyticsVendors.log")) {
        if (event["eventName"].asString() == eventName)
            value = event["value"].asString();
    }
    return value;
}

// The player's local copy of the record in the documents folder.
Json::Value localRecord(const std::string& documents) {
    Json::Value settings;
    std::istringstream(readText(documents + "/" + lumora::LMRUserDefaults::kFileName)) >> settings;
    return settings["USER_LOCAL_DATA_KEY"];
}

TEST(StrictTour, TheNewPlayersRoadAgainstTheServerFromTheSplashToEveryMachineAndBack) {
    TourRun tour("road");
    ASSERT_TRUE(tour.server().running());
    const ProgramRun run = tour.play(1);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("missing assets"), std::string::npos) << run.output;
    EXPECT_EQ(tour.screens(), kTourScreens);

    // Each named screenshot shows a new screen: one that drew nothing would repeat the last.
    const std::vector<std::string> names = tourShotNames();
    ASSERT_GE(names.size(), 2u) << "the tour names a screenshot of each screen it reaches";
    engine::Image previous;
    std::string previousName;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string bytes = readText(tour.shots() + "/" + name + ".png");
        engine::Image shot;
        ASSERT_TRUE(shot.decodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
            << "no screenshot";
        if (!previous.empty()) {
            EXPECT_NE(shot.pixels(), previous.pixels())
                << name << " shows what " << previousName << " showed";
        }
        previous = std::move(shot);
        previousName = name;
    }

    // A spot of each stop's top screen, where the pack's description puts it.
    const PackManifest pack(GLH_GAME_PACK_DIR);
    const PackManifest served(GLH_SERVED_PACK_DIR);
    const PackManifest starter(std::string(GLH_SERVED_PACK_DIR) + "/events/starter_pack");
    const PackManifest promotion(std::string(GLH_SERVED_PACK_DIR) + "/events/bingo_promo");
    const PackManifest special(std::string(GLH_SERVED_PACK_DIR) + "/events/special_offer");
    ASSERT_TRUE(pack.ok() && served.ok() && starter.ok() && promotion.ok() && special.ok());
    const std::string docs = tour.documents();
    const struct {
        const char* shot;
        Spot spot;
    } stops[] = {
        {"splash", layoutSpot(pack, "SplashScreen", "OXB")},
        {"loading", layoutSpot(pack, "LoadingScreen", "LoadingMeter")},
        {"login", layoutSpot(pack, "FBLoginScreen", "MaybeLater")},
        {"lobby-welcome", layoutSpot(pack, "WelcomeScreen", "CoinsPicture")},
        {"lobby-tutorial", layoutSpot(pack, "TutorialScreen", "frame2")},
        {"machine-tutorial", layoutSpot(pack, "TutorialScreen", "frame3")},
        // No machine to unlock yet: Collect moves into the middle, where Unlock would leave it.
        {"machine-level-up", layoutSpot(pack, "LevelUpScreen", "Collect", -60)},
        {"machine-spin", titleSpot(served, docs, "CREATION")},
        {"machine-result", titleSpot(served, docs, "CREATION")},
        // The level meter's frame above its window.
        {"machine-result", layoutPoint(pack, "HUD", "LevelMeterFire", 40, 2)},
        {"settings", layoutSpot(pack, "SettingsScreen", "Stats")},
        // The first row's right end, clear of its title and the value.
        {"stats", layoutPoint(pack, "StatsScreen", "Tab1", 130, 7)},
        // The starter pack, laid out from the art its event downloaded.
        {"lobby", layoutSpot(starter, "starter_pack", "BuyButton")},
        {"lobby-cross-promotion", layoutSpot(promotion, "bingo_promo", "PlayNow")},
        // The first board below its downloaded picture.
        {"more-games", layoutPoint(pack, "CrossPromoScreen", "Board", 12, 84)},
        {"more-games-back", layoutPoint(pack, "CrossPromoScreen", "Board", 12, 84)},
        {"daily-bonus", layoutSpot(pack, "DailyBonusScreen", "BuyNow")},
        {"daily-bonus-bought", layoutSpot(pack, "PurchaseConfirmationScreen", "KRC_Logo")},
        // The prize panel's deep middle left of the score.
        {"daily-bonus-win", layoutPoint(pack, "DailyBonusScreen", "EmeraldYouWon", 20, 20)},
        // Collect right of its caption, where the won coins falling over it leave it clear.
        {"daily-bonus-win", layoutPoint(pack, "DailyBonusScreen", "Collect", 84, 14)},
        // The daily bonus button left of its picture.
        {"lobby-collected", layoutPoint(pack, "MachineSelectionScreen", "DailyBonus", 10, 17)},
        // The store opens on its coins with their preselected row; the token tab; later on COOLDOWN
        // the first coin row, tapped, holds the check mark.
        {"store", layoutSpot(pack, "PurchaseScreen", "CoinTabOpen")},
        {"store-tokens", layoutSpot(pack, "PurchaseScreen", "TokenTabOpen")},
        {"purchase-tokens", layoutSpot(pack, "PurchaseConfirmationScreen", "Tokens")},
        {"unlock", layoutSpot(pack, "MachineUnlockScreen", "UnlockButton")},
        // The arrow towards its point, clear of the last tile's glow.
        {"lobby-unlocked", layoutPoint(pack, "MachineSelectionScreen", "RightArrow", 21, 24)},
        {"cooldown", titleSpot(served, docs, "COOLDOWN")},
        {"cooldown-spin", titleSpot(served, docs, "COOLDOWN")},
        {"cooldown-level-up", layoutSpot(pack, "LevelUpScreen", "Collect", -60)},
        {"paytable", layoutSpot(pack, "Paytable", "PageArt")},
        {"store-coins", layoutSpot(pack, "PurchaseScreen", "CheckMark")},
        {"purchase", layoutSpot(pack, "PurchaseConfirmationScreen", "Coins")},
        {"resumed", titleSpot(served, docs, "COOLDOWN")},
        // THEBATTLE's board in its round (the next prize's coin) and, past the round's end, its winners.
        {"thebattle", layoutSpot(pack, "TournamentLeaderBoard", "CoinAmount")},
        {"thebattle-win", layoutSpot(pack, "TournamentLeaderBoard", "CoinAmount")},
        {"thebattle-winners", layoutSpot(pack, "TournamentLeaderBoard", "WinnerBox", 0, "WinnerBox/00")},
        // RUVIROZUV's meter before and after its hit, the hit's winner screen, game and win popup.
        {"ruvirozuv", layoutSpot(pack, "ProgressiveJackpot", "MeterMask")},
        // The banner's left arm, clear of the shower of coins.
        {"ruvirozuv-winner", layoutPoint(pack, "JackpotWinnerScreen", "JackpotBanner", 30, 51)},
        {"ruvirozuv-game", layoutSpot(pack, "JackpotMiniGame", "BoardBG")},
        {"ruvirozuv-picked", layoutSpot(pack, "JackpotMiniGame", "BoardBG")},
        {"ruvirozuv-win", layoutSpot(pack, "JackpotWinPopUp", "WinBG")},
        {"ruvirozuv-after", layoutSpot(pack, "ProgressiveJackpot", "MeterMask")},
        {"out-of-coins", layoutSpot(pack, "OutOfCoinsScreen", "BuyNow")},
        {"lobby-special-offer", layoutSpot(special, "special_offer", "BuyNow")},
        {"lobby-offers-closed", layoutPoint(pack, "MachineSelectionScreen", "MoreGames", 8, 19)},
    };
    for (const auto& stop : stops) {
        EXPECT_TRUE(shows(tour.shot(stop.shot), stop.spot)) << stop.shot;
    }
    // The first coin row got its check mark from the tap: it did not have it when the store opened.
    EXPECT_FALSE(shows(tour.shot("store"), layoutSpot(pack, "PurchaseScreen", "CheckMark")));
    // The held drag moved the more-games tiles off their places.
    EXPECT_FALSE(
        shows(tour.shot("more-games-dragged"), layoutPoint(pack, "CrossPromoScreen", "Board", 12, 84)));
    // ... and the first tile, held over the frame's left edge, shows up to the edge's inside only:
    // the edge (the shared frame's, which the screen draws 25 in from every side) looks as it did at
    // rest at the tiles' height, and just inside it the tile shows where the popup's middle did.
    for (const Json::Value& entry : pack.root()["layouts"]["PopUp"]["objects"]) {
        if (entry["name"].asString() != "solid4")
            continue;
        const int edgeX = 2 * (entry["x"].asInt() + 25);
        const int insideX = 2 * (entry["x"].asInt() + 25 + entry["w"].asInt() / 2 + 3);
        const int rowY = 2 * (320 - 160);
        const testing_support::HostShot& rest = tour.shot("more-games");
        const testing_support::HostShot& held = tour.shot("more-games-dragged");
        const testing_support::Rgba edge = rest.at(edgeX, rowY);
        const testing_support::Rgba middle = rest.at(insideX, rowY);
        EXPECT_TRUE(testing_support::rgbNear(held.at(edgeX, rowY), edge.r, edge.g, edge.b, 8))
            << "the frame's edge shows " << testing_support::describe(held.at(edgeX, rowY))
            << " under a tile";
        EXPECT_FALSE(testing_support::rgbNear(held.at(insideX, rowY), middle.r, middle.g, middle.b, 8))
            << "no tile inside the frame's edge";
    }
    // The level meter's fire fill shows through its frame's window, right of the star, once a level
    // is well under way.
    EXPECT_TRUE(tour.shot("transformation").anyNear(484, 30, 510, 42, 255, 128, 13, 12)) << "no meter fill";
    // The special offer counts down in its own colour on its last line (a day less seconds).
    EXPECT_TRUE(tour.shot("lobby-special-offer").anyNear(280, 484, 680, 516, 255, 230, 51, 12))
        << "no countdown under the special offer";
    // Each other machine at rest and with its spin under way, and the lobby after the last.
    for (const std::string& machine : kOtherMachines) {
        EXPECT_TRUE(shows(tour.shot(lowered(machine)), titleSpot(served, docs, machine))) << machine;
        EXPECT_TRUE(shows(tour.shot(lowered(machine) + "-spin"), titleSpot(served, docs, machine)))
            << machine;
    }
    EXPECT_TRUE(
        shows(tour.shot("lobby-machines"), layoutPoint(pack, "MachineSelectionScreen", "MoreGames", 8, 19)));
    // HARMONY before its bonus games and back after each.
    for (const char* shot : {"harmony-guest", "harmony-after-fire-bonus", "harmony-after-ice-bonus"}) {
        EXPECT_TRUE(shows(tour.shot(shot), titleSpot(served, docs, "HARMONY"))) << shot;
    }
    // The guest's club: the reminder's Connect; the status with the logo over its benefits and its buy
    // button, its bar empty (the record's points stand still); the lobby again.
    EXPECT_TRUE(shows(tour.shot("guest-club-reminder"), layoutSpot(pack, "KRCFBReminder", "Connect")));
    EXPECT_TRUE(shows(tour.shot("guest-club-status"), layoutSpot(pack, "KRCBasePopUp", "Logo")));
    EXPECT_TRUE(shows(tour.shot("guest-club-status"), layoutSpot(pack, "KRCStatus", "tab2_Buy")));
    EXPECT_FALSE(shows(tour.shot("guest-club-status"), layoutSpot(pack, "KRCStatus", "tab2_Bar_0")));
    EXPECT_TRUE(shows(tour.shot("lobby-guest-club"),
                      layoutPoint(pack, "MachineSelectionScreen", "MoreGames", 8, 19)));
    // Signed in: the club's popups, the lobby with Invite where Login was, the invitations (the send
    // button at full opacity only once friends are chosen), the gifting popup (its send button at
    // half opacity took the tap and stayed) and the lobby again; HARMONY's big win, its share popup
    // (raised off its place while the keyboard is up), the machine after it and the lobby.
    const Spot invite = layoutSpot(pack, "MachineSelectionScreen", "Invite");
    const Spot sendInvites = layoutSpot(pack, "InviteFriendsPopUp", "SendButton");
    const Spot sendGift = layoutSpot(pack, "GiftingScreen", "Send");
    const struct {
        const char* shot;
        Spot spot;
        bool shown;
    } signedIn[] = {
        {"club-welcome", layoutSpot(pack, "KRCWelcome", "WelcomeCard"), true},
        {"club-status", layoutSpot(pack, "KRCStatus", "tab2_Buy"), true},
        {"lobby-signed-in", invite, true},
        {"lobby-machines", invite, false},
        {"invite", layoutSpot(pack, "InviteFriendsPopUp", "SearchBox"), true},
        {"invite", sendInvites, false},
        {"invite-chosen", sendInvites, true},
        {"invite-sent", invite, true},
        {"gifting", layoutSpot(pack, "GiftingScreen", "Request"), true},
        {"gifting", sendGift, false},
        {"lobby-gifted", invite, true},
        // Offline, the gift button's connection-lost popup; back online its OK closes it.
        {"connection-lost", layoutSpot(pack, "NoNetworkScreen", "OkButton"), true},
        {"lobby-online", invite, true},
        {"harmony-signed-in", titleSpot(served, docs, "HARMONY"), true},
        {"big-win", layoutSpot(pack, "BigWinPopUp", "BigWinTitle"), true},
        {"share", layoutSpot(pack, "ExplicitOGPopUp", "BgBigWin"), true},
        {"share", layoutSpot(pack, "ExplicitOGPopUp", "ShareButton"), true},
        {"share-typed", layoutSpot(pack, "ExplicitOGPopUp", "ShareButton"), false},
        {"shared", titleSpot(served, docs, "HARMONY"), true},
        {"lobby-shared", invite, true},
    };
    for (const auto& stop : signedIn) {
        EXPECT_EQ(shows(tour.shot(stop.shot), stop.spot), stop.shown) << stop.shot << " " << stop.spot.what;
    }

    // What the server was asked: the loading's calls (the game id for the guest and again for the
    // signed-in player, the rest once more when the long absence loads the game anew and again
    // after the sign-in), the machine configuration, the two archives of each machine but CREATION
    // (whose come with the app), the welcome's 25,000 coins as the first offsets, then the spins'
    // offsets of coins and experience.
    const std::vector<std::string> requests = tour.requests();
    EXPECT_EQ(withPrefix(requests, "User.getGameId ").size(), 2u);
    for (const char* method : {"GameData.getGameConfig ", "GameData.getGameData ",
                               "GameData.getMachineConfig ", "User.getData "}) {
        EXPECT_EQ(withPrefix(requests, method).size(), 3u) << method;
    }
    EXPECT_NE(withPrefix(requests, "User.getGameId ")[0].find(kDeviceId), std::string::npos);
    EXPECT_NE(withPrefix(requests, "User.getGameId ")[1].find(kSocialId), std::string::npos);
    EXPECT_EQ(withPrefix(requests, "GET /machines/").size(), 2u + 2u * kOtherMachines.size());
    std::vector<std::string> downloaded = kOtherMachines;
    downloaded.insert(downloaded.begin(), "COOLDOWN");
    for (const std::string& machine : downloaded) {
        for (const char* archive : {"/glh_mac_", "/glh_sym_"}) {
            const std::string path = "GET /machines/" + machine + archive + lowered(machine) + ".zip";
            EXPECT_EQ(withPrefix(requests, path).size(), 1u) << path;
        }
    }
    EXPECT_EQ(withPrefix(requests, "User.setUnlockMachines ").size(), 1u + kOtherMachines.size());
    const std::vector<std::string> offsets = withPrefix(requests, "User.setOffsetData ");
    ASSERT_GE(offsets.size(), 3u);
    const Json::Value welcome = paramsOf(offsets[0])[1];
    EXPECT_EQ(offset(welcome, "coins"), 25000) << offsets[0];
    EXPECT_EQ(offset(welcome, "xp"), 0);
    long long experience = 0;
    for (const std::string& request : offsets) {
        experience += offset(paramsOf(request)[1], "xp");
    }
    EXPECT_GT(experience, 0) << "the spins' experience reached the server";
    // The guest asked the club's server nothing: the club runs only for a signed-in player, so no
    // club request comes before a sign-in links the social profile.
    const auto signIn = std::find_if(requests.begin(), requests.end(), [](const std::string& request) {
        return request.rfind("Device.syncToFacebook ", 0) == 0;
    });
    for (auto request = requests.begin(); request != signIn; ++request) {
        for (const char* club : {"KestraneRewardClub.", "KestranePurchases.", "GameData.getKRCGameData "}) {
            EXPECT_NE(request->rfind(club, 0), 0u) << *request;
        }
    }

    // The packs bought in the sandbox store, each validated once by the server as an order of its
    // own: the daily bonus's game from its popup, the token pack in the lobby's store, the coin pack
    // in the store over COOLDOWN, then tokens and coins for the other machines.
    const struct {
        const char* pack;
        long long tokens;
    } packs[] = {{"dailyscratchers", 0}, {"tokens_2", 15}, {"coins_1", 0},
                 {"tokens_4", 80},       {"tokens_2", 15}, {"coins_4", 0}};
    const std::vector<std::string> validations =
        withPrefix(requests, "InappPurchase.validateGPInAppPurchase ");
    ASSERT_EQ(validations.size(), std::size(packs));
    std::vector<std::string> items;
    std::vector<std::string> expectedItems;
    std::vector<std::string> orders;
    long long tokensBought = 0;
    for (std::size_t i = 0; i < validations.size(); ++i) {
        items.push_back(paramsOf(validations[i])[1]["itemId"].asString());
        orders.push_back(paramsOf(validations[i])[1]["transactionID"].asString());
        expectedItems.push_back(packs[i].pack);
        tokensBought += packs[i].tokens;
    }
    EXPECT_EQ(items, expectedItems);
    std::sort(orders.begin(), orders.end());
    EXPECT_EQ(std::unique(orders.begin(), orders.end()), orders.end()) << "an order validated twice";
    // The bought game's win reached the server as one offset of coins, the one the game reported.
    const std::string paid = lastVendorValue(docs, "daily_bonus_paid");
    const long long bonusWin = paid.empty() ? 0 : std::stoll(paid);
    EXPECT_GT(bonusWin, 0) << "the bought game reports its win";
    int bonusOffsets = 0;
    for (const std::string& request : offsets) {
        bonusOffsets += offset(paramsOf(request)[1], "coins") == bonusWin ? 1 : 0;
    }
    EXPECT_EQ(bonusOffsets, 1) << bonusWin;
    // The tokens arrived: what the record last held before the token pack, the packs' tokens and
    // the offsets since (the unlocks' spends), COOLDOWN's 15 before the coin pack.
    long long tokensBefore = -1;
    long long tokensSpent = 0;
    long long spentOnCooldown = 0;
    std::size_t validated = 0;
    for (const std::string& request : requests) {
        validated += validated < validations.size() && request == validations[validated] ? 1 : 0;
        const Json::Value fields = request.rfind("User.", 0) == 0 ? paramsOf(request)[1] : Json::Value();
        if (validated < 2 && request.rfind("User.setData ", 0) == 0 && fields.isMember("tokens")) {
            tokensBefore = offset(fields, "tokens");
        }
        if (validated >= 2 && request.rfind("User.setOffsetData ", 0) == 0) {
            tokensSpent -= offset(fields, "tokens");
            spentOnCooldown -= validated == 2 ? offset(fields, "tokens") : 0;
        }
    }
    ASSERT_GE(tokensBefore, 0) << "no record of the tokens before the purchase";
    EXPECT_EQ(spentOnCooldown, 15) << "the unlock spends COOLDOWN's 15 tokens";

    // The sign-in linked the network's profile to the guest's game id and gave the signed-in
    // player, who had no record yet, the guest's: the daily bonus's clock among it, so the lobby
    // counts down from the same collection (the server measures it on its own clock, which the tour
    // holds still while the game's runs on: the remaining time reads a little over a day).
    const std::vector<std::string> syncs = withPrefix(requests, "Device.syncToFacebook ");
    ASSERT_EQ(syncs.size(), 1u);
    const std::string guestId = paramsOf(withPrefix(requests, "User.getData ")[0])[0].asString();
    const std::string playerId = paramsOf(withPrefix(requests, "User.getData ").back())[0].asString();
    EXPECT_EQ(playerId, std::string("glh_") + kSocialId);
    EXPECT_EQ(paramsOf(syncs[0])[1].asString(), playerId);
    EXPECT_EQ(paramsOf(syncs[0])[0].asString(), guestId);
    ASSERT_TRUE(tour.server().useKeyOf(docs));  // the direct reads are the player's
    const auto serverRecord = [&tour](const std::string& id) {
        Json::Value params(Json::arrayValue);
        params.append(id);
        return tour.server().call("User.getData", params)["result"]["data"];
    };
    const Json::Value guestRecord = serverRecord(guestId);
    EXPECT_EQ(serverRecord(playerId)["lastDailyBonusTime"], guestRecord["lastDailyBonusTime"]);
    EXPECT_TRUE(guestRecord["lastDailyBonusTime"].isObject());

    // The server holds what the player has, and the documents what a player's phone would.
    const Json::Value local = localRecord(docs);
    ASSERT_TRUE(local.isObject());
    const Json::Value record = serverRecord(playerId);
    for (const char* field : {"coins", "tokens", "xp"}) {
        EXPECT_EQ(record[field]["N"].asString(), local[field].asString()) << field;
    }
    EXPECT_GT(local["coins"].asInt64(), 25000);
    // The levels climbed add a token each, some sent with the record rather than as offsets: the
    // player holds at least what the packs brought less the unlocks' spends.
    EXPECT_GE(local["tokens"].asInt64(), tokensBefore + tokensBought - tokensSpent);
    // The record knows the player paid six times, the last time for 260,000 coins: 4.99, 1.99,
    // 19.99, 4.99 and 19.99 for packs, and 2.99 for the daily bonus's game, an item in the game,
    // which the segmentation sheet weighs at half (kept as a float).
    EXPECT_EQ(record["monetization_count"]["N"].asString(), "6");
    EXPECT_NEAR(std::stod(record["monetization_factor"]["N"].asString()),
                6.98 + 2.99 / 2 + 19.99 + 4.99 + 19.99, 1e-4);
    EXPECT_EQ(record["lastPurchasedCoins"]["N"].asString(), "260000");
    // Every purchase consumed, every order kept as credited.
    EXPECT_EQ(readText(docs + "/SandboxStorePurchases.json").find("orderId"), std::string::npos);
    Json::Value settings;
    std::istringstream(readText(docs + "/" + lumora::LMRUserDefaults::kFileName)) >> settings;
    int creditedOrders = 0;
    for (const std::string& key : settings.getMemberNames()) {
        creditedOrders += key.rfind("KEInAppCreditedOrder_", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(creditedOrders, static_cast<int>(std::size(packs)));
    Json::Value versions;
    std::istringstream(readText(docs + "/SlotsAssetVersions.json")) >> versions;
    std::vector<std::string> installed = downloaded;
    installed.insert(installed.begin(), "CREATION");
    for (const std::string& machine : installed) {
        for (const char* archive : {"glh_mac_", "glh_sym_"}) {
            EXPECT_TRUE(versions.isMember(archive + lowered(machine) + ".zip")) << archive << machine;
        }
        for (const char* file : {"/SkinDefinition.json", "/SymbolDefinition.json"}) {
            EXPECT_TRUE(fs::exists(docs + "/" + machine + file)) << machine << file;
        }
        if (machine != "CREATION") {
            EXPECT_NE(readText(docs + "/GAME_LOG").find("Starting Session : " + machine), std::string::npos)
                << machine;
        }
    }

    // THEBATTLE's round as the server saw it: one join, the board's reports carrying the fire
    // wild's coins, the winners asked for once the round was over.
    EXPECT_EQ(withPrefix(requests, "Tournaments.joinTournament ").size(), 1u);
    const std::vector<std::string> reports = withPrefix(requests, "Tournaments.updateTournamentData ");
    ASSERT_FALSE(reports.empty());
    EXPECT_GT(std::stoll(paramsOf(reports.back())[2].asString()), 0) << reports.back();
    EXPECT_EQ(withPrefix(requests, "Tournaments.getTournamentWinners ").size(), 1u);
    // RUVIROZUV's hit restarted its tier and claimed the guest's share, which the server now names
    // as the tier's last win.
    const std::vector<std::string> resets = withPrefix(requests, "JackpotBonus.resetJackpot ");
    const std::vector<std::string> claims = withPrefix(requests, "JackpotBonus.setJackpot ");
    ASSERT_EQ(resets.size(), 1u);
    ASSERT_EQ(claims.size(), 1u);
    const Json::Value claim = paramsOf(claims[0]);
    EXPECT_EQ(claim[0].asString(), guestId);
    EXPECT_EQ(claim[1], paramsOf(resets[0])[0]);
    EXPECT_GT(claim[2].asInt64(), 0) << claims[0];
    const Json::Value tiers =
        tour.server().call("JackpotBonus.updateJackpot", Json::Value(Json::arrayValue))["result"];
    bool named = false;
    for (const char* tier : {"tier1", "tier2", "tier3", "tier4"}) {
        named = named || (tiers[tier]["userId"].asString() == guestId &&
                          tiers[tier]["coins"].asInt64() == claim[2].asInt64());
    }
    EXPECT_TRUE(named) << tiers.toStyledString();

    // What the local social network received: the invitation of the two friends chosen, in the
    // order of their rows, reported by the lobby as two invited (the gifting popup sends nothing);
    // the big win's story with the message whole.
    const std::vector<Json::Value> invitations = socialLog(docs, "SendFrictionlessRequestToSelectedFriends");
    ASSERT_EQ(invitations.size(), 1u) << readText(docs + "/SocialNetwork.log");
    EXPECT_EQ(invitations[0]["message"].asString(), "Play Glimmerhall with me!");
    const Json::Value expectedIds = [] {
        Json::Value ids(Json::arrayValue);
        ids.append("100004500000002");  // Annika Lund
        ids.append("100004500000006");  // Dan O'Reilly
        return ids;
    }();
    EXPECT_EQ(invitations[0]["friendIds"], expectedIds);
    EXPECT_EQ(lastVendorValue(docs, "invite_sent"), "2");
    // The signed-in player joined the club of the local server.
    EXPECT_TRUE(testing_support::clubMemberOf(tour.server(), kSocialId).member);
    const std::vector<Json::Value> stories = socialLog(docs, "KEPublishOpenGraphStoryExplicit");
    ASSERT_EQ(stories.size(), 1u) << readText(docs + "/SocialNetwork.log");
    EXPECT_EQ(stories[0]["message"].asString(), "Won \"big\" at HARMONY 🍀");
    EXPECT_EQ(stories[0]["object"].asString(), "big_win_share");
    EXPECT_NE(stories[0]["link"].asString().find("win_title=BigWin"), std::string::npos)
        << stories[0]["link"];

    // A second start on the same documents and server: the player comes back signed in, without a
    // welcome, the login screen or the club's greeting, with the coins the server kept; a player
    // who paid is offered the special offer, not the starter pack.
    tour.server().clearRequests();
    const std::string again = tour.file("again.script");
    std::ofstream(again) << "1100 screenshot again\n";
    const ProgramRun second = tour.play(1, {"--script", again, "--frames", "1100"});
    ASSERT_EQ(second.status, 0) << second.output;
    const std::vector<std::string> screens = tour.screens();
    EXPECT_EQ(screens, (std::vector<std::string>{"SplashScreen", "KELoadingScreen", "MachineSelectionScreen",
                                                 "OfferPopUp"}));
    EXPECT_TRUE(withPrefix(tour.requests(), "User.getGameId ").empty());
    EXPECT_EQ(localRecord(docs)["coins"], local["coins"]);
    EXPECT_TRUE(shows(tour.shot("again"), layoutSpot(special, "special_offer", "BuyNow")));
}

TEST(StrictTour, AMissingSoundFailsTheRunAndIsNamed) {
    TourRun tour("missing-sound");
    const std::string package = tour.file("package.zip");
    // The package without the HUD's settings sound, written by python3's zipfile (entries in order).
    const std::string command =
        std::string(
            "python3 -c \"import sys, zipfile\n"
            "src = zipfile.ZipFile(sys.argv[1])\n"
            "dst = zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED)\n"
            "[dst.writestr(i, src.read(i)) for i in src.infolist() if i.filename != sys.argv[3]]\n"
            "dst.close()\" '") +
        GLH_GAME_PACKAGE + "' '" + package + "' 'assets/settings_button.wav'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // As far as the statistics, past the settings that play the sound.
    const ProgramRun run = tour.play(1, {"--frames", "2400"}, package);
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_NE(run.output.find("missing assets"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("x audio: cannot read settings_button.wav"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace tour_test
