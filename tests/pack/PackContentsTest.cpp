// The game's pack against what the screens' code reads: the objects each screen's layout hook and
// look-ups need, with their type, art and frame count; the frames the code names itself; unique
// texture-cache keys; and the package holding exactly the generated files. The tables are written
// from what the code asks for, not from the sources, so a source that loses an object fails its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/textures/Image.h"
#include "tests/pack/GamePack.h"

namespace {

using testing_support::GamePack;

// One object a screen's code needs: the word its hook tests in the object's full name ("" for any
// name; "=Name" for a look-up by the exact name), the layout type it dispatches on (null: any;
// "hook": any but "bo", so that the screen's hook sees it; "custom": a type of the screen's own,
// neither "bo" nor "rect" nor "button"), its art ("frame", "animation", "none", or null for any)
// and, for animations, the frame count (negative: at least that many).
struct Need {
    // The key looked up under "layouts" in the manifest, and also the key that selects the rows of
    // kOrders. A screen without a layout under this name ends the main test at its first row.
    const char* screen;
    // A word without "=" is searched for in "Sheet/Name", so the sheet's part of the full name can
    // satisfy it too. With "=" the rest is compared with the object's own name, without the sheet.
    // HUD rows are compared whole and carry no "=".
    const char* word;
    // Matched by typeMatches, where "hook" and "custom" stand for groups of types and other values
    // must equal the layout's type. It is ignored for a layout whose form is "hud".
    const char* type;
    // Compared after expectNeed has turned the art "button" into "animation", so a row for such an
    // object says "animation" here.
    const char* art;
    // Zero leaves the count unchecked, a positive value must be met exactly, and a negative one
    // gives the minimum: -2 accepts 2 frames or more. It is read when the object found is an
    // animation.
    int frames;
};

// Hooks that test several words in one order: an object meant for a word holds it and no word
// tested before it. Keyed by screen and layout type (null: the hook tests names only).
struct Order {
    // A screen may have several rows, for different types or for different groups of words.
    // firstWord tries each of them in turn.
    const char* screen;
    // Tested against the type of the object at hand, not the type in the Need row, so a row of
    // kNeeds with a null type still falls under the order for the object it found.
    const char* type;
    // The sequence carries the meaning. Since "" is found in any name, it has to stand last: a
    // word placed after it could not be the first match, and the needs for that word would fail.
    std::vector<std::string> words;
};

// A longer word stands before a shorter one it contains. In the Transformation pay table's texts
// "Text1", "Text2" and "Text3" come before "Text", so an object named "Text1" counts for the
// "Text1" row and not for the "Text" row, which needs an object with none of the three numbered
// words. Moving "Text" to the front would leave the numbered rows without any object.
const Order kOrders[] = {
    {"RateUsScreen", "button", {"MaybeLater", ""}},
    {"SettingsScreen",
     "button",
     {"Stats", "SoundButton", "CustomerSupport", "Glimmerhall", "NotificationButton", "RateUs",
      "PrivacyPolicy"}},
    {"WelcomeScreen",
     "rect",
     {"CollectTokens", "AdvanceLevels", "WinCoins", "Thanks", "WelcomeString", "CoinDisplay"}},
    {"NoNetworkScreen", "rect", {"Text1", "Text2", "Text3"}},
    {"MachineSelectionScreen",
     "button",
     {"LeftArrow", "RightArrow", "Login", "Invite", "Buy", "MoreGames", "DailyBonus"}},
    {"MachineSelectionScreen",
     "machine",
     {"BlackHole", "slotMachineIcon", "machineGlow", "machineScreen", "loader", "Description",
      "loadingbarlong", "loadingbar_bg", "zephtokenAnim", "Title", "ZEPH", "Status", "Unlock", "Banner",
      "machineReel", "transFormationReel"}},
    {"MachineSelectionScreen", "rect", {"Timer", "BonusCoins"}},
    {"MachineSelectionScreen", "tournament", {"Button", "Header", "Icon", "Text"}},
    {"MachineUnlockScreen", "rect", {"Text1", "Text2", "Text3", "Text4"}},
    {"MachineUnlockScreen", "button", {"UnlockButton", "ShareNow"}},
    {"LevelUpScreen",
     "rect",
     {"Coins", "Token", "Points", "Bonus", "LevelNum", "LevelText", "LevelUpText", "ParticleCoin"}},
    {"LevelUpScreen", "button", {"Collect", "Unlock"}},
    {"StatsScreen", "stats_bo", {"Tab1", "Tab2", "Tab3", "Tab4", "Tab5", "Tab6", "Tab7", ""}},
    {"StatsScreen", "button", {"MyStatsOff", "AchievementsOff"}},
    {"TutorialScreen", nullptr, {"frame1", "text1", "ice", "fire"}},
    {"TutorialScreen", nullptr, {"frame2", "text2", "PlayNow"}},
    {"TutorialScreen", nullptr, {"frame3", "frame4", "frame5", "text3", "text4", "text5", "Spin"}},
    {"FBLoginScreen", "button", {"facebookButton", "MaybeLater"}},
    {"ExplicitOGPopUp", "button", {"CloseButton", "ShareButton"}},
    {"ExplicitOGPopUp", "text", {"LevelHolder", "AlternateBanner", "SubtitleText", "MessageBoxText"}},
    {"Paytable", "button", {"Next", "Back"}},
    {"TransformationPaytable", "button", {"Next", "Back"}},
    {"TransformationPaytable", "rect", {"Text1", "Text2", "Text3", "Text", "Any"}},
    {"YouWonPopUp", "button", {"Collect", "Share"}},
    {"YouWonPopUp", "rect", {"Score", ""}},
    {"InstantMoneyScreen", "rect", {"TitleBox", "DescriptionBox"}},
    {"PurchaseScreen",
     "button",
     {"CoinTab", "TokenTab", "BundleTab", "earnButton", "BuyButton", "CloseButton"}},
    {"PurchaseConfirmationScreen", "rect", {"Title1", "Title2", "cointext", "tokentext", "pointtext"}},
    {"GLHSurveyPopUp",
     "button",
     {"CloseButton", "IWasNeverBtn", "IWasJustBtn", "ThePricesBtn", "MyTransactionBtn", "ContactBtn"}},
    {"GLHSurveyPopUp", "rect", {"IWasNeverText", "IWasJustText", "ThePricesText", "MyTransactionText"}},
    {"OutOfCoinsScreen", "rect", {"Offer", "Text", "Title"}},
    {"OutOfCoinsScreen", "button", {"BuyNow", "DailyScratcher"}},
    {"FreeCoinsScreen", "button", {"Close", "Collect"}},
    {"CrossPromoScreen", "button", {"left", "right"}},
    {"CrossPromoScreen", "cp", {"Board", "icon"}},
    {"TournamentLeaderBoard", "rect", {"Avatar", "Rank", "Win", "Name", "CoinAmount", "ClockAnim"}},
    {"TournamentLeaderBoard", "user", {"Avatar", "OverLay", "Rank", "Win", "Name"}},
    {"TournamentLeaderBoard", "winner", {"Avatar", "WinnerBox", "Rank", "Win", "Name", "PrizeAmount"}},
    {"TournamentLeaderBoard", "text", {"Time", "CoinAmountLabel", "Remaining"}},
    {"TournamentLeaderBoard", "wintext", {"Timer", "Winners", "NextRoundIn"}},
    {"KRCBasePopUp", "button", {"CloseButton", "Countinue"}},
    {"KRCStatus", "button", {"CloseButton", "KestraneBenefit", "KestraneStatus", "EarnPoints", "Buy"}},
    {"KRCStatus", "rect", {"Title1", "Title2", "Title3", ""}},
    {"KRCTierUp", "rect", {"Title1", "Title2"}},
    {"KRCFBReminder", "button", {"CloseButton", "Connect"}},
    {"InviteFriendsPopUp", "button", {"CloseButton", "SendButton", "SelectAll"}},
    {"InviteFriendsPopUp", "Text", {"TextBox", "selectAllText"}},
    {"GiftInboxScreen", "rect", {"Title1", "Title2"}},
    {"GiftInboxScreen", "gift", {"Coins", "Collect", "Frame", "Title3"}},
    {"GiftingScreen", "button", {"Request", "Send"}},
    {"GiftingScreen", "rect", {"Title1", "Title2", "Title3"}},
};

// Each row is checked on its own and takes the first object that fits, so the order of the rows
// does not matter and two rows may be met by one object. A row with an empty word asks for at
// least one object of its type, not for a certain number of them. A word that should be told apart
// from its neighbours by test order needs an entry in kOrders as well; without one, any object
// that holds the word will do.
const Need kNeeds[] = {
    // The shared popup frame: nine pieces by their treatment, the logo of a type of its own (so
    // popups passing on only "rect" and "button" leave it out) and the close button.
    {"PopUp", "solid1", "scaled", "frame", 0},
    {"PopUp", "solid2", "scaleX", "frame", 0},
    {"PopUp", "solid3", "scaled", "frame", 0},
    {"PopUp", "solid4", "scaleY", "frame", 0},
    {"PopUp", "solid5", "scaleXY", "frame", 0},
    {"PopUp", "solid6", "scaleY", "frame", 0},
    {"PopUp", "solid7", "scaled", "frame", 0},
    {"PopUp", "solid8", "scaleX", "frame", 0},
    {"PopUp", "solid9", "scaled", "frame", 0},
    {"PopUp", "Logo", "custom", "frame", 0},
    {"PopUp", "CloseButton", "button", "frame", 0},
    {"SplashScreen", "=KT", "bo", "frame", 0},
    {"SplashScreen", "=OXB", "bo", "frame", 0},
    {"NoNetworkScreen", "Text1", "rect", nullptr, 0},
    {"NoNetworkScreen", "Text2", "rect", nullptr, 0},
    {"NoNetworkScreen", "Text3", "rect", nullptr, 0},
    {"NoNetworkScreen", "", "button", "frame", 0},
    {"RateUsScreen", "Title1", "rect", nullptr, 0},
    {"RateUsScreen", "Title2", "rect", nullptr, 0},
    {"RateUsScreen", "MaybeLater", "button", "frame", 0},
    {"RateUsScreen", "", "button", "frame", 0},
    {"SettingsScreen", "Stats", "button", "frame", 0},
    {"SettingsScreen", "SoundButton", "button", "animation", 2},
    {"SettingsScreen", "CustomerSupport", "button", "frame", 0},
    {"SettingsScreen", "Glimmerhall", "button", "frame", 0},
    {"SettingsScreen", "NotificationButton", "button", "animation", 2},
    {"SettingsScreen", "RateUs", "button", "frame", 0},
    {"SettingsScreen", "PrivacyPolicy", "button", "frame", 0},
    {"DefaultBetUI", "", "rect", nullptr, 0},
    {"DefaultBetUI", "", "coin", nullptr, 0},
    {"WelcomeScreen", "CollectTokens", "rect", nullptr, 0},
    {"WelcomeScreen", "AdvanceLevels", "rect", nullptr, 0},
    {"WelcomeScreen", "WinCoins", "rect", nullptr, 0},
    {"WelcomeScreen", "Thanks", "rect", nullptr, 0},
    {"WelcomeScreen", "WelcomeString", "rect", nullptr, 0},
    {"WelcomeScreen", "CoinDisplay", "rect", nullptr, 0},
    {"WelcomeScreen", "", "button", "frame", 0},
    // The lobby: its buttons, the tile's parts, the backdrop pieces, the labels and the tournament tile.
    {"MachineSelectionScreen", "LeftArrow", "button", "frame", 0},
    {"MachineSelectionScreen", "RightArrow", "button", "frame", 0},
    {"MachineSelectionScreen", "Login", "button", "frame", 0},
    {"MachineSelectionScreen", "Invite", "button", "frame", 0},
    {"MachineSelectionScreen", "Buy", "button", "frame", 0},
    {"MachineSelectionScreen", "MoreGames", "button", "frame", 0},
    {"MachineSelectionScreen", "DailyBonus", "button", "frame", 0},
    {"MachineSelectionScreen", "BlackHole", "machine", "frame", 0},
    {"MachineSelectionScreen", "slotMachineIcon", "machine", "frame", 0},
    {"MachineSelectionScreen", "machineGlow", "machine", "animation", -1},
    {"MachineSelectionScreen", "machineScreen", "machine", "frame", 0},
    {"MachineSelectionScreen", "loader", "machine", "animation", -1},
    {"MachineSelectionScreen", "Description", "machine", nullptr, 0},
    {"MachineSelectionScreen", "loadingbarlong", "machine", "frame", 0},
    {"MachineSelectionScreen", "loadingbar_bg", "machine", "frame", 0},
    {"MachineSelectionScreen", "zephtokenAnim", "machine", "animation", -1},
    {"MachineSelectionScreen", "Title", "machine", nullptr, 0},
    {"MachineSelectionScreen", "ZEPH", "machine", "frame", 0},
    {"MachineSelectionScreen", "Status", "machine", nullptr, 0},
    {"MachineSelectionScreen", "Unlock", "machine", nullptr, 0},
    {"MachineSelectionScreen", "Banner", "machine", "frame", 0},
    {"MachineSelectionScreen", "machineReel", "machine", nullptr, 0},
    {"MachineSelectionScreen", "transFormationReel", "machine", nullptr, 0},
    {"MachineSelectionScreen", "", "bg", nullptr, 0},
    {"MachineSelectionScreen", "", "BottomBG", nullptr, 0},
    {"MachineSelectionScreen", "Timer", "rect", nullptr, 0},
    {"MachineSelectionScreen", "BonusCoins", "rect", nullptr, 0},
    {"MachineSelectionScreen", "=DailyBonusAnim", "bo", "animation", -1},
    {"MachineSelectionScreen", "Button", "tournament", "frame", 0},
    {"MachineSelectionScreen", "Header", "tournament", "animation", -2},
    {"MachineSelectionScreen", "Icon", "tournament", "animation", -2},
    {"MachineSelectionScreen", "Text", "tournament", nullptr, 0},
    {"MachineUnlockScreen", "=FireBird", nullptr, "frame", 0},
    {"MachineUnlockScreen", "=Bear", nullptr, "frame", 0},
    {"MachineUnlockScreen", "=ZephToken", nullptr, "frame", 0},
    {"MachineUnlockScreen", "UnlockButton", "button", "frame", 0},
    {"MachineUnlockScreen", "ShareNow", "button", "frame", 0},
    {"MachineUnlockScreen", "", "world", nullptr, 0},
    {"MachineUnlockScreen", "Text1", "rect", nullptr, 0},
    {"MachineUnlockScreen", "Text2", "rect", nullptr, 0},
    {"MachineUnlockScreen", "Text3", "rect", "animation", 10},
    {"MachineUnlockScreen", "Text4", "rect", nullptr, 0},
    {"MachineUnlockScreen", "", "icon", "frame", 0},
    {"LevelUpScreen", "Coins", "rect", nullptr, 0},
    {"LevelUpScreen", "Token", "rect", nullptr, 0},
    {"LevelUpScreen", "Points", "rect", nullptr, 0},
    {"LevelUpScreen", "Bonus", "rect", nullptr, 0},
    {"LevelUpScreen", "LevelNum", "rect", nullptr, 0},
    {"LevelUpScreen", "LevelText", "rect", nullptr, 0},
    {"LevelUpScreen", "LevelUpText", "rect", nullptr, 0},
    {"LevelUpScreen", "ParticleCoin", "rect", nullptr, 0},
    {"LevelUpScreen", "Collect", "button", "frame", 0},
    {"LevelUpScreen", "Unlock", "button", "frame", 0},
    {"LevelUpScreen", "", "icon", "frame", 0},
    {"LevelUpScreen", "=checkmark", nullptr, "frame", 0},
    {"LevelUpScreen", "=Card", nullptr, "animation", 5},
    {"StatsScreen", "Tab1", "stats_bo", "frame", 0},
    {"StatsScreen", "Tab2", "stats_bo", "frame", 0},
    {"StatsScreen", "Tab3", "stats_bo", "frame", 0},
    {"StatsScreen", "Tab4", "stats_bo", "frame", 0},
    {"StatsScreen", "Tab5", "stats_bo", "frame", 0},
    {"StatsScreen", "Tab6", "stats_bo", "frame", 0},
    {"StatsScreen", "Tab7", "stats_bo", "frame", 0},
    {"StatsScreen", "", "profile_pic", "frame", 0},
    {"StatsScreen", "=Pip", "ach_bo", "frame", 0},
    {"StatsScreen", "=Bar", "ach_bo", "frame", 0},
    {"StatsScreen", "MyStatsOff", "button", "frame", 0},
    {"StatsScreen", "AchievementsOff", "button", "frame", 0},
    {"TutorialScreen", "frame1", "custom", "frame", 0},
    {"TutorialScreen", "text1", nullptr, nullptr, 0},
    {"TutorialScreen", "ice", "button", "frame", 0},
    {"TutorialScreen", "fire", "button", "frame", 0},
    {"TutorialScreen", "frame2", "custom", "frame", 0},
    {"TutorialScreen", "text2", nullptr, nullptr, 0},
    {"TutorialScreen", "PlayNow", "custom", "frame", 0},
    {"TutorialScreen", "frame3", "custom", "frame", 0},
    {"TutorialScreen", "frame4", nullptr, nullptr, 0},
    {"TutorialScreen", "frame5", nullptr, nullptr, 0},
    {"TutorialScreen", "text3", nullptr, nullptr, 0},
    {"TutorialScreen", "text4", nullptr, nullptr, 0},
    {"TutorialScreen", "text5", nullptr, nullptr, 0},
    {"TutorialScreen", "Spin", "button", "frame", 0},
    {"LoadingScreen", "=LoadingMeter", "bo", "frame", 0},
    {"LoadingScreen", "=LoadingbarFire", "bo", "frame", 0},
    {"LoadingScreen", "", "hook", nullptr, 0},
    {"FBLoginScreen", "facebookButton", "button", "frame", 0},
    {"FBLoginScreen", "MaybeLater", "button", "frame", 0},
    {"ExplicitOGPopUp", "CloseButton", "button", "frame", 0},
    {"ExplicitOGPopUp", "ShareButton", "button", "frame", 0},
    {"ExplicitOGPopUp", "BgBigWin", "titleBg", "frame", 0},
    {"ExplicitOGPopUp", "BgFireBonus", "titleBg", "frame", 0},
    {"ExplicitOGPopUp", "BgIceBonus", "titleBg", "frame", 0},
    {"ExplicitOGPopUp", "BgLevelUp", "titleBg", "frame", 0},
    {"ExplicitOGPopUp", "", "ProfilePic", "frame", 0},
    {"ExplicitOGPopUp", "LevelHolder", "text", "none", 0},
    {"ExplicitOGPopUp", "AlternateBanner", "text", "none", 0},
    {"ExplicitOGPopUp", "SubtitleText", "text", "none", 0},
    {"ExplicitOGPopUp", "MessageBoxText", "text", "none", 0},
    {"ExplicitOGPopUp", "=Bonus", "custom", "frame", 0},
    {"BigWinPopUp", "", "rect", nullptr, 0},
    {"BigWinPopUp", "", "coin", nullptr, 0},
    {"FireBonusIntro", "=Name", "bo", "frame", 0},
    {"FireBonusIntro", "=Bonus", "bo", "frame", 0},
    {"FireBonusIntro", "=BG", "bo", "frame", 0},
    {"IceBonusIntro", "=Name", "bo", "frame", 0},
    {"IceBonusIntro", "=Bonus", "bo", "frame", 0},
    {"IceBonusIntro", "=BG", "bo", "frame", 0},
    // The pay tables: page buttons, page art, symbols by id, texts by word; the jackpot page.
    {"Paytable", "Next", "button", "frame", 0},
    {"Paytable", "Back", "button", "frame", 0},
    {"Paytable", "", "obj", "frame", 0},
    // The scatter is a "symbol" too, with its pay label, so no "scattersymbol" nor its "Text0".
    {"Paytable", "", "symbol", nullptr, 0},
    {"Paytable", "", "bonussymbol", nullptr, 0},
    {"Paytable", "Text1", "text", nullptr, 0},
    {"Paytable", "Text2", "text", nullptr, 0},
    {"Paytable", "Text3", "text", nullptr, 0},
    {"Paytable", "Text4", "text", nullptr, 0},
    {"Paytable", "Text5", "text", nullptr, 0},
    {"Paytable", "", "jackpot", "frame", 0},
    {"Paytable", "Next", "jbutton", "frame", 0},
    {"TransformationPaytable", "Next", "button", "frame", 0},
    {"TransformationPaytable", "Back", "button", "frame", 0},
    {"TransformationPaytable", "", "obj", "frame", 0},
    {"TransformationPaytable", "", "basesymbol", nullptr, 0},
    {"TransformationPaytable", "", "symbol", nullptr, 0},
    {"TransformationPaytable", "", "value", nullptr, 0},
    {"TransformationPaytable", "", "line", nullptr, 0},
    {"TransformationPaytable", "Text1", "rect", nullptr, 0},
    {"TransformationPaytable", "Text2", "rect", nullptr, 0},
    {"TransformationPaytable", "Text3", "rect", nullptr, 0},
    {"TransformationPaytable", "Text", "rect", nullptr, 0},
    {"TransformationPaytable", "Any", "rect", nullptr, 0},
    {"YouWonPopUp", "=checkmark", "bo", "frame", 0},
    {"YouWonPopUp", "=Congratulations", "bo", "animation", -1},
    {"YouWonPopUp", "Collect", "button", "frame", 0},
    {"YouWonPopUp", "Share", "button", "frame", 0},
    {"YouWonPopUp", "Score", "rect", nullptr, 0},
    {"YouWonPopUp", "shareText", "rect", nullptr, 0},
    {"InstantMoneyScreen", "", "bird", nullptr, 0},
    {"InstantMoneyScreen", "TitleBox", "rect", nullptr, 0},
    {"InstantMoneyScreen", "DescriptionBox", "rect", nullptr, 0},
    {"InstantMoneyScreen", "=CheckedBox", "gameover", "frame", 0},
    {"InstantMoneyScreen", "=InstantBonus", "gameover", nullptr, 0},
    {"InstantMoneyScreen", "=Score", "gameover", nullptr, 0},
    {"InstantMoneyScreen", "=Share", "gameover", "frame", 0},
    {"InstantMoneyScreen", "=Collect", "gameover", "frame", 0},
    // The store and its popups.
    {"PurchaseScreen", "CoinTab", "button", "frame", 0},
    {"PurchaseScreen", "TokenTab", "button", "frame", 0},
    {"PurchaseScreen", "BundleTab", "button", "frame", 0},
    {"PurchaseScreen", "earnButton", "button", "frame", 0},
    {"PurchaseScreen", "BuyButton", "button", "frame", 0},
    {"PurchaseScreen", "CloseButton", "button", "frame", 0},
    {"PurchaseScreen", "=CoinTabOpen", "bo", "frame", 0},
    {"PurchaseScreen", "=TokenTabOpen", "bo", "frame", 0},
    {"PurchaseScreen", "=BundleTabOpen", "bo", "frame", 0},
    {"PurchaseScreen", "=YourStatus", "bo", "frame", 0},
    {"PurchaseScreen", "=StatusFrame", "bo", "animation", 5},
    {"PurchaseScreen", "=Tag", "pack1", "animation", 3},
    {"PurchaseScreen", "=CheckMark", "pack1", "frame", 0},
    {"PurchaseScreen", "=Icon_1", "pack1", "frame", 0},
    {"PurchaseScreen", "=Icon_2", "pack1", "animation", 2},
    {"PurchaseScreen", "=PackBG", "pack1", "frame", 0},
    {"PurchaseScreen", "=Arrow", "pack1", "frame", 0},
    {"PurchaseScreen", "=CheckBox", "pack1", "frame", 0},
    {"PurchaseScreen", "=pack_1Strike", "pack1", "frame", 0},
    {"PurchaseScreen", "=pack_2Strike", "pack1", "frame", 0},
    {"PurchaseScreen", "=Pack_1", "pack1", nullptr, 0},
    {"PurchaseScreen", "=Offer", "pack1", nullptr, 0},
    {"PurchaseScreen", "=Total", "pack1", nullptr, 0},
    {"PurchaseScreen", "=Price", "pack1", nullptr, 0},
    {"PurchaseScreen", "=Equal", "pack1", nullptr, 0},
    {"PurchaseScreen", "=Plus", "pack1", nullptr, 0},
    {"PurchaseScreen", "=Pack_2", "pack1", nullptr, 0},
    {"PurchaseScreen", "=Pack_1New", "pack1", nullptr, 0},
    {"PurchaseScreen", "=Pack_2New", "pack1", nullptr, 0},
    {"PurchaseScreen", "=Pack_1Old", "pack1", nullptr, 0},
    {"PurchaseScreen", "=Pack_2Old", "pack1", nullptr, 0},
    {"PurchaseConfirmationScreen", "", "button", "frame", 0},
    {"PurchaseConfirmationScreen", "=Coins", "tcr", "frame", 0},
    {"PurchaseConfirmationScreen", "=Tokens", "tcr", "frame", 0},
    {"PurchaseConfirmationScreen", "=KRC_Logo", "tcr", "frame", 0},
    {"PurchaseConfirmationScreen", "=Tokens", "tr", "frame", 0},
    {"PurchaseConfirmationScreen", "=KRC_Logo", "tr", "frame", 0},
    {"PurchaseConfirmationScreen", "=Coins", "cr", "frame", 0},
    {"PurchaseConfirmationScreen", "=KRC_Logo", "cr", "frame", 0},
    {"PurchaseConfirmationScreen", "=KRC_Logo", "r", "frame", 0},
    {"PurchaseConfirmationScreen", "=Coins", "c", "frame", 0},
    {"PurchaseConfirmationScreen", "=KRC_Logo", "c", "frame", 0},
    {"PurchaseConfirmationScreen", "Title1", "rect", nullptr, 0},
    {"PurchaseConfirmationScreen", "Title2", "rect", nullptr, 0},
    {"PurchaseConfirmationScreen", "cointext", "rect", nullptr, 0},
    {"PurchaseConfirmationScreen", "tokentext", "rect", nullptr, 0},
    {"PurchaseConfirmationScreen", "pointtext", "rect", nullptr, 0},
    {"GLHSurveyPopUp", "CloseButton", "button", "frame", 0},
    {"GLHSurveyPopUp", "IWasNeverBtn", "button", "frame", 0},
    {"GLHSurveyPopUp", "IWasJustBtn", "button", "frame", 0},
    {"GLHSurveyPopUp", "ThePricesBtn", "button", "frame", 0},
    {"GLHSurveyPopUp", "MyTransactionBtn", "button", "frame", 0},
    {"GLHSurveyPopUp", "ContactBtn", "button", "frame", 0},
    {"GLHSurveyPopUp", "IWasNeverText", "rect", nullptr, 0},
    {"GLHSurveyPopUp", "IWasJustText", "rect", nullptr, 0},
    {"GLHSurveyPopUp", "ThePricesText", "rect", nullptr, 0},
    {"GLHSurveyPopUp", "MyTransactionText", "rect", nullptr, 0},
    {"GLHSurveyPopUp", "=IWasNeverTick", "custom", "frame", 0},
    {"GLHSurveyPopUp", "=IWasJustTick", "custom", "frame", 0},
    {"GLHSurveyPopUp", "=ThePricesTick", "custom", "frame", 0},
    {"GLHSurveyPopUp", "=MyTransactionTick", "custom", "frame", 0},
    {"OutOfCoinsScreen", "Offer", "rect", nullptr, 0},
    {"OutOfCoinsScreen", "Text", "rect", nullptr, 0},
    {"OutOfCoinsScreen", "Title", "rect", nullptr, 0},
    {"OutOfCoinsScreen", "BuyNow", "button", "frame", 0},
    {"OutOfCoinsScreen", "DailyScratcher", "button", "frame", 0},
    {"FreeCoinsScreen", "", "rect", nullptr, 0},
    {"FreeCoinsScreen", "", "point", nullptr, 0},
    {"FreeCoinsScreen", "Close", "button", "frame", 0},
    {"FreeCoinsScreen", "Collect", "button", "frame", 0},
    {"FreeCoinsScreen", "", "new", "frame", 0},
    {"FreeCoinsScreen", "", "invite", "frame", 0},
    {"DailyBonusScreen", "", "emerald", "frame", 0},
    {"DailyBonusScreen", "", "point", nullptr, 0},
    {"DailyBonusScreen", "=TitleBox", "rect", nullptr, 0},
    {"DailyBonusScreen", "=DescriptionBox", "rect", nullptr, 0},
    {"DailyBonusScreen", "=EmeraldYouWon", "gameover", "frame", 0},
    {"DailyBonusScreen", "=Score", "gameover", nullptr, 0},
    {"DailyBonusScreen", "=Share", "gameover", "frame", 0},
    {"DailyBonusScreen", "=Collect", "gameover", "frame", 0},
    {"DailyBonusScreen", "=shareText", "gameover", nullptr, 0},
    {"DailyBonusScreen", "=BuyNow", "button", "frame", 0},
    {"DailyBonusScreen", "", "check", "frame", 0},
    {"CrossPromoScreen", "left", "button", "frame", 0},
    {"CrossPromoScreen", "right", "button", "frame", 0},
    {"CrossPromoScreen", "Board", "cp", "frame", 0},
    {"CrossPromoScreen", "icon", "cp", "animation", -1},
    // Tournaments, jackpots and the rewards club.
    {"TournamentLeaderBoard", "Avatar", "rect", "frame", 0},
    {"TournamentLeaderBoard", "Rank", "rect", nullptr, 0},
    {"TournamentLeaderBoard", "Win", "rect", nullptr, 0},
    {"TournamentLeaderBoard", "Name", "rect", nullptr, 0},
    {"TournamentLeaderBoard", "CoinAmount", "rect", "frame", 0},
    {"TournamentLeaderBoard", "ClockAnim", "rect", "animation", -1},
    {"TournamentLeaderBoard", "Avatar", "user", "frame", 0},
    {"TournamentLeaderBoard", "OverLay", "user", "animation", 2},
    {"TournamentLeaderBoard", "OverLay", "user1", "animation", 2},
    {"TournamentLeaderBoard", "OverLay", "user2", "animation", 2},
    {"TournamentLeaderBoard", "", "bg", "frame", 0},
    {"TournamentLeaderBoard", "", "black", nullptr, 0},
    {"TournamentLeaderBoard", "", "btn", "frame", 0},
    {"TournamentLeaderBoard", "Time", "text", nullptr, 0},
    {"TournamentLeaderBoard", "CoinAmountLabel", "text", nullptr, 0},
    {"TournamentLeaderBoard", "Remaining", "text", nullptr, 0},
    {"TournamentLeaderBoard", "TargetRank", "text", nullptr, 0},
    {"TournamentLeaderBoard", "WinnerBox", "winner", "animation", 3},
    {"TournamentLeaderBoard", "WinnerBox", "winner1", "animation", 3},
    {"TournamentLeaderBoard", "WinnerBox", "winner2", "animation", 3},
    {"TournamentLeaderBoard", "PrizeAmount", "winner", nullptr, 0},
    {"TournamentLeaderBoard", "Timer", "wintext", nullptr, 0},
    {"TournamentLeaderBoard", "Winners", "wintext", nullptr, 0},
    {"TournamentLeaderBoard", "NextRoundIn", "wintext", nullptr, 0},
    {"TournamentLeaderBoard", "", "loader", "animation", -1},
    {"TournamentLeaderBoard", "", "loadtext", nullptr, 0},
    {"TournamentWinPopUp", "", "rect", nullptr, 0},
    {"TournamentWinPopUp", "", "button", "frame", 0},
    {"ProgressiveJackpot", "", "bg", "frame", 0},
    {"ProgressiveJackpot", "", "mask", "frame", 0},
    {"ProgressiveJackpot", "", "obj", "frame", 0},
    {"ProgressiveJackpot", "", "rect", nullptr, 0},
    {"ProgressiveJackpot", "", "btn", "animation", -2},
    {"ProgressiveJackpot", "", "tier", "animation", -1},
    {"JackpotMiniGame", "", "bg", "frame", 0},
    {"JackpotMiniGame", "MatchBlock", "obj", "animation", 3},
    {"JackpotMiniGame", "", "mult", "frame", 0},
    {"JackpotInfoPopUp", "", "button", "frame", 0},
    {"JackpotInfoPopUp", "", "rect", nullptr, 0},
    {"JackpotWinPopUp", "", "button", "frame", 0},
    {"JackpotWinPopUp", "", "share", "frame", 0},
    {"JackpotWinPopUp", "", "bg", "frame", 0},
    {"JackpotWinPopUp", "", "rect", nullptr, 0},
    {"JackpotWinPopUp", "", "text", "frame", 0},
    {"JackpotWinPopUp", "", "btn", "frame", 0},
    {"JackpotWinPopUp", "", "ok", "frame", 0},
    {"JackpotWinPopUp", "", "oops", "frame", 0},
    {"JackpotWinnerScreen", "", "jackpot", "frame", 0},
    {"KRCBasePopUp", "Pointer", "baseprogress", nullptr, 0},
    {"KRCBasePopUp", "BronzePointer", "baseprogress", "frame", 0},
    {"KRCBasePopUp", "SilverPointer", "baseprogress", "frame", 0},
    {"KRCBasePopUp", "GoldPointer", "baseprogress", "frame", 0},
    {"KRCBasePopUp", "PlatinumPointer", "baseprogress", "frame", 0},
    {"KRCBasePopUp", "KestranePointer", "baseprogress", "frame", 0},
    {"KRCBasePopUp", "Bronze_Bar", "baseprogress", "frame", 0},
    {"KRCBasePopUp", "Silver_Bar", "baseprogress", "frame", 0},
    {"KRCBasePopUp", "Gold_Bar", "baseprogress", "frame", 0},
    {"KRCBasePopUp", "Platinum_Bar", "baseprogress", "frame", 0},
    {"KRCBasePopUp", "Kestrane_Bar", "baseprogress", "frame", 0},
    {"KRCBasePopUp", "CloseButton", "button", "frame", 0},
    {"KRCBasePopUp", "Countinue", "button", "frame", 0},
    {"KRCBasePopUp", "=Logo", "common", "frame", 0},
    {"KRCStatus", "KestraneBenefit", "button", "animation", 6},
    {"KRCStatus", "KestraneStatus", "button", "animation", 6},
    {"KRCStatus", "EarnPoints", "button", "animation", 6},
    {"KRCStatus", "Buy", "button", "frame", 0},
    {"KRCStatus", "KestraneBenefitText", "text", "frame", 0},
    {"KRCStatus", "KestraneStatusText", "text", "frame", 0},
    {"KRCStatus", "EarnPointsText", "text", "frame", 0},
    {"KRCStatus", "Title1", "rect", nullptr, 0},
    {"KRCStatus", "Title2", "rect", nullptr, 0},
    {"KRCStatus", "Title3", "rect", nullptr, 0},
    {"KRCStatus", "tab1_Bar", "common", nullptr, 0},
    {"KRCStatus", "tab2_Bar", "common", "frame", 0},
    {"KRCStatus", "tab3_", "common", "frame", 0},
    {"KRCStatus", "purchaseBonus", "rect", nullptr, 0},
    {"KRCStatus", "krcPointsBonus", "rect", nullptr, 0},
    {"KRCStatus", "levelUpBonus", "rect", nullptr, 0},
    {"KRCStatus", "conciergePlayerService", "rect", nullptr, 0},
    {"KRCStatus", "exclusiveDeals", "rect", nullptr, 0},
    {"KRCStatus", "specialGameplay", "rect", nullptr, 0},
    {"KRCWelcome", "", "baseprogress", "frame", 0},
    {"KRCTierUp", "Title1", "rect", nullptr, 0},
    {"KRCTierUp", "Title2", "rect", nullptr, 0},
    {"KRCTierUp", "=Card", "bo", "animation", 5},
    {"KRCTierUp", "Silver", "lock", "frame", 0},
    {"KRCTierUp", "Gold", "lock", "frame", 0},
    {"KRCTierUp", "Platinum", "lock", "frame", 0},
    {"KRCTierUp", "Kestrane", "lock", "frame", 0},
    {"KRCFBReminder", "CloseButton", "button", "frame", 0},
    {"KRCFBReminder", "Connect", "button", "frame", 0},
    // Social popups.
    {"InviteFriendsPopUp", "CloseButton", "button", "frame", 0},
    {"InviteFriendsPopUp", "SendButton", "button", "frame", 0},
    {"InviteFriendsPopUp", "SelectAll", "button", "frame", 0},
    {"InviteFriendsPopUp", "=NonPlayerCheckBox", "nonPlayer", nullptr, 0},
    {"InviteFriendsPopUp", "=NonPlayerCheckMark", "nonPlayer", nullptr, 0},
    {"InviteFriendsPopUp", "=NonPlayerDeleteMark", "nonPlayer", nullptr, 0},
    {"InviteFriendsPopUp", "=NonPlayerName", "nonPlayer", nullptr, 0},
    {"InviteFriendsPopUp", "=selectedFriendPos", "selectedFriend", nullptr, 0},
    {"InviteFriendsPopUp", "=selectedFriendName", "selectedFriend", nullptr, 0},
    {"InviteFriendsPopUp", "TextBox", "Text", nullptr, 0},
    {"InviteFriendsPopUp", "selectAllText", "Text", nullptr, 0},
    {"InviteFriendsPopUp", "=SelectAllCheckMark", "custom", "frame", 0},
    {"InviteFriendsPopUp", "=clipRectNonPlaying", "custom", "frame", 0},
    {"InviteFriendsPopUp", "=clipRectSelected", "custom", "frame", 0},
    {"GiftInboxScreen", "Title1", "rect", nullptr, 0},
    {"GiftInboxScreen", "Title2", "rect", nullptr, 0},
    {"GiftInboxScreen", "Coins", "gift", "frame", 0},
    {"GiftInboxScreen", "Collect", "gift", "frame", 0},
    {"GiftInboxScreen", "Frame", "gift", "frame", 0},
    {"GiftInboxScreen", "Title3", "gift", nullptr, 0},
    {"GiftInboxScreen", "=Pip", "bo", "frame", 0},
    {"GiftInboxScreen", "=Bar", "bo", "frame", 0},
    {"GiftingScreen", "Request", "button", "frame", 0},
    {"GiftingScreen", "Send", "button", "frame", 0},
    {"GiftingScreen", "Title1", "rect", nullptr, 0},
    {"GiftingScreen", "Title2", "rect", nullptr, 0},
    {"GiftingScreen", "Title3", "rect", nullptr, 0},
    // The HUD's form: entries by exact name, pictures "HUD/" + name.
    {"HUD", "BG", nullptr, "frame", 0},
    {"HUD", "LevelMeterFire", nullptr, "frame", 0},
    {"HUD", "LevelMeterIce", nullptr, "frame", 0},
    {"HUD", "LevelMeterFill", nullptr, "animation", 2},
    {"HUD", "Home", nullptr, "animation", 3},
    {"HUD", "KRC", nullptr, "animation", 3},
    {"HUD", "BuyCoin", nullptr, "animation", 3},
    {"HUD", "AmountLabel", nullptr, "none", 0},
    {"HUD", "AmountHolder", nullptr, "animation", 3},
    {"HUD", "Logo", nullptr, "animation", 8},
    {"HUD", "BuyToken", nullptr, "animation", 3},
    {"HUD", "TokenLabel", nullptr, "none", 0},
    {"HUD", "TokenHolder", nullptr, "animation", 3},
    {"HUD", "Stats", nullptr, "animation", 3},
    {"HUD", "LevelLabel", nullptr, "none", 0},
    {"HUD", "LevelText", nullptr, "frame", 0},
    {"HUD", "Gift", nullptr, "animation", 3},
    {"HUD", "Settings", nullptr, "animation", 3},
    {"HUD", "TokenLabel2", nullptr, "none", 0},
    {"HUD", "LevelLabel2", nullptr, "none", 0},
    {"HUD", "FireBall", nullptr, "animation", -1},
    {"HUD", "CoinAnim", nullptr, "animation", -1},
    {"HUD", "LevelMeterAnim", nullptr, "animation", -1},
};

// Frames and animations the code names itself: full names, with the frame count of an animation.
struct Named {
    // Borrowed, not owned: it points at a literal or into the static vector inside namedFrames, so
    // it is good until namedFrames runs again.
    const char* name;
    // Above zero the animation must have exactly this many frames; below zero it must have at
    // least the negated number. Unlike in Need, zero is a check of its own: the name must be a
    // still of a sheet.
    int frames;  // 0: a still
};

// Joins a fixed list with names put together from numbers, machines and elements. A second call
// clears the strings the first result points to, so use up one result before asking for another.
std::vector<Named> namedFrames() {
    // An animation's single frames can be listed as stills by their numbered names, as with
    // "Congratulations_00" and "Congratulations_01", while an entry such as "HUD/Numbers" names
    // the animation's folder and gives a count.
    std::vector<Named> names = {
        {"BG/BG", 0},
        {"BG/BottomBG", 0},
        {"HUD/Numbers", 10},
        {"HUD/ParticleFire", 0},
        {"HUD/ParticleIce", 0},
        {"Achievements/Shade", 0},
        {"Achievements/Banner", 0},
        {"Border/BorderShadow", 0},
        {"PopUp_00/solid1", 0},
        {"PopUp_00/solid2", 0},
        {"PopUp_00/solid3", 0},
        {"PopUp_00/solid7", 0},
        {"PopUp_00/solid8", 0},
        {"PopUp_00/solid9", 0},
        {"MachineSelectionScreen_00/machineGlow", 0},
        {"MachineSelectionScreen_00/slotMachineIcon", 0},
        {"MachineSelectionScreen_00/machineScreen", 0},
        {"MachineSelectionScreen_00/battleDescription", 0},
        {"MachineSelectionScreen_00/battleTag", 0},
        {"LevelUpScreen_00/GoldCoin", -1},
        {"BigWinPopUp_00/coinSpin", -1},
        {"YouWonPopUp_00/coinSpin", -1},
        {"YouWonPopUp_00/BonusWin/Congratulations_00", 0},
        {"YouWonPopUp_00/BonusWin/Congratulations_01", 0},
        {"YouWonPopUp_00/TransformationBonus", 0},
        {"YouWonPopUp_00/InstantBonus", 0},
        {"InstantMoneyScreen_00/shade", 0},
        {"InstantMoneyScreen_00/CheckedBox", 0},
        {"FreeCoinsScreen_00/coin", -1},
        {"DailyBonusScreen_00/shade", 0},
        {"DailyBonusScreen_00/coin", -1},
        {"DailyBonusScreen_00/EmeraldBlast", -1},
        {"TournamentWinPopUp_00/CoinAnimation", -1},
        {"TournamentWinPopUp_00/GoldCoin", -1},
        {"JackpotWinnerScreen_00/CoinAnimation", -1},
        {"JackpotMiniGame_00/MatchBlock", 3},
        {"ProgressiveJackpot_00/AnnounceBg", 0},
        {"InviteFriendsPopUp_00/NonPlayerCheckBox", 0},
        {"InviteFriendsPopUp_00/NonPlayerCheckMark", 0},
        {"InviteFriendsPopUp_00/NonPlayerDeleteMark", 0},
        {"InviteFriendsPopUp_00/selectedFriendPos", 0},
    };
    // The table holds bare pointers, so a local vector would leave them dangling once the function
    // returns. Being static, the strings outlast the call, and the clear below keeps a repeated
    // call from adding them twice.
    static std::vector<std::string> built;  // keeps the built names alive for the table
    built.clear();
    built.reserve(64);
    // Both ends are included, which makes 29 names from "Achievements/ach_000" to
    // "Achievements/ach_028". The longest takes 20 characters and the terminator, so the buffer of
    // 32 has room.
    for (int i = 0; i <= 28; ++i) {
        char id[32];
        std::snprintf(id, sizeof id, "Achievements/ach_%03d", i);
        built.push_back(id);
    }
    // Two stills for each of the seven machines, 14 in all: for ICEAGE,
    // "MachineSelectionScreen_00/Title/ICEAGE" and
    // "MachineSelectionScreen_00/machineReelSet/ICEAGE_machineReel". A machine added to
    // GamePack::kMachineNames is asked for here without further change.
    for (const char* machine : GamePack::kMachineNames) {
        built.push_back(std::string("MachineSelectionScreen_00/Title/") + machine);
        built.push_back(std::string("MachineSelectionScreen_00/machineReelSet/") + machine + "_machineReel");
    }
    // Two elements with ten parts each give 20 names, such as "MultiplierBar/Fire/1x". With the 29
    // achievements and the 14 machine names that makes 63 built names.
    for (const char* element : {"Fire", "Ice"}) {
        for (const char* part : {"fill", "frame", "1x", "2x", "3x", "4x", "5x", "6x", "7x", "8x"}) {
            built.push_back(std::string("MultiplierBar/") + element + "/" + part);
        }
    }
    // The pointers are taken after the last push_back, so growth of the vector cannot invalidate
    // them, even past the 64 reserved. The loop variable must stay a reference: c_str() of a copy
    // would dangle after each turn.
    for (const std::string& name : built) {
        names.push_back({name.c_str(), 0});
    }
    // The result owns the table but not the characters of the built names, which stay in the
    // static vector.
    return names;
}

// An empty word is found at position 0 of any text, which is what lets "" mean any name in both
// tables. The search is case-sensitive, so "text1" and "Text1" are different words.
bool holds(const std::string& text, const std::string& word) {
    return text.find(word) != std::string::npos;
}

// Used for both tables: a Need's type and an Order's type follow the same rules, with null
// accepting every type.
bool typeMatches(const char* wanted, const std::string& type) {
    if (wanted == nullptr) {
        return true;
    }
    // The value is turned into a string because comparing two char pointers would compare
    // addresses. "hook" lets "rect" and "button" through, which "custom" below refuses.
    if (std::string(wanted) == "hook") {
        return type != "bo";
    }
    // For example the tutorial's "frame1" row rejects a "button" that happens to hold the word,
    // while any type named after the screen's own use is accepted.
    if (std::string(wanted) == "custom") {
        return type != "bo" && type != "rect" && type != "button";
    }
    // One side is a std::string, so this compares the characters and not the pointers.
    return type == wanted;
}

// The word of the hook's order that an object's full name passes first, or the object's own word
// when no order covers it.
const std::string* firstWord(const Need& need, const std::string& type, const std::string& fullName) {
    // The result points into kOrders, which lives as long as the program, so the caller may keep
    // it. Orders are tried in table order, and the first one that fits and has a word in the name
    // decides.
    for (const Order& order : kOrders) {
        // The screen's name is taken from the need, not from the layout under test. That is why
        // the strike-out cart is judged by the order of "PurchaseScreen", although its own layout
        // has another name.
        if (std::string(order.screen) != need.screen || !typeMatches(order.type, type)) {
            continue;
        }
        // An order counts only for needs whose word it lists. The "shareText" row of YouWonPopUp
        // depends on this: its order is "Score" and then "", so without the skip the object would
        // be credited to "" and the row would find nothing. It also separates the tutorial's three
        // orders, which share a null type.
        if (std::find(order.words.begin(), order.words.end(), need.word) == order.words.end()) {
            continue;
        }
        // Walks the words as the hook does and stops at the first hit. For a LevelUpScreen "rect"
        // the word "Coins" comes before "Bonus", so a name holding both belongs to "Coins".
        for (const std::string& word : order.words) {
            if (holds(fullName, word)) {
                return &word;
            }
        }
    }
    // expectNeed asks only about names that already hold the need's word, and an order that lists
    // the word would have hit at that word or earlier. Null therefore means there that no order
    // covers the need, and the plain match stands.
    return nullptr;
}

// GoogleTest builds a new fixture for every test, so each one starts with its own copy of the
// parsed pack and no state passes between tests.
class PackContents : public testing::Test {
protected:
    // Made with the default constructor, which reads the folder of the game's own pack and fills
    // the look-ups of stills and animations before the test body runs. The constructor reports no
    // outcome, so a test asks manifest().ok() when it needs one.
    GamePack pack;
};

// The object a screen's code needs, in a layout of `pack` (the screen's own, or one that stands in
// for it).
void expectNeed(const GamePack& pack, const Json::Value& layout, const Need& need) {
    // The HUD's form takes a simpler path through this function: its objects go by their bare
    // names, must match exactly, and have neither type nor test order considered.
    const bool hud = layout["form"].asString() == "hud";
    // Prefixed to an object's name to form its full name, which is the key for the frame counts of
    // HUD pictures too.
    const std::string sheet = layout["sheet"].asString();
    // Points into the caller's layout, so it stays valid for the rest of the function; null after
    // the loop means that nothing fitted.
    const Json::Value* found = nullptr;
    // Goes through the objects in the layout's order and keeps the first that passes every test. A
    // missing "objects" member reads as null and gives no turns, so the need is then reported as
    // not found.
    for (const Json::Value& object : layout["objects"]) {
        const std::string name = object["name"].asString();
        const std::string type = object["type"].asString();
        const std::string fullName = hud ? name : sheet + "/" + name;
        // For the empty word this reads the terminator, so "" is not taken for an exact name.
        const bool exact = need.word[0] == '=';
        // Three ways to match: the whole name for the HUD, the bare name after the "=" for an
        // exact look-up, and otherwise a word anywhere in the full name. The "=Card" row accepts
        // "Card" but not "BigCard", while a plain "Card" would accept both.
        const bool named = hud     ? name == need.word
                           : exact ? name == need.word + 1
                                   : holds(fullName, need.word);
        // The name alone is not enough: "Avatar" on the leader board is asked for once as a "rect"
        // and once as a "user", and the type keeps the two apart.
        if (!named || (!hud && !typeMatches(need.type, type))) {
            continue;
        }
        // Uses the object's actual type, so an order written for "button" is not applied to a
        // "rect" that holds the same word.
        const std::string* first = hud ? nullptr : firstWord(need, type, fullName);
        // Compares the text of the two words, not their addresses. Take the "Text" row of
        // OutOfCoinsScreen and a "rect" named "OfferText": it holds "Text", but "Offer" is tested
        // first, so the object is passed over and the search goes on.
        if (first != nullptr && *first != need.word) {
            continue;  // another row's object: it passes an earlier test of the hook
        }
        // The search ends here, and art and frame count are then judged on this object alone. A
        // later object with the right art does not make up for a first match with the wrong one.
        found = &object;
        break;
    }
    // The failure does not stop the test, so the caller goes on to its next row, but the function
    // has to leave because the checks below read through the pointer.
    if (found == nullptr) {
        // The type is added only when the row has one, since a null char pointer cannot be
        // appended to a string.
        ADD_FAILURE() << need.screen << " has no object \"" << need.word << "\""
                      << (need.type ? std::string(" of type ") + need.type : std::string());
        return;
    }
    const std::string art = (*found)["art"].asString();
    // An object with the art "button" has its pictures looked up as an animation, so it is held to
    // a frame count in the same way.
    const std::string kind = art == "button" ? "animation" : art;
    // A row with null art accepts whatever the object has. The comparison is by characters, as one
    // side is a std::string.
    if (need.art != nullptr) {
        EXPECT_EQ(kind, need.art) << need.screen << " object " << (*found)["name"].asString();
    }
    // An object of the wrong art has already been reported above, so its frame count is not looked
    // up and does not add a second failure.
    if (kind == "animation" && need.frames != 0) {
        // A name without an animation gives 0, so a layout that claims an animation the sheets
        // lack fails both kinds of count, even the mildest one: -1 asks for at least 1.
        const int frames = pack.animationFrames(sheet + "/" + (*found)["name"].asString());
        if (need.frames > 0) {
            EXPECT_EQ(frames, need.frames) << need.screen << " object " << (*found)["name"].asString();
        } else {
            // Negating the count turns it into the minimum: the lobby's "Header" row has -2, so 2
            // or more frames pass and 1 fails.
            EXPECT_GE(frames, -need.frames) << need.screen << " object " << (*found)["name"].asString();
        }
    }
}

// Looks up each row's layout in the manifest and hands both to expectNeed, so one run lists every
// object that is missing or of the wrong art.
TEST_F(PackContents, EveryScreenHoldsTheObjectsItsCodeReads) {
    // Ends the test at once, with the folder in the message; otherwise every row would fail for
    // the same cause.
    ASSERT_TRUE(pack.manifest().ok()) << GamePack::folder();
    const Json::Value& layouts = pack.manifest().root()["layouts"];
    for (const Need& need : kNeeds) {
        // Puts the row into the message of any failure raised inside expectNeed, where all rows
        // would otherwise report the same place in the source.
        SCOPED_TRACE(std::string(need.screen) + ": object \"" + need.word + "\"");
        // Access through a const value adds nothing to the manifest: an unknown screen gives a
        // null value, which the next check catches.
        const Json::Value& layout = layouts[need.screen];
        // This one is fatal, unlike a missing object: the rows after it are not checked until the
        // layout exists.
        ASSERT_TRUE(layout.isObject()) << "no layout " << need.screen;
        expectNeed(pack, layout, need);
    }
}

// A strike-out sale's store cart comes with its event and the store lays it out in place of its
// own: it needs every object of the store's layout.
TEST_F(PackContents, TheStrikeOutCartHoldsEveryObjectOfTheStore) {
    // A pack of its own, with its own stills and animations, read from the event's folder among
    // the served packs. The fixture's pack plays no part in this test.
    const GamePack cart(std::string(GLH_SERVED_PACK_DIR) + "/events/strikeout_cart");
    ASSERT_TRUE(cart.manifest().ok());
    // Both the layout and the folder are called "strikeout_cart", while the rows used below are
    // those of "PurchaseScreen".
    const Json::Value& layout = cart.manifest().root()["layouts"]["strikeout_cart"];
    ASSERT_TRUE(layout.isObject());
    int needs = 0;
    // Reuses the store's rows, so an object added to the store's needs is demanded of the cart as
    // well.
    for (const Need& need : kNeeds) {
        if (std::string(need.screen) == "PurchaseScreen") {
            // expectNeed names the row's screen, "PurchaseScreen", in its messages; the trace
            // tells that the cart is the layout at fault.
            SCOPED_TRACE(std::string("strikeout_cart: object \"") + need.word + "\"");
            // Passing the cart rather than the fixture's pack makes the frame counts come from the
            // cart's own sheets. With the game's pack, pictures missing from the event would go
            // unnoticed or be counted elsewhere.
            expectNeed(cart, layout, need);
            ++needs;
        }
    }
    // Guards against a loop that matches nothing, say after the screen is renamed in the table.
    // The table has 31 rows for the store, so some can go without touching this limit.
    EXPECT_GT(needs, 20);
    const std::string sheet = layout["sheet"].asString();
    // The other direction: the rows above ask whether the needed objects are there, and this asks
    // whether every object with art has its picture in the cart's sheets, including objects that
    // no row mentions.
    for (const Json::Value& object : layout["objects"]) {
        const std::string name = sheet + "/" + object["name"].asString();
        if (object["art"].asString() != "none") {
            EXPECT_TRUE(cart.hasStill(name) || cart.animationFrames(name) > 0) << name;
        }
    }
}

// Starts from the layouts and not from kNeeds, so it covers plain objects that no row asks for.
// After them come the names that the code builds or spells out without any layout.
TEST_F(PackContents, EveryPlainObjectAndEveryFrameTheCodeNamesIsInItsSheet) {
    ASSERT_TRUE(pack.manifest().ok());
    const Json::Value& layouts = pack.manifest().root()["layouts"];
    for (const std::string& screen : layouts.getMemberNames()) {
        const Json::Value& layout = layouts[screen];
        const std::string sheet = layout["sheet"].asString();
        for (const Json::Value& object : layout["objects"]) {
            // Other types may be drawn by other names or have no picture at all, so the rule that
            // an object's name is also its frame's name is applied to "bo" alone. HUD objects are
            // checked through their rows in kNeeds.
            if (object["type"].asString() != "bo" || layout["form"].asString() == "hud") {
                continue;
            }
            const std::string name = sheet + "/" + object["name"].asString();
            // Either form will do, since the layout's type does not say whether the object is a
            // single frame or an animation.
            EXPECT_TRUE(pack.hasStill(name) || pack.animationFrames(name) > 0) << screen << ": " << name;
        }
    }
    // The status popup's status tab: "KRCStatus_00/tab1..." is drawn as "KRCBasePopUp_00/tab1...".
    int statusTab = 0;
    // The "tab1_Bar" row in kNeeds leaves the art open; the frame itself is looked for here, under
    // the sheet it is drawn from.
    for (const Json::Value& object : layouts["KRCStatus"]["objects"]) {
        const std::string name = object["name"].asString();
        // rfind with start position 0 can match only at the beginning, so this is a test for the
        // prefix: "tab1_Bar" passes and "xtab1" does not.
        if (object["type"].asString() == "common" && name.rfind("tab1", 0) == 0) {
            ++statusTab;
            EXPECT_TRUE(pack.hasStill("KRCBasePopUp_00/" + name)) << "KRCStatus: " << name;
        }
    }
    // Without this, renaming the tab's objects would leave the loop above with nothing to check
    // and the test would still pass.
    EXPECT_GT(statusTab, 0);
    // The list is made once, for this loop; its pointers stay good because nothing in the body
    // calls namedFrames again.
    for (const Named& named : namedFrames()) {
        // A still is looked up among the frames, so an animation's folder does not pass here,
        // while one of its numbered frames does.
        if (named.frames == 0) {
            EXPECT_TRUE(pack.hasStill(named.name)) << named.name;
        } else if (named.frames > 0) {
            EXPECT_EQ(pack.animationFrames(named.name), named.frames) << named.name;
        } else {
            // An unknown animation has 0 frames, so an entry of -1 fails for it, as 0 is not at
            // least 1.
            EXPECT_GE(pack.animationFrames(named.name), -named.frames) << named.name;
        }
    }
}

// The pay tables page by the pay table's own rules: a machine makes the objects that lie on its
// first pages (RUVIROZUV one page further right, with its jackpot objects in front), a Next button
// shows 568 left of its place and a Transformation Back button 10 right of it. Every page shows
// something besides its buttons, every page but the last a Next and every page but the first a
// Back, and nothing lies beyond the last page.
TEST_F(PackContents, ThePayTablesGiveEveryMachineItsPagesWithTheirButtons) {
    // The width of a page in layout units; an object's page is its x divided by this, so page 0
    // runs from 0 to 567 and page 1 from 568 to 1135.
    constexpr int kPage = 568;
    struct Machine {
        // The key of the layout to read. Six machines share "Paytable" and differ in how much of
        // it they show.
        const char* layout;
        // Used in the failure trace only; what sets a machine apart in the checks is in the fields
        // after it.
        const char* machine;
        // Pages are counted from 0, so the last one is this number less one.
        int pages;
        // Added to the x of every object that is not a jackpot one. A value other than zero also
        // switches the jackpot objects on.
        int shift;
        bool nextMoved;  // a Next button shows one page left of its layout place
        // Added to a Back button's x before its page is worked out, so the check sees the place
        // where the button shows.
        int backOffset;
    };
    // RUVIROZUV is the one row with a shift, which leaves its page 0 to the jackpot objects.
    // Changing a machine's page count means changing its number here, since the checks for the
    // first and last page derive from it.
    const Machine machines[] = {
        {"Paytable", "CREATION", 3, 0, true, 0},
        {"Paytable", "COOLDOWN", 4, 0, true, 0},
        {"Paytable", "THEBATTLE", 5, 0, true, 0},
        {"Paytable", "RUVIROZUV", 8, kPage, true, 0},
        {"Paytable", "ICEAGE", 8, 0, true, 0},
        {"Paytable", "HARMONY", 9, 0, true, 0},
        {"TransformationPaytable", "TRANSFORMATION", 6, 0, false, 10},
    };
    for (const Machine& machine : machines) {
        SCOPED_TRACE(std::string(machine.layout) + " on " + machine.machine);
        // The Transformation layout belongs to one machine and is not cut at a page count, so an
        // object past its last page is counted as an error instead of being skipped.
        const bool paged = std::string(machine.layout) == "Paytable";
        // One zeroed counter per page for each kind. They are filled in the loop over the objects
        // and compared once it is done.
        std::vector<int> next(machine.pages), back(machine.pages), content(machine.pages);
        int beyond = 0;
        for (const Json::Value& object : pack.manifest().root()["layouts"][machine.layout]["objects"]) {
            const std::string type = object["type"].asString();
            const std::string name = object["name"].asString();
            int x = object["x"].asInt();
            // Both types are placed for the front page already, so they are exempt from the shift
            // and from the cut that follows.
            const bool jackpot = type == "jackpot" || type == "jbutton";
            if (jackpot && machine.shift == 0) {
                continue;  // only the shifted machine makes them
            }
            if (!jackpot) {
                x += machine.shift;
                // The cut uses the place in the layout, before a Next button is moved. With 3
                // pages the limit is 1704: a Next at 1800 is dropped, although it would show at
                // 1232, on page 2. This is how the last page comes to have no Next, so the cut has
                // to stay ahead of the move below.
                if (paged && x > kPage * machine.pages) {
                    continue;  // beyond this machine's pages: not made
                }
            }
            const bool button = type == "button" || type == "jbutton";
            // The word counts only on a button, so a text or picture with "Next" in its name is
            // still content.
            const bool isNext = button && holds(name, "Next");
            // A name with both words is taken for a Next, which keeps a button from being counted
            // twice.
            const bool isBack = button && !isNext && holds(name, "Back");
            // A Next laid out at 1100 shows at 532, so it counts for page 0 and not for page 1.
            // The jackpot page's own "jbutton" is moved in the same way.
            if (isNext && machine.nextMoved) {
                x -= kPage;
            }
            if (isBack) {
                x += machine.backOffset;
            }
            // Integer division rounds towards zero, so an x of -100 would also give page 0. The
            // sign is therefore tested separately in the next condition.
            const int page = x / kPage;
            if (x < 0 || page >= machine.pages) {
                // Counted and skipped, because a page outside the range would index past the ends
                // of the counters.
                ++beyond;
                continue;
            }
            (isNext ? next : isBack ? back : content)[page] += 1;
        }
        EXPECT_EQ(beyond, 0);
        for (int page = 0; page < machine.pages; ++page) {
            // Content is everything that is not a Next or a Back, so a button with another name
            // counts as content too.
            EXPECT_GT(content[page], 0) << "page " << page << " shows nothing";
            // The count must be exact, so two Next buttons on one page fail just as none does. For
            // 3 pages the expected row is 1, 1, 0.
            EXPECT_EQ(next[page], page + 1 < machine.pages ? 1 : 0) << "Next buttons on page " << page;
            // The mirror image of the Next rule: for 3 pages the expected row is 0, 1, 1.
            EXPECT_EQ(back[page], page > 0 ? 1 : 0) << "Back buttons on page " << page;
        }
    }
}

// The unlock popup shows a served lobby icon at half its pixel size, centred on the layout's world
// point, and paints only its button again above it: the icon must leave the texts, the token
// balance and the button clear. Left-aligned labels start a quarter of their rect's width left of
// its centre and run half its width; the rest take their rect.
TEST_F(PackContents, TheUnlockPopupsIconLeavesItsTextsClear) {
    // A rectangle given by its edges, in the layout's units, with bottom below top in value.
    struct Box {
        float left, bottom, right, top;
        // Symmetric, so it does not matter which of the two boxes asks.
        bool meets(const Box& other) const {
            // The comparisons are strict, so boxes that only touch do not meet: one ending at 100
            // and one starting at 100 are clear of each other. Both directions have to overlap for
            // a hit.
            return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
        }
    };
    int icons = 0;
    // The largest width or height among all the icons, in pixels. Testing one square of this size
    // covers every icon, as each fits inside it.
    int side = 0;
    const std::string folder = std::string(GLH_SERVER_DATA_DIR) + "/files/icons";
    // A folder that does not exist makes the iterator throw, which GoogleTest reports as a failure
    // of this test.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator are needed: without them the statement
        // would declare a function instead of a string.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        engine::Image image;
        // Every entry of the folder has to decode, so any other kind of file placed there fails
        // the test and not merely its own check.
        ASSERT_TRUE(image.decodePng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
            << entry.path();
        side = std::max({side, image.width(), image.height()});
        ++icons;
    }
    // As many as GamePack::kMachineNames has entries. It is fatal because the size measured above
    // means nothing when icons are absent; with none at all it would be 0 and the icon's box would
    // have no area.
    ASSERT_EQ(icons, 7);
    const Json::Value& objects = pack.manifest().root()["layouts"]["MachineUnlockScreen"]["objects"];
    // Stays empty unless the layout has an object of type "world"; if there were several, the last
    // would count.
    std::optional<Box> icon;
    for (const Json::Value& object : objects) {
        if (object["type"].asString() == "world") {
            // Half the pixel size is side / 2, and half of that lies on each side of the centre,
            // hence side / 4. A 256-pixel icon shows 128 wide and reaches 64 each way.
            const float x = object["x"].asFloat(), y = object["y"].asFloat(), half = side / 4.0f;
            icon = Box{x - half, y - half, x + half, y + half};
        }
    }
    // Fatal, since the loop below reads the box without testing it again.
    ASSERT_TRUE(icon.has_value()) << "no icon point";
    int checked = 0;
    for (const Json::Value& object : objects) {
        const std::string name = object["name"].asString();
        const std::string type = object["type"].asString();
        // "ZephToken" is picked by name because the need for it leaves its type open; backdrops
        // and other pictures are left out, as the icon may lie over them.
        if (type != "rect" && type != "button" && type != "icon" && name != "ZephToken") {
            continue;
        }
        const float x = object["x"].asFloat(), y = object["y"].asFloat();
        const float w = object["w"].asFloat(), h = object["h"].asFloat();
        // These two words mark the labels whose text covers half of their rect.
        const bool leftAligned = holds(name, "Text1") || holds(name, "Text2");
        // With x at 200 and a width of 100, a left-aligned label covers 175 to 225, while any
        // other object covers 150 to 250. Heights are taken in full in both cases.
        const Box box = leftAligned ? Box{x - w / 4, y - h / 2, x + w / 4, y + h / 2}
                                    : Box{x - w / 2, y - h / 2, x + w / 2, y + h / 2};
        EXPECT_FALSE(box.meets(*icon)) << name << " lies under the machine's icon";
        ++checked;
    }
    // Keeps the test from passing with nothing compared. The eight are those the table of needs
    // has for this screen: four texts, two buttons, the "icon" object and "ZephToken".
    EXPECT_GE(checked, 8);
}

// The texture cache keys a texture by its last path component, and the frame cache an animation by
// its folder: two sheets of one key, or one folder in two sheets, would show one sheet's frames
// with the other's texture.
TEST_F(PackContents, SheetKeysAndAnimationFoldersAreUniqueAcrossThePack) {
    // Fails early when the manifest has no sheets or too few, as uniqueness among a handful would
    // prove little.
    ASSERT_GT(pack.manifest().root()["sheets"].size(), 10u);
    // The game's pack, and the machine folders and event resources the server hands out, which
    // land in the same caches.
    std::vector<std::string> manifests = {GamePack::folder()};
    // Searches all levels below the served packs, so a new machine folder or event is included as
    // soon as it has a manifest.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GLH_SERVED_PACK_DIR)) {
        if (entry.path().filename() == "pack-manifest.json") {
            // PackManifest is given the folder, not the manifest's own path.
            manifests.push_back(entry.path().parent_path().string());
        }
    }
    // Maps each cache key to the folder and sheet that claimed it first, so that a clash can name
    // both sides. It is filled across all manifests, because a clash inside one pack is not the
    // only kind.
    std::map<std::string, std::string> keys;
    // The same for animation folders, under their full names as the manifest has them.
    std::map<std::string, std::string> folders;
    // Counts the sheets that come from served folders, for the check at the end.
    int machineSheets = 0;
    for (const std::string& folder : manifests) {
        const testing_support::PackManifest manifest(folder);
        ASSERT_TRUE(manifest.ok()) << folder;
        const Json::Value& sheets = manifest.root()["sheets"];
        for (const std::string& sheet : sheets.getMemberNames()) {
            // For "A/B/C" the key is "C". A name without a slash gives npos, and npos + 1 wraps
            // round to 0, so the whole name is the key.
            const std::string key = sheet.substr(sheet.find_last_of('/') + 1);
            machineSheets += folder == GamePack::folder() ? 0 : 1;
            // emplace leaves an existing entry as it is and returns it, so on a clash the entry
            // still names the first owner, which the message then shows.
            const auto [known, added] = keys.emplace(key, folder + ": " + sheet);
            EXPECT_TRUE(added) << folder << ": " << sheet << " and " << known->second
                               << " share the cache key " << key;
            for (const std::string& animation : sheets[sheet]["animations"].getMemberNames()) {
                // An animation name can repeat between two sheets of one pack or between packs;
                // both end up here, since the map outlives the loops.
                const auto [other, fresh] = folders.emplace(animation, folder + ": " + sheet);
                EXPECT_TRUE(fresh) << "the animation folder " << animation << " lies in " << folder << ": "
                                   << sheet << " and " << other->second;
            }
        }
    }
    // If the served folder held no manifests, the loops above would compare the game's pack with
    // itself alone; this makes sure that served sheets took part.
    EXPECT_GT(machineSheets, 7);
}

// Words on the art are for the player: never a frame's own name, a state word or a frame number;
// and every frame of some size is drawn with shading, not one flat fill.
TEST_F(PackContents, PaintedWordsAreForThePlayerAndFramesAreShaded) {
    // Gathers the game's folder and every served one in the same way as the test before, so art
    // that arrives by download is held to the same rules.
    std::vector<std::string> manifests = {GamePack::folder()};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GLH_SERVED_PACK_DIR)) {
        if (entry.path().filename() == "pack-manifest.json") {
            manifests.push_back(entry.path().parent_path().string());
        }
    }
    for (const std::string& folder : manifests) {
        const testing_support::PackManifest manifest(folder);
        ASSERT_TRUE(manifest.ok()) << folder;
        // The rules themselves are in PackManifest; each fault it returns becomes a failure of its
        // own, so one run lists them all.
        for (const std::string& fault : manifest.artFaults()) {
            ADD_FAILURE() << folder << ": " << fault;
        }
    }
}

// Builds the list of entries the package should have from three sources, compares it as a set, and
// then checks the contents of the generated ones by digest.
TEST_F(PackContents, ThePackageHoldsExactlyTheGeneratedFiles) {
    // A set, so that the comparison with the package's names does not depend on the order of
    // either side.
    std::set<std::string> expected;
    for (const std::string& file : pack.manifest().root()["files"].getMemberNames()) {
        // The manifest's names are relative to the generated folder, while the package carries
        // them below "assets/".
        expected.insert("assets/" + file);
    }
    // The TrueType faces are copies of the system's fonts, not generator output.
    for (const char* face : {"AdobeClean-BoldSemiCn.ttf", "BatmanForeverAlternate.ttf", "arial.ttf"}) {
        // Asked before the insert, because a set would swallow the duplicate without a sign and a
        // face listed as generated output would pass unnoticed.
        EXPECT_EQ(expected.count(std::string("assets/") + face), 0u) << face;
        expected.insert(std::string("assets/") + face);
    }
    // The archives of the first machine and the shared folders, made with the server's data, are
    // carried as they are.
    for (const auto& archive : std::filesystem::directory_iterator(GLH_BUNDLED_ARCHIVES_DIR)) {
        // Only the file name is kept, so the archives are expected directly in "assets/", whatever
        // folder they were bundled from.
        expected.insert("assets/" + archive.path().filename().string());
    }
    // Empty when the package cannot be opened, and cut short at an entry that cannot be read; in
    // both cases the missing names make the comparison below fail.
    const std::map<std::string, std::string> entries = GamePack::packageEntries();
    std::set<std::string> names;
    for (const auto& entry : entries) {
        names.insert(entry.first);
    }
    // Equality works both ways: a generated file left out of the package fails, and so does a
    // stray one that nobody listed.
    EXPECT_EQ(names, expected);
    // Byte for byte what the generator wrote.
    for (const std::string& file : pack.manifest().root()["files"].getMemberNames()) {
        const auto entry = entries.find("assets/" + file);
        // A missing entry has been reported by the comparison of names, so it is passed over here
        // and not reported twice.
        if (entry != entries.end()) {
            // Both digests are text, so the manifest has to hold lower-case hex, which is what
            // GamePack::md5 returns. An entry that inflated to fewer bytes than it should differs
            // here. The fonts and the archives are checked by name alone, as the manifest has no
            // digest for them.
            EXPECT_EQ(GamePack::md5(entry->second), pack.manifest().root()["files"][file]["md5"].asString())
                << file;
        }
    }
}

}  // namespace
