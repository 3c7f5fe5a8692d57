// The game-data methods and the data folder the repository ships: every sheet and column that the
// game reads must be there, with values the game can use.
#include <filesystem>
#include <fstream>
#include <set>

#include "server/core/JsonText.h"
#include "tests/server/ServerTestFixture.h"

namespace server_tests {
namespace {

using GameDataTest = ServerTest;

// Calls the game-data and event methods and checks their replies, first on the data folder the
// fixture starts with and then on a small one that CustomDataTest writes. The first group guards
// the data itself: columns are present, rows ascend, and names in one sheet lead to rows or files
// that exist. The second guards how a folder is read: digests come from the files, broken files
// stop the start, and a reload through the control endpoint either takes the new data or is
// refused and leaves the old data in use.
TEST_F(GameDataTest, GameConfigHasTheFlagsAndTextsTheLoaderReads) {
    // (game version, platform, prefixed player id)
    Json::Value gameConfig =
        result("GameData.getGameConfig", params({"0.1.0", "android", "glh_1"}))["gameConfig"];
    EXPECT_TRUE(gameConfig["forceUpdate"].isBool());
    const Json::Value& config = gameConfig["config"];
    // Keys are matched letter for letter, so odd spellings such as maintenaceMessage must stay the
    // same here and in the data.
    for (const char* key :
         {"kontagentKey", "isMaintenance", "isLeanplumEnabled", "krcEnabled", "isABTestingEnabled",
          "kontagentKeyForABTesting", "forceUpdateUrl", "forceUpdateTitle", "forceUpdateMessage",
          "maintenanceTitle", "maintenaceMessage"}) {
        EXPECT_TRUE(config.isMember(key)) << key;
    }
    // Presence alone would let a true through, so the values are checked as well. isMaintenance
    // lies inside config, while forceUpdate lies beside it.
    EXPECT_FALSE(config["isMaintenance"].asBool());
    EXPECT_FALSE(gameConfig["forceUpdate"].asBool());
}

TEST_F(GameDataTest, EverySheetHasTheColumnsTheGameReads) {
    // (prefixed player id, platform, game version)
    Json::Value content = result("GameData.getGameData", params({"glh_1", "android", "0.1.0"}))["content"];
    std::vector<std::string> values;
    // Builds value1 to value18, the columns that both scratcher sheets share. They are added
    // further down instead of being written out twice.
    for (int n = 1; n <= 18; ++n) values.push_back("value" + std::to_string(n));
    struct Sheet {
        const char* name;
        std::vector<std::string> columns;
    };
    // Pairs a sheet with the columns that each of its rows must hold. The spelling is not uniform
    // (maxpurchaseBonus, playerVisibleMaxbetAmount, Level beside id) and has to match exactly.
    // Further columns in a sheet do no harm, since only an absent one fails.
    const std::vector<Sheet> sheets = {
        {"mobileDefaults",
         {"id",
          "welcomeBonus",
          "dailyBonusTime",
          "friendInviteBonus",
          "instantMoneyRounds",
          "outOfCoinBonus",
          "giftAmount",
          "xpFactor",
          "monetizationLimit",
          "leanplumActive",
          "fbloginBonus",
          "maxpurchaseBonus",
          "giftingActive",
          "krcEnabled",
          "krcpointsPerDollar",
          "npsLimit",
          "iapCurrentCount",
          "rigPurchaseLimit",
          "rigReturnLimit",
          "showOOCPurchaseCartSpender",
          "levelUpBetLimit",
          "isBonusProgressive",
          "progressiveBonusLimit",
          "isTapjoyEnabled"}},
        {"betStructure",
         {"id", "playerCoinBalanceExceeding", "defaultBetAmount", "defaultLines", "defaultTotalBetAmount",
          "playerVisibleMinBetAmount", "playerVisibleMaxbetAmount", "playerVisibleBetRange"}},
        {"ruinRate",
         {"id", "xpRequired", "scatterBonusXpPerSpin", "levelUpBonus", "hourlyBonusAwarded",
          "scatterPercentage", "zephTokenAwarded", "krcPoints"}},
        {"dailyFreeScratcherValues", {"Level"}},
        {"dailyPaidScratcherValues", {"Level"}},
        {"progressiveBonus", {"dayCount", "value"}},
        {"InstantMoney", {"id", "value"}},
        {"inAppPurchase",
         {"id",
          "title",
          "price",
          "value",
          "isOffer",
          "analyticsPrice",
          "packName",
          "type",
          "baseAmount",
          "percentageFree",
          "isSpender",
          "defaultSelect",
          "tier0",
          "tier1",
          "tier2",
          "tier3",
          "tier4",
          "bonusOfferId",
          "analyticsName",
          "category",
          "bundle",
          "initialPackValue",
          "initialTokenValue",
          "tokens"}},
        {"inappStrikeout", {"id", "price", "value", "category", "isSpender", "defaultSelect", "bundle"}},
        {"userSegmentation", {"userAction", "activity_factor", "monetization_factor", "virality_factor"}},
        {"superChargedReels",
         {"machineName", "rigPosition", "targetRTP", "numSpins", "frequency", "rigActive", "reelCount",
          "reelStrips"}},
        {"KRCBenefits", {"benefit", "tier0", "tier1", "tier2", "tier3", "tier4"}},
        {"tournamentSegmentation",
         {"id", "balLowerBound", "median", "balHigherBound", "levelLowerBound", "levelHigherBound",
          "playerVisibleMinBetAmount", "playerVisibleMaxbetAmount", "defaultBetAmount"}},
        {"tournamentConfig",
         {"id", "minDuration", "maxDuration", "maxUsers", "minBet", "maxBet", "gap", "firstPrize",
          "secondPrize", "thirdPrize"}},
        {"botUsers", {"id", "botName", "profileImage"}},
        {"achievements",
         {"id", "achievementName", "achievementdescription", "caption", "description", "notificationText",
          "achievementReward", "achievementPoints", "picture", "link", "action", "actions"}},
        {"feeds",
         {"id", "name", "link", "picture", "caption", "description", "NEWcaption", "NEWdescription",
          "actions"}},
        {"gameConfig", {"device", "facebookInviteTitle"}},
        {"OpenGraph",
         {"id", "title", "object", "description", "machineName", "action", "objectName", "actionType",
          "imageURL"}},
        {"CrossPromo",
         {"id", "name", "icon", "iconVersion", "checksum", "iosURL", "androidURL", "amazonURL"}},
        {"defaultBetUI", {"text1", "text2", "text3"}},
        {"outOfCoins", {"type", "pack", "coins", "tokens", "text", "offer"}},
        {"progressiveJackpot",
         {"id", "name", "betMinRange", "betMaxRange", "defaultPrize", "coinsPerSecond", "timeLimit",
          "jackpot1x", "jackpot2x", "jackpot3x", "jackpot4x", "jackpot5x", "botWinpercent"}},
        {"TransformationBonus", {"id", "bonusSymbolCount", "bonusMultiplierValue"}},
        {"localNotification",
         {"id", "type", "nonSpender", "spender", "whaleSpender", "start", "end", "firstTimerUser"}},
    };
    for (const Sheet& sheet : sheets) {
        // A sheet that is absent gives a null value here, which then fails the array check under
        // the sheet's name.
        const Json::Value& rows = content[sheet.name];
        // An empty array must fail here, because the row loop below would run zero times and pass
        // without checking a column.
        ASSERT_TRUE(rows.isArray() && !rows.empty()) << sheet.name;
        std::vector<std::string> columns = sheet.columns;
        // Picks out dailyFreeScratcherValues and dailyPaidScratcherValues by the shared part of
        // their names. Each then needs Level and the 18 value columns, 19 in all.
        if (std::string(sheet.name).find("ScratcherValues") != std::string::npos) {
            columns.insert(columns.end(), values.begin(), values.end());
        }
        for (Json::ArrayIndex i = 0; i < rows.size(); ++i) {
            for (const std::string& column : columns) {
                // An EXPECT lets the loops go on, so one run lists every column that is lacking
                // and not just the first.
                EXPECT_TRUE(rows[i].isMember(column)) << sheet.name << " row " << i << " lacks " << column;
            }
        }
    }
}

TEST_F(GameDataTest, SheetValuesAreUsable) {
    Json::Value content = result("GameData.getGameData", params({"glh_1", "android", "0.1.0"}))["content"];
    // Bet segments ascend from 0, so every balance has a segment.
    const Json::Value& bets = content["betStructure"];
    EXPECT_EQ(bets[0]["playerCoinBalanceExceeding"].asInt64(), 0);
    for (Json::ArrayIndex i = 1; i < bets.size(); ++i) {
        // The comparison is strict, so two segments with the same lower bound fail as well as two
        // in the wrong order.
        EXPECT_GT(bets[i]["playerCoinBalanceExceeding"].asInt64(),
                  bets[i - 1]["playerCoinBalanceExceeding"].asInt64());
    }
    // Levels ascend in experience and carry ids 1, 2, 3, ...
    const Json::Value& levels = content["ruinRate"];
    for (Json::ArrayIndex i = 0; i < levels.size(); ++i) {
        // Ids must equal the row's index plus one, so a gap, a duplicate or a row out of place
        // fails: the row at index 4 must carry id 5.
        EXPECT_EQ(levels[i]["id"].asInt(), static_cast<int>(i) + 1);
        if (i > 0) {
            // Strictly more experience for each level, so that no two levels share a threshold.
            // The first row has nothing before it to compare with.
            EXPECT_GT(levels[i]["xpRequired"].asInt64(), levels[i - 1]["xpRequired"].asInt64());
        }
    }
    // Every level has its free daily bonus row.
    std::set<int> bonusLevels;
    for (const Json::Value& row : content["dailyFreeScratcherValues"]) {
        bonusLevels.insert(row["Level"].asInt());
    }
    for (const Json::Value& level : levels) {
        // Checked in one direction only: a level without a bonus row fails, while bonus rows
        // beyond the last level are allowed.
        EXPECT_TRUE(bonusLevels.count(level["id"].asInt())) << level["id"];
    }
    // The segmentation actions the game looks up, spelled as the sheet spells them.
    std::set<std::string> actions;
    for (const Json::Value& row : content["userSegmentation"]) actions.insert(row["userAction"].asString());
    for (const char* action : {"montization_on_coins", "montization_ingame_item", "log_into_game",
                               "friend_invites", "publish_feed"}) {
        EXPECT_TRUE(actions.count(action)) << action;
    }
    std::set<std::string> benefits;
    for (const Json::Value& row : content["KRCBenefits"]) benefits.insert(row["benefit"].asString());
    for (const char* benefit : {"krcPointsBonus", "levelUpBonus", "purchaseBonus"}) {
        EXPECT_TRUE(benefits.count(benefit));
    }
    // Rig rows carry as many grids as they say.
    for (const Json::Value& row : content["superChargedReels"]) {
        // reelStrips holds one entry per grid, so a row with a reelCount of 3 must have exactly
        // three entries there.
        EXPECT_EQ(row["reelStrips"].size(), row["reelCount"].asUInt());
    }
    // The out-of-coins offers name packs that exist.
    std::set<std::string> packs;
    for (const Json::Value& row : content["inAppPurchase"]) packs.insert(row["id"].asString());
    // This pack is required by name, whether or not an out-of-coins offer points to it.
    EXPECT_TRUE(packs.count("dailyscratchers"));
    // Follows each offer's pack to an inAppPurchase id. A renamed id must be changed in both
    // sheets.
    for (const Json::Value& row : content["outOfCoins"]) EXPECT_TRUE(packs.count(row["pack"].asString()));
}

TEST_F(GameDataTest, MachineConfigurationHasAllSevenMachineTypes) {
    // (window size, device model, game version, platform, prefixed player id)
    Json::Value config =
        result("GameData.getMachineConfig", params({"960x640", "desktop", "0.1.0", "android", "glh_1"}));
    const Json::Value& machines = config["machines"];
    // Types and names are gathered as sets, so the order of the machines in the data does not
    // matter.
    std::set<int> types;
    std::set<std::string> names;
    for (const Json::Value& machine : machines) {
        types.insert(machine["machineType"].asInt());
        names.insert(machine["machineName"].asString());
        for (const char* key : {"id",
                                "machineName",
                                "machineType",
                                "displayName",
                                "androidVersion",
                                "zephTokensRequired",
                                "levelRequired",
                                "imageName",
                                "imageVersion",
                                "imageChecksum",
                                "machineAssetsName",
                                "machineAssetsVersion",
                                "bundledMachineAssetsVersion",
                                "machineAssetChecksum",
                                "symbolAssetsName",
                                "symbolAssetsVersion",
                                "bundledSymbolAssetsVersion",
                                "symbolAssetsChecksum",
                                "wildAnimations",
                                "symbolAnimations",
                                "bonusGames",
                                "shorterNarrative",
                                "loadingText",
                                "activateBanner"}) {
            EXPECT_TRUE(machine.isMember(key)) << machine["machineName"] << " lacks " << key;
        }
        // The lobby icon is there, and its digest is the file's.
        EXPECT_EQ(machine["imageChecksum"].asString().size(), 32u) << machine["machineName"];
        // imageName is a path without a leading slash, so one is put in front to make the request
        // path.
        auto icon = client().Get(("/" + machine["imageName"].asString()).c_str());
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->status, 200);
        EXPECT_EQ(icon->get_header_value("Content-Type"), "image/png");
        // Sheets a machine names are in the configuration, with the asset columns.
        for (const char* sheetKey : {"wildAnimations", "symbolAnimations", "bonusGames"}) {
            // Each of these three keys holds the name of a sheet, and the sheet itself is a member
            // of the same configuration. An empty name means that the machine has no such sheet.
            std::string sheet = machine[sheetKey].asString();
            if (sheet.empty()) {
                continue;
            }
            // A name that leads nowhere gives null instead of an array. The test ends there, since
            // there are no rows to look at.
            ASSERT_TRUE(config[sheet].isArray()) << sheet;
            for (const Json::Value& row : config[sheet]) {
                for (const char* column :
                     {"assetsName", "assetsNameChecksum", "assetsVersion", "bundledAssetsVersion"}) {
                    EXPECT_TRUE(row.isMember(column)) << sheet << " lacks " << column;
                }
                // Rows of bonus games need a folder name besides the four asset columns; rows of
                // the two animation sheets do not.
                if (std::string(sheetKey) == "bonusGames") {
                    EXPECT_TRUE(row.isMember("folderName"));
                }
            }
        }
    }
    // Whole sets are compared, so a type or name that is new fails just as a missing one does. A
    // machine added to the data has to be added here too.
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(names, (std::set<std::string>{"CREATION", "COOLDOWN", "THEBATTLE", "RUVIROZUV", "ICEAGE",
                                            "HARMONY", "TRANSFORMATION"}));
}

TEST_F(GameDataTest, EventsAreFilteredByTypeWithAddressesOnThisServer) {
    // (type, prefixed player id, platform, game version)
    Json::Value popups =
        result("TimeEventData.getEvents", params({"popup", "glh_1", "android", "0.1.0"}))["events"];
    // Without this check an empty reply would pass, because the loop below would have nothing to
    // test.
    ASSERT_GE(popups.size(), 1u);
    for (const Json::Value& event : popups) {
        EXPECT_EQ(event["type"].asString(), "popup");
        for (const char* key :
             {"eventId", "assetUrl", "checksum", "remainingTime", "data", "userType", "tags"}) {
            EXPECT_TRUE(event.isMember(key)) << key;
        }
        std::string url = event["assetUrl"].asString();
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the address begins with the server's own.
        EXPECT_EQ(url.rfind(gameServer().baseUrl(), 0), 0u) << url;
        // An MD5 digest written in hex has 32 characters.
        EXPECT_EQ(event["checksum"].asString().size(), 32u);
        // The resource is there to download.
        auto response = client().Get(("/" + url.substr(gameServer().baseUrl().size())).c_str());
        // The base address ends in a slash, so cutting it off leaves a path without one, and the
        // request above puts it back.
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 200);
    }
    EXPECT_GE(
        result("TimeEventData.getEvents", params({"newplayeroffer", "glh_1", "android", "0.1.0"}))["events"]
            .size(),
        1u);
    // An unknown type gives an empty list and not an error.
    EXPECT_EQ(result("TimeEventData.getEvents", params({"nosuchtype", "glh_1", "android", "0.1.0"}))["events"]
                  .size(),
              0u);
}

// The shipped events: the special offer and the cross promotion for everyone, the starter pack for
// a player whose record counts no purchase, so that a payer's current offer is the special offer.
TEST_F(GameDataTest, TheStarterPackGoesOnlyToPlayersWhoNeverPaid) {
    // Counts are stored as text. No count, "0" and text that is not a number all leave the player
    // with the starter pack, while a single purchase is enough to lose it.
    const struct {
        const char* player;
        const char* purchases;  // the record's "monetization_count", or none
        bool starter;
    } players[] = {{"glh_none", nullptr, true},
                   {"glh_zero", "0", true},
                   {"glh_once", "1", false},
                   {"glh_many", "6", false},
                   {"glh_junk", "six", true}};
    for (const auto& player : players) {
        SCOPED_TRACE(player.player);
        // Drops the four characters of "glh_": newPlayer takes the bare id, while the calls below
        // take the prefixed one.
        newPlayer(std::string(player.player).substr(4));
        if (player.purchases != nullptr) {
            Json::Value item(Json::objectValue);
            // The nested objects are created as they are indexed, and the count goes in as text.
            // With a null purchases this block is skipped, so the record has no count from here.
            item["monetization_count"]["Value"]["N"] = player.purchases;
            result("User.setData", params({player.player, item}));
        }
        const Json::Value starters =
            result("TimeEventData.getEvents",
                   params({"newplayeroffer", player.player, "android", "0.1.0"}))["events"];
        // An ASSERT, because the next check reads the first event and needs it to be there.
        ASSERT_EQ(starters.size(), player.starter ? 1u : 0u);
        if (player.starter) {
            EXPECT_EQ(starters[0]["eventId"].asString(), "ltem_starter_001");
        }
        const Json::Value reply =
            result("TimeEventData.getEvents", params({"popup", player.player, "android", "0.1.0"}));
        std::vector<std::string> popups;
        for (const Json::Value& event : reply["events"]) popups.push_back(event["eventId"].asString());
        // Compared as a list, so the order counts too: the special offer first, the cross
        // promotion second. The lookup of event 1 after the loop relies on it. Payers and others
        // must get the same two.
        EXPECT_EQ(popups, (std::vector<std::string>{"ltem_special_001", "ltem_crosspromo_001"}));
    }
    // A cross promotion names its popup's resource and the game it opens.
    const Json::Value promotion = result(
        "TimeEventData.getEvents", params({"popup", "glh_none", "android", "0.1.0"}))["events"][1]["data"];
    EXPECT_EQ(promotion["availabilityType"].asInt(), 3);
    EXPECT_EQ(promotion["crossPromoResource"].asString(), "bingo_promo");
    // Only the start of the address is compared, so the game it leads to may change without
    // touching this test.
    EXPECT_EQ(promotion["gameUrl"].asString().rfind("https://play.google.com/", 0), 0u);
}

// A data folder of its own: digests come from the files, a broken file stops the start.
class CustomDataTest : public ServerTest {
protected:
    // Leaves out ServerTest::SetUp, since the folder must be complete before the server first
    // reads it.
    void SetUp() override {
        // This text is what GameData.getGameConfig gives back as gameConfig until a test writes
        // another gameConfig.json and reloads.
        useOwnData("{\"forceUpdate\":false,\"config\":{\"krcEnabled\":true}}");
        writeData("sheets/mobileDefaults.json", "[{\"id\":1,\"dailyBonusTime\":600}]");
        // One machine with two archives that cover both cases. creation.zip is written below, so
        // its "stale" checksum must be replaced; missing.zip has no file, so "kept" must stay.
        writeData("machineConfig.json",
                  "{\"machines\":[{\"machineName\":\"CREATION\",\"machineType\":0,"
                  "\"machineAssetsName\":\"machines/creation.zip\",\"machineAssetChecksum\":\"stale\","
                  "\"symbolAssetsName\":\"machines/missing.zip\",\"symbolAssetsChecksum\":\"kept\"}]}");
        // Only the bytes count for a digest, so three letters can stand in for an archive.
        writeData("files/machines/creation.zip", "abc");
        startServer();
    }
};

TEST_F(CustomDataTest, ChecksumsAreTakenFromTheFiles) {
    Json::Value machine = result("GameData.getMachineConfig", params({}))["machines"][0];
    EXPECT_EQ(machine["machineAssetChecksum"].asString(),
              "900150983cd24fb0d6963f7d28e17f72");  // MD5 of "abc"
    // There is no file to take a digest from, so the text of the configuration is passed on as it
    // is.
    EXPECT_EQ(machine["symbolAssetsChecksum"].asString(), "kept");
    Json::Value content = result("GameData.getGameData", params({}))["content"];
    // The content holds just the sheets that have a file in the folder; nothing is filled in for
    // the others.
    EXPECT_EQ(content.getMemberNames(), std::vector<std::string>{"mobileDefaults"});
}

TEST_F(CustomDataTest, BrokenDataFilesStopTheStart) {
    stopServer();
    // Cut off in the middle of a row, so it does not parse as JSON.
    writeData("sheets/betStructure.json", "[{\"id\":1,");
    EXPECT_THROW(startServer(), server::DataError);
    // Valid JSON this time, but a single object where a sheet must be an array of rows. It is
    // refused with the same exception.
    writeData("sheets/betStructure.json", "{\"id\":1}");
    EXPECT_THROW(startServer(), server::DataError);
}

// An archive beside the checksum written when it was built is announced by it, and one that no longer
// matches it (damaged on this disk, or packed again) stops the start and a reload.
TEST_F(CustomDataTest, AnArchiveThatDoesNotMatchItsBuiltChecksumStopsTheStart) {
    writeData("files/machines/creation.zip.md5", "900150983cd24fb0d6963f7d28e17f72\n");
    // The server is already running, so the new checksum file counts only once the folder is read
    // again.
    controlPost("/control/reload-data", Json::Value(Json::objectValue));
    EXPECT_EQ(
        result("GameData.getMachineConfig", params({}))["machines"][0]["machineAssetChecksum"].asString(),
        "900150983cd24fb0d6963f7d28e17f72");

    // The checksum file still holds the digest of "abc", so the two remaining bytes no longer
    // match it.
    writeData("files/machines/creation.zip", "ab");  // cut short
    // Posts through the client directly, because the HTTP status of the refusal is what gets
    // checked.
    httplib::Result refused = client().Post("/control/reload-data", "{}", "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 500);
    stopServer();
    // A try block in place of EXPECT_THROW, because the message matters too: it has to name the
    // archive at fault.
    try {
        startServer();
        // Reached only when the start did not throw; without it such a start would pass unnoticed.
        ADD_FAILURE() << "the server started on a damaged archive";
    } catch (const server::DataError& error) {
        EXPECT_NE(std::string(error.what()).find("creation.zip does not match its checksum"),
                  std::string::npos)
            << error.what();
    }
}

// Reading the folder again: maintenance is lifted and a new file's digest is taken while the
// server runs; a folder that no longer reads is refused and the data stays as it was.
TEST_F(CustomDataTest, ReloadingTheDataFolderTakesItsNewFilesAndRefusesBrokenOnes) {
    writeData("gameConfig.json", "{\"forceUpdate\":false,\"config\":{\"isMaintenance\":true}}");
    // gameConfig.json has already changed on disk, but the server goes on giving the old settings
    // until it is told to reload.
    EXPECT_TRUE(result("GameData.getGameConfig", params({}))["gameConfig"]["config"]["krcEnabled"].asBool());
    EXPECT_EQ(controlPost("/control/reload-data", Json::Value(Json::objectValue)),
              Json::Value(Json::objectValue));
    Json::Value config = result("GameData.getGameConfig", params({}))["gameConfig"]["config"];
    EXPECT_TRUE(config["isMaintenance"].asBool());
    // The new settings replace the old ones and are not merged into them, so a key that the new
    // file lacks is gone.
    EXPECT_FALSE(config.isMember("krcEnabled"));

    // The same three bytes as creation.zip, so the digest expected below is the same. It must now
    // take the place of "kept".
    writeData("files/machines/missing.zip", "abc");
    writeData("gameConfig.json", "{\"forceUpdate\":false,\"config\":{}}");
    controlPost("/control/reload-data", Json::Value(Json::objectValue));
    // The new file has no isMaintenance at all. The lookup gives null, which reads as false.
    EXPECT_FALSE(
        result("GameData.getGameConfig", params({}))["gameConfig"]["config"]["isMaintenance"].asBool());
    EXPECT_EQ(
        result("GameData.getMachineConfig", params({}))["machines"][0]["symbolAssetsChecksum"].asString(),
        "900150983cd24fb0d6963f7d28e17f72");

    writeData("sheets/betStructure.json", "[{\"id\":1,");
    httplib::Result broken = client().Post("/control/reload-data", "{}", "application/json");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->status, 500);
    // The broken sheet was a new one, so a reload that kept part of its work could show
    // betStructure here. The list must be as it was before.
    EXPECT_EQ(result("GameData.getGameData", params({}))["content"].getMemberNames(),
              std::vector<std::string>{"mobileDefaults"});
}

}  // namespace
}  // namespace server_tests
