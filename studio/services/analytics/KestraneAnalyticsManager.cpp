/*
 * Fans game events out to the analytics clients that have been set up: in-house, two Kontagent
 * clients, Flurry, Adjust, an event tracker and Facebook. An Initialize method creates or fetches
 * its client, StartSession starts those that exist, and the Reinitialize methods later swap a key
 * or user id and store it for the next run. The Track methods build the fields and go through the
 * send helpers or straight to a client. A missing client is skipped and its events are not kept,
 * so clients must be set up before the events they should see.
 */
#include "studio/services/analytics/KestraneAnalyticsManager.h"

#include <utility>

#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "studio/services/analytics/KEAdjustAdapter.h"
#include "studio/services/analytics/KEFlurryAdapter.h"
#include "studio/services/analytics/KEKontagentAdapter.h"
#include "studio/services/platform/KEFacebookAdapter.h"

namespace kestrane {
namespace {

constexpr const char* kTag = "KestraneAnalyticsManager";
// Names under which keys and user ids are kept in the user defaults. The Initialize methods read
// them and the Reinitialize methods write them, so renaming one loses what installed games have
// stored.
constexpr const char* kKontagentKey = "KontagentKey";
constexpr const char* kABUserKontagentKey = "ABUserKontagentKey";
constexpr const char* kFlurryKey = "FlurryKey";
constexpr const char* kAdjustKey = "AdjustKey";
constexpr const char* kInHouseUser = "IHA_User";
constexpr const char* kEventTrackerUser = "AAM_User";
constexpr const char* kCurrency = "USD";
// Limits the cancel reason where it serves as a Kontagent event name.
constexpr std::size_t kKontagentReasonLength = 20;

const std::string kEmpty;

// Built on first use and returned by reference, so SetClientFactory can replace the pointer in
// place.
std::shared_ptr<AnalyticsClientFactory>& clientFactory() {
    static std::shared_ptr<AnalyticsClientFactory> factory = std::make_shared<AnalyticsClientFactory>();
    return factory;
}

lumora::LMRUserDefaults* settings() {
    return lumora::LMRUserDefaults::standardUserDefaults();
}

// A plain cast without a range check. Zero keeps the mode a Kontagent adapter already has.
AnalyticsSDKMode sdkMode(int mode) {
    return static_cast<AnalyticsSDKMode>(mode);
}

// Becomes the Kontagent subcategory of a currency source. A kind outside 0 to 2 gives an empty
// word, and the event is still sent.
const char* kindWord(int kind) {
    switch (kind) {
        case 0:
            return "source_free";
        case 1:
            return "source_paid";
        case 2:
            return "source_free_onetime";
        default:
            return "";
    }
}

// Treats the product id as a path and takes its file extension, which then begins the Kontagent
// names of purchase events.
std::string productTail(const std::string& productId) {
    return lumora::LMRString::getFileExtensionFromPath(productId);
}

}  // namespace

KestraneAnalyticsManager::KestraneAnalyticsManager() = default;

KestraneAnalyticsManager::~KestraneAnalyticsManager() {
    // The reset also does the teardown: it releases the adapters and drops the two factory-made
    // clients.
    ResetForTesting();
}

KestraneAnalyticsManager* KestraneAnalyticsManager::GetInstance() {
    return CreateInstance<KestraneAnalyticsManager>();
}

std::string KestraneAnalyticsManager::GetPlatform(int platform) {
    switch (platform) {
        case PlatFormIOS:
            return "iOS";
        case PlatFormAndroid:
            return "Android";
        case PlatFormAmazon:
            return "Amazon";
        case PlatFormWindows:
            return "Windows";
        // An unknown number gives an empty platform name, which the clients then receive as it is.
        default:
            return std::string();
    }
}

void KestraneAnalyticsManager::SetVersion(const std::string& version) {
    // Kept as well as passed on, so the order doesn't matter: a version set before the in-house
    // client exists reaches it through InitializeInHouseAnalytics.
    version_ = version;
    if (inHouse_) {
        inHouse_->setVersion(version);
    }
}

void KestraneAnalyticsManager::SetInGameCurrencyNames(const std::string& primary,
                                                      const std::string& secondary) {
    // These become part of the action names, so "coins" gives "source_coins" and "sink_coins".
    // Events sent earlier keep the name that was set then.
    primaryCurrency_ = primary;
    secondaryCurrency_ = secondary;
}

// Clients ---------------------------------------------------------------------------------------

void KestraneAnalyticsManager::InitializeInHouseAnalytics(const std::string& appId, int platform,
                                                          const std::string& trackerUrl) {
    // The first set-up wins. A second call changes nothing, not even the app id or the address.
    if (inHouse_) {
        return;
    }
    inHouse_ = clientFactory()->makeInHouseClient();
    // The user id comes from the last run's settings and is empty on the first run.
    // KEInHouseAnalytics doesn't start a session without one, so there the session waits for
    // ReinitializeInHouseAnalyticsWithUser.
    inHouse_->Initialize(appId, settings()->getString(kInHouseUser, ""), GetPlatform(platform), trackerUrl,
                         version_);
}

void KestraneAnalyticsManager::ReinitializeInHouseAnalyticsWithUser(const std::string& userId) {
    if (!inHouse_ || inHouse_->GetUserId() == userId) {
        return;
    }
    if (inHouse_->GetSessionStarted()) {
        // Stop, change, start, in this order: the stop is recorded while the client still holds
        // the old user id, and the new session opens under the new one.
        inHouse_->StopSession();
        inHouse_->SetUserID(userId);
        inHouse_->StartSession();
    } else if (sessionActive_) {
        // The game's session is on but the client's is not, as when its start was refused for want
        // of a user id. It can begin now.
        inHouse_->SetUserID(userId);
        inHouse_->StartSession();
    }
    settings()->setString(userId, kInHouseUser);
}

void KestraneAnalyticsManager::InitializeKontagent(int mode) {
    if (kontagent_) {
        return;
    }
    kontagent_ = new KEKontagentAdapter();
    // Only the stored key is used; without one the adapter is created with an empty key and won't
    // start until ReinitializeKontagent brings one.
    kontagent_->Initialize(settings()->getString(kKontagentKey, ""), sdkMode(mode));
}

void KestraneAnalyticsManager::InitializeKontagentABUser(int mode) {
    if (abUserKontagent_) {
        return;
    }
    abUserKontagent_ = new KEKontagentAdapter();
    abUserKontagent_->Initialize(settings()->getString(kABUserKontagentKey, ""), sdkMode(mode));
}

// Shared by both Kontagent clients, with the adapter, the settings name and the logging as the
// differences. An unchanged key returns before the mode is looked at, so a new mode takes effect
// only together with a new key.
void KestraneAnalyticsManager::rekeyKontagent(KEKontagentAdapter* adapter, const std::string& key, int mode,
                                              const char* storedKey, bool logSteps) {
    if (!adapter) {
        return;
    }
    if (logSteps)
        engine::log(engine::LogPriority::Debug, kTag, "reinit ab user");
    if (adapter->GetLoggingKey() == key) {
        return;
    }
    if (logSteps)
        engine::log(engine::LogPriority::Debug, kTag, "reinit ab user2");
    adapter->Initialize(key, sdkMode(mode));
    if (adapter->GetSessionStarted()) {
        if (logSteps)
            engine::log(engine::LogPriority::Debug, kTag, "reinit ab user3");
        adapter->StopSession();
        adapter->StartSession();
    } else if (sessionActive_) {
        // Covers a client that had no key when the game's session began. Its StartSession returned
        // early and left its flag false; with sessionActive_ true, the first real key starts it
        // here.
        if (logSteps)
            engine::log(engine::LogPriority::Debug, kTag, "reinit ab user4");
        adapter->StartSession();
    }
    // Stored so that the next run's Initialize begins with this key.
    settings()->setString(key, storedKey);
}

void KestraneAnalyticsManager::ReinitializeKontagent(const std::string& key, int mode) {
    rekeyKontagent(kontagent_, key, mode, kKontagentKey, false);
}

void KestraneAnalyticsManager::ReinitializeKontagentABUser(const std::string& key, int mode) {
    // The same steps as for the main client, under its own settings name and with the debug lines
    // switched on.
    rekeyKontagent(abUserKontagent_, key, mode, kABUserKontagentKey, true);
}

void KestraneAnalyticsManager::DisableKontagentABUser() {
    if (!abUserKontagent_) {
        return;
    }
    // The manager gives up its reference; when the adapter is destroyed, its destructor stops a
    // started session. The pointer is cleared so that later events skip this client and it can be
    // initialized anew.
    abUserKontagent_->release();
    abUserKontagent_ = nullptr;
    // Without this the next InitializeKontagentABUser would pick the old key up again.
    settings()->RemoveObjectForKey(kABUserKontagentKey);
}

void KestraneAnalyticsManager::InitializeFBAnalytics(const std::string&) {
    // Borrowed from its own GetInstance, not created or retained here, so the reset only forgets
    // the pointer. The text parameter is not used.
    social_ = KEFacebookAdapter::GetInstance();
}

void KestraneAnalyticsManager::InitializeFlurry(const std::string& key) {
    if (flurry_) {
        return;
    }
    flurry_ = new KEFlurryAdapter();
    // The stored key wins and the argument is only the fallback. With "A" stored, calling this
    // with "B" uses "A"; ReinitializeFlurry is the way to move to "B".
    flurry_->Initialize(settings()->getString(kFlurryKey, key));
}

void KestraneAnalyticsManager::ReinitializeFlurry(const std::string& key) {
    if (!flurry_ || flurry_->FlurryKey() == key) {
        return;
    }
    flurry_->Initialize(key);
    // Initialize leaves the adapter's flag as it was, so it still tells here whether a session ran
    // under the old key. Either that or an active game session starts the new key.
    if (flurry_->GetSessionStarted() || sessionActive_) {
        flurry_->StartSession();
    }
    settings()->setString(key, kFlurryKey);
}

void KestraneAnalyticsManager::InitializeAAM(const std::string& appId, int platform,
                                             const std::string& version, int interval) {
    if (eventTracker_) {
        return;
    }
    eventTracker_ = clientFactory()->makeEventTracker();
    // The user id is the stored one, empty on a first run. The version is this method's own
    // argument, not the one from SetVersion.
    eventTracker_->Initialize(appId, GetPlatform(platform), settings()->getString(kEventTrackerUser, ""),
                              version, interval);
}

void KestraneAnalyticsManager::ReinitializeAAMWithUser(const std::string& userId) {
    if (!eventTracker_ || eventTracker_->GetUserId() == userId) {
        return;
    }
    // Unlike the in-house client, a running tracker session is not stopped and started: the id is
    // changed in place, and a start follows only if none is running while the game's session is
    // active.
    eventTracker_->SetUserID(userId);
    if (!eventTracker_->GetSessionStarted() && sessionActive_) {
        eventTracker_->StartSession();
    }
    settings()->setString(userId, kEventTrackerUser);
}

void KestraneAnalyticsManager::InitializeAdjust(const std::string& token, int mode) {
    if (adjust_) {
        return;
    }
    adjust_ = new KEAdjustAdapter();
    // As with Flurry, a stored token takes precedence over the argument.
    adjust_->Initialize(settings()->getString(kAdjustKey, token), sdkMode(mode));
}

void KestraneAnalyticsManager::ReinitializeAdjust(const std::string& token, int mode) {
    if (!adjust_ || adjust_->AdjustKey() == token) {
        return;
    }
    // A new token clears the adapter's session flag, so whether it ran is read first.
    const bool wasStarted = adjust_->GetSessionStarted();
    adjust_->Initialize(token, sdkMode(mode));
    // sessionActive_ also covers an adapter that wasn't started before, so it joins the running
    // game session with its new token.
    if (wasStarted || sessionActive_) {
        adjust_->StartSession();
    }
    settings()->setString(token, kAdjustKey);
}

void KestraneAnalyticsManager::SetUserIDToFlurry(const std::string& userId) {
    if (flurry_) {
        flurry_->SetUserID(userId);
    }
}

// Sessions ----------------------------------------------------------------------------------------

void KestraneAnalyticsManager::StartSession() {
    // Set even if no client exists or some refuse to start. The Reinitialize methods read it to
    // start a client as soon as its key or user id arrives. The Initialize methods don't read it,
    // so a client created after this call isn't started by them.
    sessionActive_ = true;
    if (inHouse_)
        inHouse_->StartSession();
    if (kontagent_)
        kontagent_->StartSession();
    if (abUserKontagent_)
        abUserKontagent_->StartSession();
    if (flurry_)
        flurry_->StartSession();
    if (adjust_)
        adjust_->StartSession();
    if (eventTracker_)
        eventTracker_->StartSession();
    if (social_)
        social_->FbLogActivateApp();
}

void KestraneAnalyticsManager::StopSession() {
    // Cleared first, so a key that arrives between sessions is not taken as a reason to start.
    // Only the in-house and the Kontagent clients are told to stop; the others get no call here.
    sessionActive_ = false;
    if (inHouse_)
        inHouse_->StopSession();
    if (kontagent_)
        kontagent_->StopSession();
    if (abUserKontagent_)
        abUserKontagent_->StopSession();
}

// Keys and sender ids -------------------------------------------------------------------------------

std::string KestraneAnalyticsManager::GetKontagentSenterId() {
    // The adapter itself would ask the platform even with an empty key, so the check is made here.
    if (!kontagent_ || kontagent_->GetLoggingKey().empty()) {
        return std::string();
    }
    return kontagent_->GetKontagentSenderId();
}

std::string KestraneAnalyticsManager::GetABUserKontagentSenterId() {
    return abUserKontagent_ ? abUserKontagent_->GetKontagentSenderId() : std::string();
}

std::string KestraneAnalyticsManager::GetKontagentKey() {
    return kontagent_ ? kontagent_->GetLoggingKey() : std::string();
}

std::string KestraneAnalyticsManager::GetABUserKontagentKey() {
    return abUserKontagent_ ? abUserKontagent_->GetLoggingKey() : std::string();
}

// Delivery ------------------------------------------------------------------------------------------

void KestraneAnalyticsManager::sendKontagent(bool abUserToo, const std::string& category,
                                             const std::string& subcategory, const std::string& thirdLevel,
                                             const std::string& eventName, const std::string& level,
                                             const std::string& value, const std::string& extra) {
    // The main client always gets the event if it exists; the AB user client gets the same fields
    // only when the caller asks for it. Neither adapter checks for a started session, so events
    // may go out before one.
    if (kontagent_)
        kontagent_->LogEvent(category, subcategory, thirdLevel, eventName, level, value, extra);
    if (abUserToo && abUserKontagent_) {
        abUserKontagent_->LogEvent(category, subcategory, thirdLevel, eventName, level, value, extra);
    }
}

void KestraneAnalyticsManager::sendInHouse(const std::string& category, const std::string& action,
                                           const std::string& label, const std::string& value1,
                                           const std::string& value2, const std::string& value3,
                                           const std::string& coins, const std::string& xp,
                                           const std::string& other) {
    // Nothing is buffered for a client that doesn't exist yet. Once KEInHouseAnalytics is there,
    // it queues the record even outside a session.
    if (inHouse_)
        inHouse_->TrackInhouseAnalytics(category, action, label, value1, value2, value3, coins, xp, other);
}

void KestraneAnalyticsManager::sendSocial(
    const char* eventName, double value,
    std::initializer_list<std::pair<const char*, std::string>> parameters) {
    // Checked before the dictionary is built, so callers need no check of their own.
    if (!social_) {
        return;
    }
    engine::Dictionary* dictionary = engine::Dictionary::create();
    // Held for the length of this method and let go after the call, so the manager keeps no
    // reference to it.
    dictionary->retain();
    for (const auto& [key, text] : parameters) {
        dictionary->setObject(engine::String::create(text), key);
    }
    social_->FbLogEvent(eventName, value, dictionary);
    dictionary->release();
}

// Events --------------------------------------------------------------------------------------------

void KestraneAnalyticsManager::TrackCustomActivityStart(const std::string& name) {
    // Only the name is given; the two other texts stay empty.
    if (eventTracker_)
        eventTracker_->TrackActivityStart(name, kEmpty, kEmpty);
}

void KestraneAnalyticsManager::TrackCustomActivityEnd(const std::string& name, long duration) {
    if (eventTracker_)
        eventTracker_->TrackActivityEnd(name, duration, kEmpty);
}

void KestraneAnalyticsManager::TrackGameSessionStart(const std::string& a1, const std::string& a2,
                                                     const std::string& a3, const std::string& a4,
                                                     const std::string& a5) {
    // The five texts skip the middle of the record: a1 is the label, a2 is value 1, values 2 and 3
    // are empty, and a3 to a5 fill coins, xp and other. The end and quit events use the same
    // layout.
    sendInHouse("player_action", "session_start", a1, a2, kEmpty, kEmpty, a3, a4, a5);
}

void KestraneAnalyticsManager::TrackGameSessionEnd(const std::string& a1, const std::string& a2,
                                                   const std::string& a3, const std::string& a4,
                                                   const std::string& a5) {
    sendInHouse("player_action", "session_complete", a1, a2, kEmpty, kEmpty, a3, a4, a5);
}

void KestraneAnalyticsManager::TrackGameSessionQuit(const std::string& a1, const std::string& a2,
                                                    const std::string& a3, const std::string& a4,
                                                    const std::string& a5) {
    sendInHouse("player_action", "session_quit", a1, a2, kEmpty, kEmpty, a3, a4, a5);
}

void KestraneAnalyticsManager::TrackStartGameLoading() {
    // Two clocks start together. This one stays put for the total, while the step clock is moved
    // on by each loading step.
    loadingStartTime_ = engine::Clock::nowSeconds();
    loadingStepTime_ = engine::Clock::nowSeconds();
    sendKontagent(true, "sysops", "loading", kEmpty, "started_loading", kEmpty, kEmpty, kEmpty);
    sendInHouse("sysops", "loading", "started_loading", kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty);
    if (eventTracker_)
        eventTracker_->TrackLoadingStart();
}

// Reports the whole seconds since the previous step and restarts the step clock. With loading
// started at 100 and steps at 103 and 108, the steps report "3" and "5"; a finish at 110 reports a
// total of "10".
void KestraneAnalyticsManager::trackLoadingStep(const char* eventName) {
    // Before loading started there is no step to time: 0, not the seconds since 1970.
    const std::int64_t now = engine::Clock::nowSeconds();
    const std::string seconds = std::to_string(loadingStepTime_ == 0 ? 0 : now - loadingStepTime_);
    sendKontagent(true, "sysops", "loading", kEmpty, eventName, kEmpty, seconds, kEmpty);
    sendInHouse("sysops", "loading", eventName, seconds, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty);
    // The clock is read again after sending, so time spent on the events above doesn't count
    // towards the next step. This happens even if loading was never started, and the following
    // step is then timed from here.
    loadingStepTime_ = engine::Clock::nowSeconds();
}

void KestraneAnalyticsManager::TrackGameDataLoading() {
    trackLoadingStep("game_data_loading");
}

void KestraneAnalyticsManager::TrackUserDataLoading() {
    trackLoadingStep("user_data_loading");
}

void KestraneAnalyticsManager::TrackFBLoginSuccess() {
    // Counts as a loading step, so it also restarts the step clock; a login between two data steps
    // shortens the time reported for the later one.
    trackLoadingStep("fb_login_success");
}

void KestraneAnalyticsManager::TrackFinishGameLoading() {
    const std::int64_t now = engine::Clock::nowSeconds();
    // Measured from loadingStartTime_, which is not cleared here, so a second finish would count
    // from the same start. It is 0 if loading was never started.
    const std::string total = std::to_string(loadingStartTime_ == 0 ? 0 : now - loadingStartTime_);
    // Sends one client both of its events before the other client gets any, completion first and
    // then the time. sendKontagent would alternate between the clients.
    const auto both = [&](KEKontagentAdapter* adapter) {
        if (!adapter)
            return;
        adapter->LogEvent("sysops", "loading", kEmpty, "loading_complete", kEmpty, kEmpty, kEmpty);
        adapter->LogEvent("sysops", "loading", kEmpty, "load_time", kEmpty, total, kEmpty);
    };
    both(kontagent_);
    both(abUserKontagent_);
    // The same two events as two records; the seconds stand in value 1 of the second.
    sendInHouse("sysops", "loading", "loading_complete", kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty);
    sendInHouse("sysops", "loading", "load_time", total, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty);
    if (eventTracker_)
        eventTracker_->TrackLoadingComplete();
}

void KestraneAnalyticsManager::TrackLocalNotification(const std::string& name) {
    // The notification's name is the event name, filed under the same "loading" group as the
    // loading steps. The in-house client isn't told.
    sendKontagent(true, "sysops", "loading", kEmpty, name, kEmpty, kEmpty, kEmpty);
}

void KestraneAnalyticsManager::TrackProductLoadSuccess() {
    // Only the in-house client learns how the product list loaded.
    sendInHouse("sysops", "loading", "iap_loading_success", kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty);
}

void KestraneAnalyticsManager::TrackProductLoadFailed() {
    sendInHouse("sysops", "loading", "iap_loading_failed", kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty);
}

void KestraneAnalyticsManager::TrackCheckoutInitiated(const std::string& productId,
                                                      const std::string& price) {
    // The price text is parsed into the event's value, while product, currency and a fixed item
    // count of one travel as parameters.
    sendSocial("fb_mobile_initiated_checkout", lumora::StringToNumber<double>(price),
               {{"fb_num_items", "1"}, {"fb_currency", kCurrency}, {"fb_content_id", productId}});
}

void KestraneAnalyticsManager::TrackPurchaseValidationStart(
    const std::string& kind, const std::string& productId, const std::string& price,
    const std::string& detail, const std::string& coins, const std::string& xp, const std::string& other) {
    // The record's order differs from the parameters: product, detail and price fill values 1 to
    // 3. The kind goes into the action, so "sale" gives "purchase_sale". The outcome is the label,
    // here and in the success, cancel and failure events.
    sendInHouse("economy", "purchase_" + kind, "validation_start", productId, detail, price, coins, xp,
                other);
}

void KestraneAnalyticsManager::TrackPurchaseSuccess(const std::string& kind, const std::string& productId,
                                                    const std::string& price, const std::string& detail,
                                                    const std::string& analyticsValue,
                                                    const std::string& coins, const std::string& xp,
                                                    const std::string& other) {
    // The in-house record comes first and carries the full product id; the Kontagent event below
    // uses only its tail.
    sendInHouse("economy", "purchase_" + kind, "success", productId, detail, price, coins, xp, other);
    const std::string tail = productTail(productId);
    // analyticsValue is used only here, in the Kontagent value field; the in-house record carries
    // the price instead.
    sendKontagent(true, "gui", "purchase_cart", tail + "_purchase_success", tail + "_purchased", kEmpty,
                  analyticsValue, kEmpty);
    const float amount = lumora::StringToNumber<float>(price);
    if (flurry_)
        flurry_->LogRevenueEvent(productId, amount);
    // Adjust gets the price times 100, so "4.99" arrives as about 499, while Flurry above gets it
    // unscaled.
    if (adjust_)
        adjust_->TrackRevenue(amount * 100.0f);
    if (eventTracker_)
        eventTracker_->TrackPurchase(productId, price);
    if (social_) {
        // Parsed again as a double rather than widened from the float, which would turn 4.99 into
        // about 4.98999977.
        const double value = lumora::StringToNumber<double>(price);
        sendSocial("fb_mobile_purchase", value,
                   {{"fb_num_items", "1"}, {"fb_currency", kCurrency}, {"fb_content_id", productId}});
        // Facebook gets two calls for a purchase: the named event above and this purchase log. The
        // outer check is for this call, as sendSocial has its own.
        social_->FbLogPurchase(value, kCurrency, productId);
    }
}

void KestraneAnalyticsManager::TrackPurchaseCancel(const std::string& kind, const std::string& productId,
                                                   const std::string& price, const std::string& coins,
                                                   const std::string& xp, const std::string& other,
                                                   const std::string& reason) {
    // The in-house record keeps the whole reason, in value 2.
    sendInHouse("economy", "purchase_" + kind, "cancel", productId, reason, price, coins, xp, other);
    // The reason is the event name here, cut to its first 20 bytes; a shorter or empty one passes
    // unchanged. False keeps the event from the AB user client, unlike a success or a failure.
    sendKontagent(false, "gui", "purchase_cart", productTail(productId) + "_purchase_cancel",
                  reason.substr(0, kKontagentReasonLength), kEmpty, kEmpty, kEmpty);
}

void KestraneAnalyticsManager::TrackPurchaseFailure(const std::string& kind, const std::string& productId,
                                                    const std::string& price, const std::string& reason,
                                                    const std::string& coins, const std::string& xp,
                                                    const std::string& other, const std::string& extra) {
    // The two texts part ways: extra goes to value 2 of the in-house record, and the reason,
    // uncut, becomes the Kontagent event name.
    sendInHouse("economy", "purchase_" + kind, "fail", productId, extra, price, coins, xp, other);
    sendKontagent(true, "gui", "purchase_cart", productTail(productId) + "_purchase_fail", reason, kEmpty,
                  kEmpty, kEmpty);
}

void KestraneAnalyticsManager::TrackLevelUp(int newLevel, int oldLevel, const std::string& coins,
                                            const std::string& xp, const std::string& other) {
    const std::string level = std::to_string(newLevel);
    // The new level is in value 1 and the label is empty. The old level goes only to the event
    // tracker.
    sendInHouse("game_action", "level_up", kEmpty, level, kEmpty, kEmpty, coins, xp, other);
    // The tracker is given the old level first, the reverse of this method's parameters.
    if (eventTracker_)
        eventTracker_->TrackLevelUp(oldLevel, newLevel, 0);
    sendSocial("fb_mobile_level_achieved", 0, {{"fb_level", level}});
}

void KestraneAnalyticsManager::TrackAchievementUnlocked(const std::string& description) {
    // Goes to Facebook alone, with the value 0 because no money is involved.
    sendSocial("fb_mobile_achievement_unlocked", 0, {{"fb_description", description}});
}

// Builds the in-house and Kontagent events for currency gained. With currency "coins", source
// "daily", amount 500 and kind 0, the in-house record is "economy", "source_coins", "daily",
// "500", and the Kontagent event is "economy", "source_free", "source_coins", "daily" with value
// "500". The machine, coins, xp and other texts reach only the in-house record.
void KestraneAnalyticsManager::trackSource(const std::string& currency, const std::string& source,
                                           std::int64_t amount, int kind, const std::string& machine,
                                           const std::string& coins, const std::string& xp,
                                           const std::string& other) {
    const std::string text = std::to_string(amount);
    const std::string action = "source_" + currency;
    sendInHouse("economy", action, source, text, machine, kEmpty, coins, xp, other);
    sendKontagent(true, "economy", kindWord(kind), action, source, kEmpty, text, kEmpty);
}

// The counterpart for currency spent. It takes no kind: the Kontagent subcategory is the fixed
// word "sink". The amount is sent with the sign it arrives with, so the direction is told by the
// action name.
void KestraneAnalyticsManager::trackSink(const std::string& currency, const std::string& sink,
                                         std::int64_t amount, const std::string& machine,
                                         const std::string& coins, const std::string& xp,
                                         const std::string& other) {
    const std::string text = std::to_string(amount);
    const std::string action = "sink_" + currency;
    sendInHouse("economy", action, sink, text, machine, kEmpty, coins, xp, other);
    sendKontagent(true, "economy", "sink", action, sink, kEmpty, text, kEmpty);
}

void KestraneAnalyticsManager::TrackPrimarySource(const std::string& source, std::int64_t amount, int kind,
                                                  const std::string& machine, const std::string& coins,
                                                  const std::string& xp, const std::string& other) {
    trackSource(primaryCurrency_, source, amount, kind, machine, coins, xp, other);
    // The event tracker has separate calls for the two currencies and gets only the amount,
    // without the source or the kind.
    if (eventTracker_)
        eventTracker_->TrackCoinSource(amount);
}

void KestraneAnalyticsManager::TrackSecondarySource(const std::string& source, std::int64_t amount, int kind,
                                                    const std::string& machine, const std::string& coins,
                                                    const std::string& xp, const std::string& other) {
    trackSource(secondaryCurrency_, source, amount, kind, machine, coins, xp, other);
    if (eventTracker_)
        eventTracker_->TrackSecondarySource(amount);
}

void KestraneAnalyticsManager::TrackPrimarySink(const std::string& sink, std::int64_t amount,
                                                const std::string& machine, const std::string& coins,
                                                const std::string& xp, const std::string& other) {
    // The currency name is read at the time of the call, so SetInGameCurrencyNames has to come
    // before the first source or sink; until then the default names are sent.
    trackSink(primaryCurrency_, sink, amount, machine, coins, xp, other);
    if (eventTracker_)
        eventTracker_->TrackCoinSink(amount);
}

void KestraneAnalyticsManager::TrackSecondarySink(const std::string& sink, std::int64_t amount,
                                                  const std::string& machine, const std::string& coins,
                                                  const std::string& xp, const std::string& other) {
    trackSink(secondaryCurrency_, sink, amount, machine, coins, xp, other);
    if (eventTracker_)
        eventTracker_->TrackSecondarySink(amount);
}

void KestraneAnalyticsManager::TrackFacebookShare() {
    // The action is both third level and event name, and the count is fixed at one. The in-house
    // record repeats the name in value 1 and has the count in value 2.
    sendKontagent(true, "virality", "stream", "post_sent", "post_sent", kEmpty, "1", kEmpty);
    sendInHouse("virality", "stream", "post_sent", "post_sent", "1", kEmpty, kEmpty, kEmpty, kEmpty);
}

void KestraneAnalyticsManager::TrackFacebookInvite(int invited) {
    // One event covers the whole batch, with the number invited as its value. A zero is sent too.
    const std::string count = std::to_string(invited);
    sendKontagent(true, "virality", "invite", "invite_sent", "invite_sent", kEmpty, count, kEmpty);
    sendInHouse("virality", "invite", "invite_sent", "invite_sent", count, kEmpty, kEmpty, kEmpty, kEmpty);
}

void KestraneAnalyticsManager::TrackTutorialStart() {
    // The tutorial's start and skip go only to the Kontagent clients; its completion also goes to
    // Facebook.
    sendKontagent(true, "gui", "FTP_tutorial", "tutorial", "tutorial_start", kEmpty, kEmpty, kEmpty);
}

void KestraneAnalyticsManager::TrackTutorialSkip() {
    sendKontagent(true, "gui", "FTP_tutorial", "tutorial", "tutorial_skip", kEmpty, kEmpty, kEmpty);
}

void KestraneAnalyticsManager::TrackTutorialComplete(int count) {
    const std::string text = std::to_string(count);
    // The same count is the Kontagent value and the item count for Facebook.
    sendKontagent(true, "gui", "FTP_tutorial", "tutorial", "tutorial_complete", kEmpty, text, kEmpty);
    sendSocial("fb_mobile_tutorial_completion", 0, {{"fb_num_items", text}});
}

void KestraneAnalyticsManager::TrackGUIEvents(const std::string& a1, const std::string& a2,
                                              const std::string& a3, const std::string& a4,
                                              const std::string& a5, const std::string& a6) {
    // The category is fixed, and false keeps these events to the main Kontagent client.
    sendKontagent(false, "gui", a1, a2, a3, a4, a5, a6);
}

void KestraneAnalyticsManager::TrackKontagentEvent(const std::string& category,
                                                   const std::string& subcategory,
                                                   const std::string& thirdLevel,
                                                   const std::string& eventName, const std::string& level,
                                                   const std::string& value, const std::string& extra) {
    // The way in for the poker and slot vocabularies. Fields pass unchanged, and both Kontagent
    // clients are addressed.
    sendKontagent(true, category, subcategory, thirdLevel, eventName, level, value, extra);
}

void KestraneAnalyticsManager::TrackInHouseEvent(const std::string& category, const std::string& action,
                                                 const std::string& label, const std::string& value1,
                                                 const std::string& value2, const std::string& value3,
                                                 const std::string& coins, const std::string& xp,
                                                 const std::string& other) {
    // Passes all nine fields unchanged; the slot machine unlock comes this way.
    sendInHouse(category, action, label, value1, value2, value3, coins, xp, other);
}

void KestraneAnalyticsManager::TrackFlurryEvent(const std::string& name,
                                                const engine::Dictionary* parameters) {
    // The dictionary is only lent for the call. With an empty Flurry key the adapter drops the
    // event.
    if (flurry_)
        flurry_->LogCustomEvent(name, parameters);
}

void KestraneAnalyticsManager::TrackAdjustEvent(const std::string& token) {
    if (adjust_)
        adjust_->TrackEvent(token);
}

void KestraneAnalyticsManager::TrackAAMEvent(const std::string& name) {
    if (eventTracker_)
        eventTracker_->TrackStandardEvent(name);
}

// Tests -------------------------------------------------------------------------------------------

void KestraneAnalyticsManager::SetClientFactory(std::shared_ptr<AnalyticsClientFactory> factory) {
    // Null brings the default factory back. Clients that already exist stay as they are; the new
    // factory is used the next time one is initialized, for instance after ResetForTesting.
    clientFactory() = factory ? std::move(factory) : std::make_shared<AnalyticsClientFactory>();
}

void KestraneAnalyticsManager::ResetForTesting() {
    // Goes over the addresses of the two members, so that the members themselves are cleared and
    // not copies of them.
    for (KEKontagentAdapter** adapter : {&kontagent_, &abUserKontagent_}) {
        if (*adapter)
            (*adapter)->release();
        *adapter = nullptr;
    }
    if (adjust_)
        adjust_->release();
    adjust_ = nullptr;
    if (flurry_)
        flurry_->release();
    flurry_ = nullptr;
    // These two are dropped by their smart pointers, while the adapters above are reference
    // counted and need a release.
    inHouse_.reset();
    eventTracker_.reset();
    social_ = nullptr;
    // The rest goes back to the starting state: no session, no loading times, default currency
    // names and no version. The stored keys and user ids remain, as does the client factory, so a
    // new Initialize finds the same settings.
    sessionActive_ = false;
    loadingStartTime_ = 0;
    loadingStepTime_ = 0;
    primaryCurrency_ = "primary";
    secondaryCurrency_ = "secondary";
    version_.clear();
}

}  // namespace kestrane
