/*
 * Turns game events into calls on the studio analytics manager, adding the player's figures as
 * they stand at the call. Callers give the event's own facts, the text getters read the player
 * record, and currentMachineName supplies the machine where an event has none of its own or comes
 * from a bonus game. That name, the visit start, the social app id and the two modes are state
 * shared by the methods. Initialize fills the app id and modes that the set-up steps read, and
 * LogActivityStart must come before LogActivityEnd for the visit length to have a starting point.
 */
#include "game/analytics/AnalyticManager.h"

#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "engine/platform/Clock.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/analytics/KEAnalyticsEvent.h"
#include "studio/services/analytics/KESlotsAnalyticsManager.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/platform/LeanplumAdapter.h"
#include "studio/services/platform/MiscAdapter.h"

namespace oxb {

// Both modes hold 2 until set-up replaces them with the production mode. A client set up earlier
// than that would be handed the 2.
std::int32_t sdkProductionMode = 2;
std::int32_t kontagentMode = 2;

namespace {

constexpr int kAndroid = kestrane::PlatFormAndroid;
constexpr int kTrackerIntervalSeconds = 30;
// Fills the positions an event leaves unused. The manager's calls take long runs of strings by
// position, so a value put one place off still compiles.
const std::string kEmpty;

// Set at the start of Initialize; InitAAM and InitIHA send whatever it holds when they run.
std::string socialAppId;
// The ordinary machine that events are reported under. It is kept after the player leaves, until
// another ordinary machine replaces it.
std::string currentMachineName;
// Clock seconds at the latest LogActivityStart.
std::int64_t visitStart = 0;

kestrane::KESlotsAnalyticsManager* slots() {
    return kestrane::KESlotsAnalyticsManager::GetInstance();
}

// Matches "Bonus" anywhere in the name, with case counting: "GemsBonus" is a bonus machine,
// "Gemsbonus" is not.
bool isBonusMachine(const std::string& machine) {
    return machine.find("Bonus") != std::string::npos;
}

// An ordinary machine becomes the one events are reported under (label empty); a bonus machine
// keeps the current one and is named in the label.
std::string attribute(const std::string& machine) {
    // After "Gems", the name "GemsBonus" comes back as the label and the current machine stays
    // "Gems". A later "Fruits" becomes the current machine and gives an empty label.
    if (isBonusMachine(machine)) {
        return machine;
    }
    currentMachineName = machine;
    return std::string();
}

// Reports a bonus game's win under the ordinary machine, with the bonus machine as the label. With
// "Gems" current, a win of 500 in "GemsBonus" goes out under "machine_Gems", label "GemsBonus",
// amount "500".
void bonusWin(const std::string& machine, std::int64_t amount, const char* eventName) {
    slots()->TrackKontagentEvent("slots_game_action", "machine_" + currentMachineName, machine, eventName,
                                 AnalyticManager::GetLevelAsString(), std::to_string(amount), kEmpty);
}

}  // namespace

// Built on the first call and kept for the life of the program; the caller gets a borrowed pointer
// and must not delete it. The object holds no data, as the state lives in the variables above.
AnalyticManager* AnalyticManager::GetInstance() {
    static AnalyticManager facade;
    return &facade;
}

// Start-up, sessions and keys ---------------------------------------------------------------------

void AnalyticManager::Initialize() {
    // The order matters here: the app id is needed by InitAAM, InitIHA and the Facebook set-up,
    // and sdkProductionMode by InitAdjust. InitLeanplum is not among these steps, so a caller has
    // to run it separately.
    socialAppId = lumora::MiscAdapter::GetInstance()->GetFBAppID();
    sdkProductionMode = kestrane::AnalyticsSDKModeProduction;
    InitKontagent();
    // Must follow InitKontagent, which gives kontagentMode its production value.
    slots()->InitializeKontagentABUser(kontagentMode);
    InitAAM();
    InitIHA();
    InitAdjust();
    slots()->InitializeFlurry(lumora::ServerAddresses::deployment().flurryKey);
    slots()->InitializeFBAnalytics(socialAppId);
    slots()->SetInGameCurrencyNames("coins", "tokens");
}

void AnalyticManager::InitKontagent() {
    // Sets the mode itself, so this step also works when called outside Initialize.
    kontagentMode = kestrane::AnalyticsSDKModeProduction;
    slots()->InitializeKontagent(kontagentMode);
}

void AnalyticManager::InitAAM() {
    slots()->InitializeAAM(socialAppId, kAndroid, lumora::KEGenericUtils::GetInstance()->GetGameVersion(),
                           kTrackerIntervalSeconds);
}

// The script name is joined to the host text with no separator, so the host has to end in its own
// slash.
void AnalyticManager::InitIHA() {
    slots()->InitializeInHouseAnalytics(socialAppId, kAndroid,
                                        lumora::ServerAddresses::inHouseTrackerHost() + "tpc-tracker.php");
}

// Passes sdkProductionMode as it stands, so Initialize must have set it first.
void AnalyticManager::InitAdjust() {
    slots()->InitializeAdjust(lumora::ServerAddresses::deployment().adjustKey, sdkProductionMode);
}

// Hands over both the development and the production key, so the choice between them is not made
// here.
void AnalyticManager::InitLeanplum() {
    const lumora::DeploymentSettings deployment = lumora::ServerAddresses::deployment();
    lumora::LeanplumAdapter::Initialize(true, deployment.remoteVariablesAppId,
                                        deployment.remoteVariablesDevelopmentKey,
                                        deployment.remoteVariablesProductionKey);
}

// Reuses the mode chosen by InitKontagent and changes just the key, so it belongs after that call.
void AnalyticManager::ReInitKontagent(const std::string& key) {
    slots()->ReinitializeKontagent(key, kontagentMode);
}

void AnalyticManager::ReInitAAM(const std::string& userId) {
    slots()->ReinitializeAAMWithUser(userId);
}

void AnalyticManager::ReInitIHA(const std::string& userId) {
    slots()->ReinitializeInHouseAnalyticsWithUser(userId);
}

void AnalyticManager::StartSession() {
    slots()->StartSession();
}

void AnalyticManager::StopSession() {
    slots()->StopSession();
}

void AnalyticManager::LogLoadingStart() {
    slots()->TrackStartGameLoading();
}

void AnalyticManager::LogLoadingEnd() {
    slots()->TrackFinishGameLoading();
}

void AnalyticManager::TrackFreshUser() {
    slots()->TrackAAMEvent(kestrane::KEAnalyticsEvent::NEW_INSTALL);
}

// The player's numbers ------------------------------------------------------------------------------

std::string AnalyticManager::GetCoinsAsString() {
    // The record is looked up afresh on each call, so a caller that has already paid out coins
    // reports the new balance, and one that logs first reports the old one.
    const User* user = User::GetInstance();
    return std::to_string(user ? user->getCoins() : 0);
}

std::string AnalyticManager::GetXpAsString() {
    const User* user = User::GetInstance();
    return std::to_string(user ? user->getXP() : 0);
}

std::string AnalyticManager::GetLevelAsString() {
    const User* user = User::GetInstance();
    return std::to_string(user ? user->getLevel() : 0);
}

std::string AnalyticManager::GetTotalSpinsAsString() {
    const User* user = User::GetInstance();
    // The cast makes the text a whole number in int's range, whatever type the record uses.
    return std::to_string(user ? static_cast<int>(user->getTotalSpin()) : 0);
}

// Economy and progress ------------------------------------------------------------------------------

void AnalyticManager::LogSource(const std::string& source, std::int64_t amount, int kind) {
    // Kinds 1 and 2 pass through unchanged; others, such as 3 or -1, are reported as 0.
    const int reported = kind == 1 || kind == 2 ? kind : 0;
    slots()->TrackPrimarySource(source, amount, reported, currentMachineName, GetCoinsAsString(),
                                GetXpAsString(), GetTotalSpinsAsString());
}

void AnalyticManager::LogSink(const std::string& sink, std::int64_t amount) {
    slots()->TrackPrimarySink(sink, amount, currentMachineName, GetCoinsAsString(), GetXpAsString(),
                              GetTotalSpinsAsString());
}

// The manager wants pack, product, price, error, while this method takes product, error, price,
// pack. All four are strings, so the compiler would not notice a swap.
void AnalyticManager::LogPurchaseFail(const std::string& productId, const std::string& error,
                                      const std::string& price, const std::string& packName) {
    slots()->TrackPurchaseFailure(packName, productId, price, error, GetCoinsAsString(), GetXpAsString(),
                                  GetTotalSpinsAsString(), kEmpty);
}

void AnalyticManager::LogPurchaseSuccess(const std::string&, const std::string&, const std::string&) {}

// The new level goes first in the manager's call, the reverse of this method's own order; both are
// ints, so keep the names matched.
void AnalyticManager::LogLevelUp(int previousLevel, int newLevel) {
    slots()->TrackLevelUp(newLevel, previousLevel, GetCoinsAsString(), GetXpAsString(),
                          GetTotalSpinsAsString());
}

// Machine visits and slot events ----------------------------------------------------------------------

void AnalyticManager::LogActivityStart(const std::string& machineName) {
    // The activity itself is tracked under the exact name given, bonus or not; just the Kontagent
    // event below is moved to the ordinary machine.
    slots()->TrackCustomActivityStart(machineName);
    visitStart = engine::Clock::nowSeconds();
    // Has to run before the event is built, because it may change currentMachineName, which the
    // next call reads.
    const std::string label = attribute(machineName);
    slots()->TrackKontagentEvent("slots_game_action", "machine_" + currentMachineName, label,
                                 "entered_machine", GetLevelAsString(), kEmpty, kEmpty);
}

void AnalyticManager::LogActivityEnd(const std::string& machineName) {
    // The visit length in seconds: a start at 1000 and an end at 1090 give 90.
    slots()->TrackCustomActivityEnd(machineName, static_cast<long>(engine::Clock::nowSeconds() - visitStart));
    const std::string label = attribute(machineName);
    slots()->TrackKontagentEvent("slots_game_action", "machine_" + currentMachineName, label,
                                 "exited_machine", GetLevelAsString(), kEmpty, kEmpty);
}

// Ignores the name passed in and reports the current machine, so free spins begun in a bonus game
// count for the ordinary one.
void AnalyticManager::TrackFreeSpinStarted(const std::string&, int count) {
    slots()->TrackFreeSpinStarted(currentMachineName, std::to_string(count), GetLevelAsString());
}

void AnalyticManager::TrackFreeSpinCompleted(const std::string& machineName, int value) {
    slots()->TrackFreeSpinCompleted(machineName, std::to_string(value), GetLevelAsString());
}

void AnalyticManager::TrackAutoSpinStarted(const std::string& machineName) {
    slots()->TrackAutoSpinStarted(machineName, GetLevelAsString());
}

void AnalyticManager::TrackAutoSpinStopped(const std::string& machineName, int spinsPlayed) {
    slots()->TrackAutoSpinStopped(machineName, std::to_string(spinsPlayed), GetLevelAsString());
}

// An ordinary machine's win goes to the manager's own method under the name given. A bonus
// machine's goes out as a Kontagent event under the current machine instead. The big and super
// wins below split the same way and differ in the event name.
void AnalyticManager::TrackWinAwarded(const std::string& machineName, std::int64_t amount) {
    if (isBonusMachine(machineName)) {
        bonusWin(machineName, amount, "win_awarded");
        return;
    }
    slots()->TrackWinAwarded(machineName, std::to_string(amount), GetLevelAsString());
}

void AnalyticManager::TrackBigWinAwarded(const std::string& machineName, std::int64_t amount) {
    if (isBonusMachine(machineName)) {
        bonusWin(machineName, amount, "big_win_awarded");
        return;
    }
    slots()->TrackBigWinAwarded(machineName, std::to_string(amount), GetLevelAsString());
}

void AnalyticManager::TrackSuperWinAwarded(const std::string& machineName, std::int64_t amount) {
    if (isBonusMachine(machineName)) {
        bonusWin(machineName, amount, "super_win_awarded");
        return;
    }
    slots()->TrackSuperWinAwarded(machineName, std::to_string(amount), GetLevelAsString());
}

void AnalyticManager::TrackBetButtonTap(const std::string& machineName) {
    slots()->TrackBetButtonTap(machineName, GetLevelAsString());
}

void AnalyticManager::TrackLinesButtonTap(const std::string& machineName) {
    slots()->TrackLinesButtonTap(machineName, GetLevelAsString());
}

void AnalyticManager::TrackSpinButtonTap(const std::string& machineName) {
    // Adopts the tapped machine when no visit has named one yet; a name already set is left alone.
    if (currentMachineName.empty()) {
        currentMachineName = machineName;
    }
    slots()->TrackSpinButtonTap(machineName, GetLevelAsString());
}

void AnalyticManager::TrackBetMaxButtonTap(const std::string& machineName) {
    slots()->TrackBetMaxButtonTap(machineName, GetLevelAsString());
}

// Takes no machine, so it reports the current one, which is empty before the first visit or spin
// tap.
void AnalyticManager::TrackHomeButtonTap() {
    slots()->TrackHomeButtonTap(currentMachineName, GetLevelAsString());
}

void AnalyticManager::TrackPayTableButtonTap(const std::string& machineName) {
    slots()->TrackPayTableButtonTap(machineName, GetLevelAsString());
}

void AnalyticManager::TrackSymbolWin(const std::string& machineName, const std::string& symbol, int count) {
    slots()->TrackSymbolWin(machineName, symbol, std::to_string(count), GetLevelAsString());
}

void AnalyticManager::TrackMinigameStart(const std::string& machineName) {
    slots()->TrackMinigameStart(machineName, GetLevelAsString());
}

void AnalyticManager::TrackMinigameComplete(const std::string& machineName, int amount) {
    slots()->TrackMinigameComplete(machineName, std::to_string(amount), GetLevelAsString());
}

void AnalyticManager::TrackMachineUnlock(const std::string& machineName) {
    slots()->TrackMachineUnlock(machineName, GetLevelAsString(), GetCoinsAsString(), GetXpAsString(),
                                GetTotalSpinsAsString());
}

// The rewards club ------------------------------------------------------------------------------------

void AnalyticManager::LogKRCInitialize(bool succeeded) {
    // The outcome goes to two trackers whose fields differ: the in-house event takes the word
    // third and adds coins, experience and spins, while Kontagent takes it fourth and adds the
    // level.
    const std::string word = succeeded ? "login_complete_fb" : "login_failed";
    slots()->TrackInHouseEvent("kestranerewards", "login", word, kEmpty, kEmpty, kEmpty, GetCoinsAsString(),
                               GetXpAsString(), GetTotalSpinsAsString());
    slots()->TrackKontagentEvent("kestranerewards", "login", kEmpty, word, GetLevelAsString(), kEmpty,
                                 kEmpty);
}

void AnalyticManager::LogKRCTierUp(int tier) {
    static const char* const kWords[] = {"tier_reached_bronze", "tier_reached_silver", "tier_reached_gold",
                                         "tier_reached_platinum", "tier_reached_kestrane"};
    // Tiers count from 0: 2 gives "tier_reached_gold" and 4 gives "tier_reached_kestrane". Tier 0
    // and values out of range, such as -1 or 5, give bronze. The upper bound must grow with the
    // list if a word is added.
    const std::string word = tier >= 1 && tier <= 4 ? kWords[tier] : kWords[0];
    slots()->TrackInHouseEvent("kestranerewards", "tier_up", word, kEmpty, kEmpty, kEmpty, GetCoinsAsString(),
                               GetXpAsString(), GetTotalSpinsAsString());
    slots()->TrackKontagentEvent("kestranerewards", "tier_up", kEmpty, word, GetLevelAsString(), kEmpty,
                                 kEmpty);
}

void AnalyticManager::LogKRCPointSource(int points, bool paid, const std::string& product) {
    // For 50 paid points on product "pack1", the in-house event gets "source_paid", "purchase",
    // "50" and "pack1", and Kontagent's event name is "purchase_pack1". Free points use
    // "source_free" and "level_up" in their place.
    const std::string kindWord = paid ? "source_paid" : "source_free";
    const std::string reason = paid ? "purchase" : "level_up";
    const std::string eventName = paid ? "purchase_" + product : "level_up";
    const std::string count = std::to_string(points);
    // Read once, so both events below carry the same balance.
    const std::string coins = GetCoinsAsString();
    slots()->TrackInHouseEvent("kestranerewards", kindWord, reason, count, product, kEmpty, coins,
                               GetXpAsString(), GetTotalSpinsAsString());
    slots()->TrackKontagentEvent("kestranerewards", "source_points", kindWord, eventName, coins, count,
                                 kEmpty);
}

void AnalyticManager::LogKRCGUI(const std::string& kind, const std::string& action) {
    const std::string coins = GetCoinsAsString();
    slots()->TrackInHouseEvent("kestranerewards", "gui", kind, action, kEmpty, kEmpty, coins, GetXpAsString(),
                               GetTotalSpinsAsString());
    slots()->TrackKontagentEvent("kestranerewards", "gui", kind, action, coins, kEmpty, kEmpty);
}

// Store screens ---------------------------------------------------------------------------------------

void AnalyticManager::TrackOOCGUIEvent(const std::string& action) {
    slots()->TrackKontagentEvent("gui", "out_of_coins", "out_of_coins", action, GetLevelAsString(), kEmpty,
                                 kEmpty);
}

void AnalyticManager::TrackPurchaseCartGUIEvent(const std::string& action, const std::string& label) {
    // An empty label is replaced by the action, so "open" with no label is sent as "open" twice.
    slots()->TrackKontagentEvent("gui", "purchase_cart", action, label.empty() ? action : label,
                                 GetLevelAsString(), kEmpty, kEmpty);
}

void AnalyticManager::TrackSurveyEvent(const std::string& action, const std::string&) {
    kestrane::KestraneAnalyticsManager* manager = kestrane::KestraneAnalyticsManager::GetInstance();
    // "close" stays "close", "Support_Ticket" becomes "open", and other actions count as "click".
    // The action text travels beside the kind, except on a close, where the in-house event leaves
    // it empty.
    std::string kind = "click";
    if (action == "close") {
        kind = "close";
    } else if (action == "Support_Ticket") {
        kind = "open";
    }
    manager->TrackKontagentEvent("gui", "survey_popup", kind, kind == "close" ? "close" : action,
                                 GetLevelAsString(), "1", "null");
    manager->TrackInHouseEvent("gui", "survey_popup", kind, kind == "close" ? kEmpty : action, kEmpty, kEmpty,
                               GetCoinsAsString(), GetXpAsString(), kEmpty);
}

// Tests -------------------------------------------------------------------------------------------------

const std::string& AnalyticManager::currentMachine() {
    return currentMachineName;
}

// Puts these variables back to their starting values; clients that Initialize has set up are left
// running.
void AnalyticManager::ResetForTesting() {
    socialAppId.clear();
    currentMachineName.clear();
    visitStart = 0;
    sdkProductionMode = 2;
    kontagentMode = 2;
}

}  // namespace oxb
