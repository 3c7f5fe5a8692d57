/*
 * Fetches the game configuration and the game data sheets from the server and reports the outcomes
 * to the loading sequence. GetGameConfig and GetGameData start separate requests on the single
 * instance, each answered by its own success or failure callback. A success stores the reply's
 * dictionary, retained, and then reports the step done; a failure is sent to the error tracker and
 * reported as failed. An update or maintenance alert is the exception: it leaves the configuration
 * step unreported. getSheetData hands out pointers into the stored data, not copies.
 */
#include "studio/services/gamedata/KEGameDataManager.h"

#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/Sequencer/KESequenceController.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "engine/base/String.h"
#include "studio/services/analytics/KestraneAnalyticsManager.h"
#include "studio/services/common/TextNumbers.h"
#include "studio/services/loading/KELoadingEvents.h"
#include "studio/services/platform/KEGenericUtils.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace kestrane {
namespace {

// A null dictionary, a missing key and a value that is not a string all give empty text, so
// callers need no checks of their own.
std::string textOf(const engine::Dictionary* dictionary, const std::string& key) {
    const auto* string =
        dictionary ? dynamic_cast<const engine::String*>(dictionary->objectForKey(key)) : nullptr;
    return string ? string->text() : std::string();
}

engine::Dictionary* dictionaryOf(engine::Object* object, const std::string& key) {
    auto* dictionary = dynamic_cast<engine::Dictionary*>(object);
    return dictionary ? dynamic_cast<engine::Dictionary*>(dictionary->objectForKey(key)) : nullptr;
}

// What a failure callback was handed, as the error report's message.
std::string payloadText(engine::Object* payload) {
    // Gives empty text for null, a string as it stands and anything else as JSON. The last case
    // matters when GetGameDataSuccess hands over a whole reply that lacks its content.
    if (!payload) {
        return std::string();
    }
    if (const auto* text = dynamic_cast<const engine::String*>(payload)) {
        return text->text();
    }
    return lumora::LMRJSONParser::GetJsonString(payload);
}

}  // namespace

KEGameDataManager* KEGameDataManager::GetInstance() {
    static KEGameDataManager* instance = new KEGameDataManager();
    return instance;
}

KEGameDataManager::~KEGameDataManager() {
    Reset();
}

void KEGameDataManager::setGameConfig(engine::Dictionary* config) {
    engine::assignRetained(gameConfig_, config);
}

void KEGameDataManager::setGameData(engine::Dictionary* gameData) {
    engine::assignRetained(gameData_, gameData);
}

void KEGameDataManager::GetGameConfig() {
    GetInstance()->GetGameConfigPrivate();
}

void KEGameDataManager::GetGameData() {
    GetInstance()->GetGameDataPrivate();
}

// The outcome goes out under two keys, BasicLoading and the caller's own. reportFailed mirrors
// this, so a step gives the same verdict under both.
void KEGameDataManager::reportDone(const std::string& parallelKey) {
    lumora::KESequenceController::GetInstance()->ProcessCompleted(KELoadingEvents::BasicLoading());
    lumora::KESequenceController::GetInstance()->ProcessCompleted(parallelKey);
}

void KEGameDataManager::reportFailed(const std::string& parallelKey) {
    lumora::KESequenceController::GetInstance()->ProcessFailed(KELoadingEvents::BasicLoading());
    lumora::KESequenceController::GetInstance()->ProcessFailed(parallelKey);
}

void KEGameDataManager::GetGameConfigPrivate() {
    const KEGenericUtils* device = KEGenericUtils::GetInstance();
    const std::string version = device->GetGameVersion();
    const std::string platform = device->GetPlatform();
    const std::string userId = KEUserDataManager::GetInstance()->GetUserIdWithPrefix();
    // The arguments are positional and end with kEndOfParams. The order here is version, platform,
    // user id, the reverse of the one in GetGameDataPrivate.
    lumora::JSONRPCClient::CallServerMethodWithParams(
        this, &KEGameDataManager::GetGameConfigSuccess, this, &KEGameDataManager::GetGameConfigFailed,
        "GameData.getGameConfig", version.c_str(), platform.c_str(), userId.c_str(),
        lumora::JSONRPCClient::kEndOfParams);
}

void KEGameDataManager::GetGameConfigSuccess(engine::Object* result) {
    // A missing "gameConfig" or "config" reads as an empty configuration: nothing changes.
    engine::Dictionary* gameConfig = dictionaryOf(result, "gameConfig");
    bool alertShown = false;
    // StoreGameConfig must run first: it sets the key and the two flags used below. When it
    // returns false the whole block is skipped, so flags left from an earlier configuration raise
    // no alert and the step is reported done.
    if (StoreGameConfig(gameConfig)) {
        const engine::Dictionary* config = getGameConfig();
        KestraneAnalyticsManager* analytics = KestraneAnalyticsManager::GetInstance();
        analytics->ReinitializeKontagent(kontagentKey_, 0);
        if (textIsTrue(textOf(config, "isABTestingEnabled"))) {
            analytics->ReinitializeKontagentABUser(textOf(config, "kontagentKeyForABTesting"), 0);
        } else {
            analytics->DisableKontagentABUser();
        }
        const KEGenericUtils* device = KEGenericUtils::GetInstance();
        if (forceUpdate_) {
            alertShown = true;
            appURL_ = textOf(config, "forceUpdateUrl");
            device->ShowNativeForceUpdateAlert(textOf(config, "forceUpdateTitle"),
                                               textOf(config, "forceUpdateMessage"), "Update", appURL_);
        }
        // Not an else: with both flags set, the update alert is requested first and the
        // maintenance alert after it.
        if (maintenance_) {
            alertShown = true;
            device->ShowNativeMaintenanceModeAlert(textOf(config, "maintenanceTitle"),
                                                   textOf(config, "maintenaceMessage"));
        }
    }
    // Behind an alert the step stays unreported: loading goes no further.
    if (!alertShown) {
        reportDone(KELoadingEvents::ParallelLoading());
    }
}

void KEGameDataManager::GetGameConfigFailed(engine::Object* payload) {
    KEInhouseErrorTracker::GetInstance()->TrackErrorMessage("GameConfig Read Failed", payloadText(payload),
                                                            "");
    reportFailed(KELoadingEvents::ParallelLoading());
}

void KEGameDataManager::GetGameDataPrivate() {
    const KEGenericUtils* device = KEGenericUtils::GetInstance();
    const std::string userId = KEUserDataManager::GetInstance()->GetUserIdWithPrefix();
    const std::string platform = device->GetPlatform();
    const std::string version = device->GetGameVersion();
    lumora::JSONRPCClient::CallServerMethodWithParams(
        this, &KEGameDataManager::GetGameDataSuccess, this, &KEGameDataManager::GetGameDataFailed,
        "GameData.getGameData", userId.c_str(), platform.c_str(), version.c_str(),
        lumora::JSONRPCClient::kEndOfParams);
}

void KEGameDataManager::GetGameDataSuccess(engine::Object* result) {
    engine::Dictionary* content = dictionaryOf(result, "content");
    if (!content) {
        // Without its sheets every bet, level and bonus would read zero: keep the sheets held and
        // let the step be tried again.
        GetGameDataFailed(result);
        // Without this return the step would be reported done right after it was reported failed.
        return;
    }
    KestraneAnalyticsManager::GetInstance()->TrackGameDataLoading();
    gameDataReadComplete(content);
    reportDone(KEParallelLoadingEvents::LoadGameData());
}

void KEGameDataManager::GetGameDataFailed(engine::Object* payload) {
    KEInhouseErrorTracker::GetInstance()->TrackErrorMessage("GameData Read Failed", payloadText(payload), "");
    reportFailed(KEParallelLoadingEvents::LoadGameData());
}

void KEGameDataManager::gameDataReadComplete(engine::Dictionary* content) {
    // Replaces all sheets at once and lets go of the old dictionary, so an array taken from
    // getSheetData earlier must have been retained to be used afterwards.
    setGameData(content);
}

engine::Array* KEGameDataManager::getSheetData(const std::string& sheetName) const {
    // Null until game data is stored, and also for an unknown sheet name or a value that is not an
    // array.
    return gameData_ ? dynamic_cast<engine::Array*>(gameData_->objectForKey(sheetName)) : nullptr;
}

bool KEGameDataManager::StoreGameConfig(engine::Dictionary* gameConfig) {
    auto* config =
        gameConfig ? dynamic_cast<engine::Dictionary*>(gameConfig->objectForKey("config")) : nullptr;
    // Returns before any member is changed, so an absent or empty configuration leaves the earlier
    // one fully in force.
    if (!config || config->empty()) {
        return false;
    }
    setGameConfig(config);
    kontagentKey_ = textOf(config, "kontagentKey");
    maintenance_ = textIsTrue(textOf(config, "isMaintenance"));
    // "forceUpdate" sits beside "config" in the outer dictionary, while the other values are read
    // from inside it, as in {"forceUpdate": x, "config": {"isMaintenance": y}}.
    forceUpdate_ = textIsTrue(textOf(gameConfig, "forceUpdate"));
    leanplumEnabled_ = textIsTrue(textOf(config, "isLeanplumEnabled"));
    krcEnabled_ = textIsTrue(textOf(config, "krcEnabled"));
    return true;
}

void KEGameDataManager::Reset() {
    setGameConfig(nullptr);
    setGameData(nullptr);
    kontagentKey_.clear();
    appURL_.clear();
    maintenance_ = forceUpdate_ = krcEnabled_ = leanplumEnabled_ = false;
}

}  // namespace kestrane
