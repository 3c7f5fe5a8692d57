/*
 * Runs a member's rewards club session against a JSON-RPC server and reports the outcome through
 * notifications. Initialize starts a chain of replies: the tier table, then the member record,
 * then, for a new member or points still to send, a signed member write. Later points and
 * purchases go through startWrite, which lets one write out at a time; each reads the server
 * clock, signs its fields with the club key and ends in finishWrite, which starts what waited.
 * Points not yet confirmed are kept in the user defaults per identity, so a failed send does not
 * lose them.
 */
#include "studio/services/rewards/KestraneRewardsClubManager.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/MD5.h"
#include "LMREngine/Utils/Network/ServerAddresses.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "engine/base/Dictionary.h"
#include "engine/platform/Log.h"
#include "studio/services/rewards/KRCEvents.h"

namespace kestrane {

namespace {

constexpr const char* kTag = "KestraneRewardsClubManager";
constexpr const char* kTiersMethod = "GameData.getKRCGameData";
constexpr const char* kMemberMethod = "KestraneRewardClub.getKestraneRewards";
constexpr const char* kTimeMethod = "KestraneRewardClub.getServerTime";
constexpr const char* kSetMethod = "KestraneRewardClub.setKestraneRewards";
constexpr const char* kUpdateMethod = "KestraneRewardClub.updateKestraneRewards";
constexpr const char* kPurchaseMethod = "KestranePurchases.updatePurchase";
constexpr const char* kNotInitialised = "[KRC] : ERROR - KRCManager not initialized!";
constexpr const char* kUnsentPrefix = "KRCUnsentPoints_";
// The highest tier GetCurrentTier returns and the last one whose upgrade is announced.
constexpr int kTopTier = 4;
constexpr const char* kHidden = "***";

KestraneRewardsClubManager* sharedManager = nullptr;

void info(const char* format, const char* text) {
    engine::log(engine::LogPriority::Info, kTag, format, text);
}

void post(const std::string& name) {
    lumora::LMRNotificationCenter::sharedNotificationCenter()->postNotification(name);
}

// Both casts turn null or an object of another type into null, so lookups can be nested without
// checks between them: a reply without "data" makes the outer lookup of "content" null as well.
const engine::Dictionary* dictionaryOf(const engine::Object* object, const char* key) {
    const auto* dictionary = dynamic_cast<const engine::Dictionary*>(object);
    return dictionary != nullptr ? dynamic_cast<const engine::Dictionary*>(dictionary->objectForKey(key))
                                 : nullptr;
}

const lumora::LMRString* stringOf(const engine::Dictionary* dictionary, const char* key) {
    return dictionary != nullptr ? dynamic_cast<const lumora::LMRString*>(dictionary->objectForKey(key))
                                 : nullptr;
}

// Server text arrives escaped and is unescaped here; a missing or non-text field reads as an empty
// string.
std::string textOf(const engine::Dictionary* dictionary, const char* key) {
    const lumora::LMRString* text = stringOf(dictionary, key);
    return text != nullptr ? lumora::LMRJSONParser::UnescapeString(text->stringValue()) : std::string();
}

// A "|" in a signed text would shift the joined fields: it goes out as a space.
std::string signable(std::string text) {
    // For example, "Ann|Lee" becomes "Ann Lee". The same replaced text goes into both the blob and
    // the signature, so the two agree.
    for (char& c : text) {
        if (c == '|')
            c = ' ';
    }
    return text;
}

// Points as the framework writes doubles ("%lf"): 150 points read 150.000000.
std::string pointsText(double points) {
    char text[64];
    std::snprintf(text, sizeof text, "%lf", points);
    return text;
}

// The status of a write's reply as a whole number; 0 when absent.
long long statusOf(const engine::Object* result) {
    // The status is read from the top level of the reply, not from its "data". The write handlers
    // take 200 alone as success, so an absent status counts as a failure.
    const lumora::LMRString* status = stringOf(dynamic_cast<const engine::Dictionary*>(result), "status");
    return status != nullptr ? status->LongLongValue() : 0;
}

// Accepts exactly 32 hexadecimal digits with lower-case letters; one stray character, such as a
// newline left at the end, makes the key invalid.
bool isKey(const std::string& key) {
    if (key.size() != 32)
        return false;
    for (char c : key) {
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

}  // namespace

KestraneRewardsClubManager* KestraneRewardsClubManager::GetInstance() {
    // Never freed: replies still on their way hold it as their target.
    if (sharedManager == nullptr) {
        sharedManager = new KestraneRewardsClubManager();
    }
    return sharedManager;
}

KestraneRewardsClubManager::~KestraneRewardsClubManager() {
    if (tierInfo_ != nullptr)
        tierInfo_->release();
}

// The identity is part of the settings key, so points left unsent by one member are not picked up
// when another signs in.
std::string KestraneRewardsClubManager::UnsentPointsKey(const std::string& identity) {
    return kUnsentPrefix + identity;
}

// Guards the public calls: true means the caller must return its empty answer. The error line is
// written once until setInitialised next runs.
bool KestraneRewardsClubManager::notInitialised() {
    if (initialised_)
        return false;
    // The bar, the store and the offers ask often while a guest plays: once per state is enough.
    if (!notInitialisedLogged_) {
        engine::log(engine::LogPriority::Error, kTag, "%s", kNotInitialised);
        notInitialisedLogged_ = true;
    }
    return true;
}

// Every change of the state goes through here, because it also re-arms the log line of
// notInitialised, even when the value stays the same.
void KestraneRewardsClubManager::setInitialised(bool initialised) {
    initialised_ = initialised;
    notInitialisedLogged_ = false;
}

// Initialisation.

bool KestraneRewardsClubManager::readKey() {
    const std::string path = lumora::ServerAddresses::deployment().clubKeyFile;
    std::string key;
    if (!path.empty()) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        // A file that cannot be opened gives an empty key. Trailing white space is then dropped,
        // since the newline many editors add would make a good key 33 characters long and fail
        // isKey.
        key = file ? text.str() : std::string();
        while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.pop_back();
    }
    key_ = isKey(key) ? key : std::string();
    return !key_.empty();
}

// The common end of a failed chain. Both flags are cleared before the notification goes out, so an
// Initialize made in answer to it is not refused.
void KestraneRewardsClubManager::failInitialisation(const char* line) {
    chainRunning_ = false;
    setInitialised(false);
    post(KRCEvents::OnInitializeFailed());
    engine::log(engine::LogPriority::Error, kTag, "%s", line);
}

void KestraneRewardsClubManager::Initialize(int mode, const std::string& email, const std::string& identity,
                                            const std::string& firstName, const std::string& lastName,
                                            const std::string& gender, double points) {
    if (initialised_ || chainRunning_) {
        // A chain already out answers the caller; a second one would race it over the same calls.
        engine::log(engine::LogPriority::Error, kTag, "[KRC] : ERROR - KRCManager cannot be re-initialized!");
        return;
    }
    // The members are set only past the guard above, since the replies of a running chain read
    // identity_ and the names again when they build their calls.
    email_ = email;
    identity_ = identity;
    firstName_ = signable(firstName);
    lastName_ = signable(lastName);
    gender_ = signable(gender);
    if (!readKey()) {
        failInitialisation("[KRC] : ERROR - no club signing key (GLH_CLUB_KEY_FILE): every write fails");
        return;
    }
    // Points left from an earlier session join those passed in. With 50 stored and 100 given,
    // pointsToSend_ is 150 and chainUnsent_ is 50, the share to take off the store once the member
    // write succeeds.
    unsent_ = lumora::LMRUserDefaults::standardUserDefaults()->getDouble(UnsentPointsKey(identity_), 0.0);
    chainUnsent_ = unsent_;
    pointsToSend_ = points + unsent_;
    // Any mode other than production uses the staging host. An empty host leaves serverUrl_ empty
    // instead of a bare path, which startWrite checks before sending.
    const std::string host = mode == kKRCModeProduction ? lumora::ServerAddresses::clubProductionHost()
                                                        : lumora::ServerAddresses::clubStagingHost();
    serverUrl_ = host.empty() ? std::string() : host + "jsonrpc/v1/";
    chainRunning_ = true;
    GetKRCDataFromServer();
}

// Lets Initialize run again after a finished chain. It leaves chainRunning_ alone, so while a
// chain is out a new Initialize is still refused.
void KestraneRewardsClubManager::EnableReInit() {
    setInitialised(false);
}

// Reading the flag clears it: after a successful member write the first call returns true and the
// next ones false, until another such write.
bool KestraneRewardsClubManager::IsWelcomePopupActive() {
    const bool active = welcomePending_;
    welcomePending_ = false;
    return active;
}

void KestraneRewardsClubManager::GetKRCDataFromServer() {
    info("%s", "[KRC] : Server Call - GameData.getKRCGameData");
    lumora::JSONRPCClient::CallServerURLWithParams(
        serverUrl_.c_str(), this, &KestraneRewardsClubManager::OnKRCDataReadFromServerSuccess, this,
        &KestraneRewardsClubManager::OnKRCDataReadFromServerFailed, kTiersMethod,
        lumora::JSONRPCClient::kEndOfParams);
}

void KestraneRewardsClubManager::OnKRCDataReadFromServerSuccess(engine::Object* result) {
    info("%s", "[KRC] : Success - GameData.getKRCGameData");
    // The tiers sit at data.content.tierData. Without them the list becomes null and the chain
    // still goes on; the tier is then 0 and no upgrade is announced.
    const engine::Dictionary* content = dictionaryOf(dictionaryOf(result, "data"), "content");
    setTierInfoArray(content != nullptr ? dynamic_cast<engine::Array*>(content->objectForKey("tierData"))
                                        : nullptr);
    GetUserDataFromServer();
}

void KestraneRewardsClubManager::OnKRCDataReadFromServerFailed(engine::Object*) {
    failInitialisation("[KRC] : Failed - GameData.getKRCGameData");
}

void KestraneRewardsClubManager::GetUserDataFromServer() {
    info("%s", "[KRC] : Server Call - KestraneRewardClub.getKestraneRewards");
    lumora::JSONRPCClient::CallServerURLWithParams(
        serverUrl_.c_str(), this, &KestraneRewardsClubManager::OnUserDataReadFromServerSuccess, this,
        &KestraneRewardsClubManager::OnUserDataReadFromServerFailed, kMemberMethod, identity_.c_str(),
        lumora::JSONRPCClient::kEndOfParams);
}

// Tells three replies apart: no "data" dictionary is a failure, an empty one means a new member,
// and a filled one is an existing member. A new member is written to the server even with 0
// points; an existing one only when there are points to send.
void KestraneRewardsClubManager::OnUserDataReadFromServerSuccess(engine::Object* result) {
    const engine::Dictionary* record = dictionaryOf(result, "data");
    if (record == nullptr) {
        OnUserDataReadFromServerFailed(result);
        return;
    }
    info("%s", "[KRC] : Success - KestraneRewardClub.getKestraneRewards");
    if (!record->empty()) {
        // From here the server's names and gender replace those given to Initialize, and a
        // following member write sends them back.
        firstName_ = signable(textOf(record, "firstName"));
        lastName_ = signable(textOf(record, "lastName"));
        gender_ = signable(textOf(record, "gender"));
        const lumora::LMRString* total = stringOf(record, "kestranePoints");
        // The total shown already includes what is about to be sent: 200 on the server and 150 to
        // send make 350. The write itself carries only the 150.
        points_ = (total != nullptr ? total->doubleValue() : 0.0) + (pointsToSend_ > 0 ? pointsToSend_ : 0.0);
        // Nothing to send, so the chain ends here without a write. Written as a negated comparison
        // so that a NaN, which is not above 0 either, also takes this path.
        if (!(pointsToSend_ > 0)) {
            chainRunning_ = false;
            setInitialised(true);
            GetCurrentTier();  // the upgrade check steps from here
            post(KRCEvents::OnInitialize());
            return;
        }
    } else {
        // A new member's total is what the write makes it on the server; a total left from an earlier
        // chain (another identity, perhaps) is not carried over.
        points_ = pointsToSend_;
    }
    SaveUserDataToServer();
}

void KestraneRewardsClubManager::OnUserDataReadFromServerFailed(engine::Object*) {
    failInitialisation("[KRC] : Failed - KestraneRewardClub.getKestraneRewards");
}

// Writes.

void KestraneRewardsClubManager::startWrite(Write write) {
    // While a write is out, member and points writes are only flagged, as one later write covers
    // them all: points are read from unsent_ when it starts. Purchases need no flag because
    // AddPurchaseDataToServer has already queued them, one entry each.
    if (writing_ != Write::None) {
        if (write == Write::Member)
            memberWriteWaiting_ = true;
        if (write == Write::Points)
            pointsWaiting_ = true;
        return;
    }
    if (key_.empty() || serverUrl_.empty()) {
        // Only a club marked initialised without a chain (tests) gets here.
        engine::log(engine::LogPriority::Error, kTag,
                    "[KRC] : ERROR - no club server or signing key: write not sent");
        if (write == Write::Points)
            post(KRCEvents::OnPointUpdateFailed());
        if (write == Write::Purchase) {
            purchasesWaiting_.clear();
            post(KRCEvents::OnPurchaseUpdateFailed());
        }
        return;
    }
    writing_ = write;
    if (write == Write::Member) {
        readClock(&KestraneRewardsClubManager::SaveUserDataToServerWithTime);
    } else if (write == Write::Points) {
        // Fixes the amount this update will confirm. If unsent_ is 30 here and 20 more arrive
        // before the reply, 30 are sent and 20 stay for the next update.
        carried_ = unsent_;
        readClock(&KestraneRewardsClubManager::UpdateKRCInfoToServerWithTime);
    } else {
        purchase_ = purchasesWaiting_.front();
        purchasesWaiting_.pop_front();
        readClock(&KestraneRewardsClubManager::AddPurchaseDataToServerWithTime);
    }
}

// Every path that ends a write must come here, or writing_ stays set and later writes only wait.
// It is cleared first, since startWrite would otherwise just mark the next write as waiting again.
void KestraneRewardsClubManager::finishWrite() {
    writing_ = Write::None;
    // One write is started per call, member first, then points, then the oldest purchase; that
    // write's own end brings the next. Points and purchases are held back while the club is not
    // initialised.
    if (memberWriteWaiting_) {
        memberWriteWaiting_ = false;
        startWrite(Write::Member);
    } else if (pointsWaiting_ && initialised_) {
        pointsWaiting_ = false;
        if (unsent_ > 0)
            startWrite(Write::Points);
    } else if (!purchasesWaiting_.empty() && initialised_) {
        startWrite(Write::Purchase);
    }
}

// Asks for the server's time and hands the reply to the given step. That time becomes the "seed"
// of the write, so it is read anew for each one and not kept.
void KestraneRewardsClubManager::readClock(void (KestraneRewardsClubManager::*then)(engine::Object*)) {
    lumora::JSONRPCClient::CallServerURLWithParams(
        serverUrl_.c_str(), this, then, this, &KestraneRewardsClubManager::OnServerTimeReadFromServerFailed,
        kTimeMethod, identity_.c_str(), lumora::JSONRPCClient::kEndOfParams);
}

void KestraneRewardsClubManager::SaveUserDataToServer() {
    startWrite(Write::Member);
}

void KestraneRewardsClubManager::UpdateKRCInfoToServer() {
    startWrite(Write::Points);
}

void KestraneRewardsClubManager::AddPurchaseDataToServer() {
    purchasesWaiting_.push_back(purchase_);
    startWrite(Write::Purchase);
}

void KestraneRewardsClubManager::OnServerTimeReadFromServerFailed(engine::Object*) {
    engine::log(engine::LogPriority::Error, kTag, "[KRC] : Failed - KestraneRewardClub.getServerTime");
    // Read before finishWrite, which clears writing_ and may put the next write there. A failed
    // member write ends the chain, while failed points stay in unsent_ and in the store.
    const Write failed = writing_;
    if (failed == Write::Member) {
        failInitialisation("[KRC] : Failed - KestraneRewardClub.setKestraneRewards");
    } else if (failed == Write::Points) {
        post(KRCEvents::OnPointUpdateFailed());
    } else if (failed == Write::Purchase) {
        post(KRCEvents::OnPurchaseUpdateFailed());
    }
    finishWrite();
}

void KestraneRewardsClubManager::sendSigned(const char* method, engine::Object* data,
                                            const std::string& joined, const char* blobLine,
                                            void (KestraneRewardsClubManager::*success)(engine::Object*),
                                            void (KestraneRewardsClubManager::*failure)(engine::Object*)) {
    info("[KRC] : Server Call - %s", method);
    // The signature is the MD5 of the joined fields, a "|" and the club key. The caller must join
    // the very texts it puts into data, since the blob and the signature travel as separate
    // parameters.
    const std::string signature = lumora::MD5::digestString((joined + "|" + key_).c_str());
    // The signature, identity and names stay out of every log but the debug one, and there the
    // identity and names are hidden.
    engine::log(engine::LogPriority::Debug, kTag, "[KRC] : Hash Value : %s", signature.c_str());
    // The hiding is done on a copy, as data still has to be sent with its real values. The copy
    // belongs to this function and is released after logging.
    auto* shown = static_cast<engine::Dictionary*>(data->copy());
    for (const char* key : {"email", "firstName", "lastName", "gender"}) {
        if (shown->hasKey(key))
            shown->setObject(lumora::LMRString::createWithRawString(kHidden), key);
    }
    engine::log(engine::LogPriority::Debug, kTag, blobLine,
                lumora::LMRJSONParser::GetJsonString(shown).c_str());
    shown->release();
    const std::string blob = lumora::LMRJSONParser::GetJsonString(data);
    lumora::JSONRPCClient::CallServerURLWithParams(serverUrl_.c_str(), this, success, this, failure, method,
                                                   blob.c_str(), signature.c_str(),
                                                   lumora::JSONRPCClient::kEndOfParams);
}

// Returns null when the reply holds no currentTime, and has then already reported the failure and
// finished the write. The caller must return at once, because another write may have started by
// then.
const lumora::LMRString* KestraneRewardsClubManager::clockOf(engine::Object* result) {
    const lumora::LMRString* time = stringOf(dictionaryOf(result, "data"), "currentTime");
    if (time == nullptr) {
        OnServerTimeReadFromServerFailed(result);
    }
    return time;
}

void KestraneRewardsClubManager::SaveUserDataToServerWithTime(engine::Object* result) {
    const lumora::LMRString* time = clockOf(result);
    if (time == nullptr) {
        return;
    }
    const long long seed = time->LongLongValue();
    // Formatted once and used in both the blob and the signature, so both read 150.000000 for 150
    // points. Formatting it apart could make them differ.
    const std::string points = pointsText(pointsToSend_);
    engine::Dictionary* data = engine::Dictionary::create();
    data->setObject(lumora::LMRString::createWithRawString(identity_), "email");
    data->setObject(lumora::LMRString::createWithRawString(firstName_), "firstName");
    data->setObject(lumora::LMRString::createWithRawString(lastName_), "lastName");
    data->setObject(lumora::LMRString::createWithRawString(gender_), "gender");
    data->setObject(lumora::LMRString::createWithRawString(points), "kestranePoints");
    data->setObject(lumora::LMRString::createWithLongLong(seed), "seed");
    const std::string joined = identity_ + "|" + firstName_ + "|" + lastName_ + "|" + gender_ + "|" + points +
                               "|" + std::to_string(seed);
    sendSigned(kSetMethod, data, joined, "[KRC] : User Blob %s",
               &KestraneRewardsClubManager::OnSaveUserDataWriteToServerSuccess,
               &KestraneRewardsClubManager::OnSaveUserDataWriteToServerFailed);
}

void KestraneRewardsClubManager::UpdateKRCInfoToServerWithTime(engine::Object* result) {
    const lumora::LMRString* time = clockOf(result);
    if (time == nullptr) {
        return;
    }
    const std::string seed = std::to_string(time->LongLongValue());
    // Sends carried_, not unsent_, because unsent_ may have grown while the clock was being read
    // and confirmSent later takes off exactly carried_.
    const std::string points = pointsText(carried_);
    engine::Dictionary* data = engine::Dictionary::create();
    data->setObject(lumora::LMRString::createWithRawString(identity_), "email");
    data->setObject(lumora::LMRString::createWithRawString(points), "kestranePoints");
    data->setObject(lumora::LMRString::createWithRawString(seed), "seed");
    sendSigned(kUpdateMethod, data, identity_ + "|" + points + "|" + seed, "[KRC] : Data to Server : %s",
               &KestraneRewardsClubManager::OnUpdateKRCInfoToServerSuccess,
               &KestraneRewardsClubManager::OnUpdateKRCInfoToServerFailed);
}

void KestraneRewardsClubManager::AddPurchaseDataToServerWithTime(engine::Object* result) {
    const lumora::LMRString* time = clockOf(result);
    if (time == nullptr) {
        return;
    }
    engine::Dictionary* data = engine::Dictionary::create();
    data->setObject(lumora::LMRString::createWithRawString(identity_), "email");
    data->setObject(lumora::LMRString::createWithRawString(purchase_.appId), "appid");
    data->setObject(lumora::LMRString::createWithRawString(purchase_.item), "item");
    data->setObject(lumora::LMRString::createWithRawString(purchase_.amount), "amount");
    data->setObject(lumora::LMRString::createWithRawString(purchase_.platform), "platform");
    // The clock's value as it came, number or text.
    data->setObject(engine::autoreleased(time->copy()), "seed");
    // Uses the clock's own text, unlike the other two writes, which turn it into a whole number
    // first; it matches the seed copied into the blob above.
    const std::string joined = identity_ + "|" + purchase_.appId + "|" + purchase_.item + "|" +
                               purchase_.amount + "|" + purchase_.platform + "|" + time->stringValue();
    sendSigned(kPurchaseMethod, data, joined, "[KRC] : Data to Server : %s",
               &KestraneRewardsClubManager::OnAddPurchaseDataToServerSuccess,
               &KestraneRewardsClubManager::OnAddPurchaseDataToServerFailed);
}

void KestraneRewardsClubManager::OnSaveUserDataWriteToServerSuccess(engine::Object* result) {
    // A reply that arrives may still be a refusal; anything but status 200 goes to the failure
    // handler, which then ends the write in place of this one.
    if (statusOf(result) != 200) {
        OnSaveUserDataWriteToServerFailed(result);
        return;
    }
    chainRunning_ = false;
    setInitialised(true);
    welcomePending_ = true;
    GetCurrentTier();  // the upgrade check steps from here
    // The loading stub zeroes the points it gave; the stored ones that went with them go here.
    confirmSent(chainUnsent_);
    // Points added between this and finishWrite find the club initialised but writing_ still set,
    // so they are flagged as waiting and sent by finishWrite.
    post(KRCEvents::OnInitialize());
    info("%s", "[KRC] : Success - KestraneRewardClub.setKestraneRewards");
    finishWrite();
}

void KestraneRewardsClubManager::OnSaveUserDataWriteToServerFailed(engine::Object*) {
    failInitialisation("[KRC] : Failed - KestraneRewardClub.setKestraneRewards");
    finishWrite();
}

void KestraneRewardsClubManager::OnUpdateKRCInfoToServerSuccess(engine::Object* result) {
    if (statusOf(result) != 200) {
        OnUpdateKRCInfoToServerFailed(result);
        return;
    }
    pointsToSend_ = 0.0;
    // Points added while the update was out stay for the next one.
    confirmSent(carried_);
    post(KRCEvents::OnPointUpdateSuccess());
    info("%s", "[KRC] : Success - KestraneRewardClub.updateKestraneRewards");
    finishWrite();
}

void KestraneRewardsClubManager::OnUpdateKRCInfoToServerFailed(engine::Object*) {
    // Only the snapshot is dropped. unsent_ keeps the points, so the next points write sends them
    // along with any new ones, or the next Initialize reads them from the store.
    carried_ = 0.0;
    post(KRCEvents::OnPointUpdateFailed());
    engine::log(engine::LogPriority::Error, kTag,
                "[KRC] : Failed - KestraneRewardClub.updateKestraneRewards");
    finishWrite();
}

void KestraneRewardsClubManager::OnAddPurchaseDataToServerSuccess(engine::Object* result) {
    if (statusOf(result) != 200) {
        OnAddPurchaseDataToServerFailed(result);
        return;
    }
    post(KRCEvents::OnPurchaseUpdateSuccess());
    info("%s", "[KRC] : Success - KestranePurchases.updatePurchase");
    finishWrite();
}

void KestraneRewardsClubManager::OnAddPurchaseDataToServerFailed(engine::Object*) {
    post(KRCEvents::OnPurchaseUpdateFailed());
    engine::log(engine::LogPriority::Error, kTag, "[KRC] : Failed - KestranePurchases.updatePurchase");
    finishWrite();
}

// Takes the confirmed amount off and zeroes the caller's own variable, so the same points cannot
// be taken off twice: 50 unsent with 30 carried leaves 20. The result is held at 0 or above.
void KestraneRewardsClubManager::confirmSent(double& carried) {
    unsent_ = std::max(0.0, unsent_ - carried);
    carried = 0.0;
    storeUnsent();
}

// At 0 the entry is removed instead of stored, and the next Initialize then reads the default 0.0.
// identity_ must still be the member the points belong to.
void KestraneRewardsClubManager::storeUnsent() {
    lumora::LMRUserDefaults* settings = lumora::LMRUserDefaults::standardUserDefaults();
    if (unsent_ > 0) {
        settings->setDouble(unsent_, UnsentPointsKey(identity_));
    } else {
        settings->RemoveObjectForKey(UnsentPointsKey(identity_));
    }
    settings->synchronize();
}

// Points and tiers.

void KestraneRewardsClubManager::AddPoints(double points) {
    if (notInitialised()) {
        return;
    }
    if (!std::isfinite(points) || points <= 0) {
        // The club server refuses such a write, and it would stay in the store for good.
        engine::log(engine::LogPriority::Error, kTag, "[KRC] : points not added: %f", points);
        return;
    }
    // The total rises at once, without waiting for the server. The points are stored before the
    // update is started, so they survive a failed call or the app closing in between.
    points_ += points;
    pointsToSend_ = points;
    unsent_ += points;
    storeUnsent();
    CheckForTierUpgrade();
    UpdateKRCInfoToServer();
}

void KestraneRewardsClubManager::AddPurchaseData(const std::string& appId, const std::string& item,
                                                 const std::string& amount, const std::string& platform) {
    if (notInitialised()) {
        return;
    }
    // Each field is cleaned before it is queued, so the blob and the signature later use the same
    // text.
    purchase_ = {signable(appId), signable(item), signable(amount), signable(platform)};
    AddPurchaseDataToServer();
}

double KestraneRewardsClubManager::GetPoints() {
    return notInitialised() ? 0.0 : points_;
}

int KestraneRewardsClubManager::GetTier() {
    if (notInitialised()) {
        return 0;
    }
    // A tier set by SetInitializedTier wins, tier 0 included; -1 means none is forced and the tier
    // is worked out from the points.
    return forcedTier_ >= 0 ? forcedTier_ : GetCurrentTier();
}

double KestraneRewardsClubManager::GetTierMaxPoints(int index) {
    // An index outside the list, a missing list and a row without a limit all give 0.0, so 0 does
    // not prove that a tier has a limit of 0.
    if (notInitialised() || tierInfo_ == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= tierInfo_->count()) {
        return 0.0;
    }
    const lumora::LMRString* limit =
        stringOf(dynamic_cast<const engine::Dictionary*>(tierInfo_->objectAt(index)), "max_points");
    return limit != nullptr ? limit->doubleValue() : 0.0;
}

engine::Array* KestraneRewardsClubManager::GetTierMaxPoints() {
    // Hands out the manager's own array without giving the caller a reference; it can be replaced
    // when a new tier table arrives.
    return notInitialised() ? nullptr : tierInfo_;
}

void KestraneRewardsClubManager::setTierInfoArray(engine::Array* tiers) {
    engine::assignRetained(tierInfo_, tiers);
}

// Works the tier out from points_ and also stores it in currentTier_, where CheckForTierUpgrade
// goes on from. The last row whose limit is reached decides, so rows are expected in rising order.
int KestraneRewardsClubManager::GetCurrentTier() {
    int tier = 0;
    if (tierInfo_ != nullptr) {
        for (const engine::Object* item : *tierInfo_) {
            const auto* row = dynamic_cast<const engine::Dictionary*>(item);
            const lumora::LMRString* limit = stringOf(row, "max_points");
            const lumora::LMRString* id = stringOf(row, "id");
            if (limit != nullptr && limit->doubleValue() <= points_) {
                // Reaching a row's limit puts the member in the tier after it: with limits 100 and
                // 500 for ids 0 and 1, 99 points give tier 0, 100 give tier 1 and 500 give tier 2.
                tier = (id != nullptr ? id->intValue() : 0) + 1;
            }
        }
    }
    currentTier_ = std::min(tier, kTopTier);
    return currentTier_;
}

// Compares the total with the limit of the current tier, whose number serves as the row index, and
// moves up at most one tier per call. GetCurrentTier must have set the starting tier, or tiers
// reached earlier would be announced again.
void KestraneRewardsClubManager::CheckForTierUpgrade() {
    if (tierInfo_ == nullptr || currentTier_ < 0 ||
        static_cast<std::size_t>(currentTier_) >= tierInfo_->count()) {
        return;
    }
    const lumora::LMRString* limit =
        stringOf(dynamic_cast<const engine::Dictionary*>(tierInfo_->objectAt(currentTier_)), "max_points");
    if (limit == nullptr || points_ < limit->doubleValue()) {
        return;
    }
    ++currentTier_;
    if (currentTier_ <= kTopTier) {
        post(KRCEvents::OnTierUpgrade());
    }
}

// Test seams.

void KestraneRewardsClubManager::SetInitializedTier(int tier) {
    setInitialised(true);
    forcedTier_ = tier;
}

void KestraneRewardsClubManager::SetInitializedState(double points, engine::Array* tiers) {
    setInitialised(true);
    forcedTier_ = -1;
    points_ = points;
    setTierInfoArray(tiers);
    // Must follow the new points and tiers, as it computes the starting tier from both; a later
    // AddPoints then announces only tiers reached after this.
    GetCurrentTier();
}

// Puts the members back to an unused state but keeps the shared instance. Unsent points in the
// user defaults are not removed, so an Initialize for the same identity reads them again.
void KestraneRewardsClubManager::Reset() {
    identity_.clear();
    firstName_.clear();
    lastName_.clear();
    gender_.clear();
    email_.clear();
    serverUrl_.clear();
    key_.clear();
    points_ = pointsToSend_ = unsent_ = carried_ = chainUnsent_ = 0.0;
    setInitialised(false);
    welcomePending_ = chainRunning_ = memberWriteWaiting_ = pointsWaiting_ = false;
    currentTier_ = 0;
    forcedTier_ = -1;
    purchase_ = {};
    purchasesWaiting_.clear();
    writing_ = Write::None;
    setTierInfoArray(nullptr);
}

}  // namespace kestrane
