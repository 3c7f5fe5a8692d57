#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "engine/base/Object.h"
#include "studio/services/analytics/AnalyticsClientFactory.h"
#include "studio/services/analytics/AnalyticsSDKMode.h"

namespace engine {
class Dictionary;
}

namespace kestrane {

class KEAdjustAdapter;
class KEFacebookAdapter;
class KEFlurryAdapter;
class KEKontagentAdapter;

// The one object through which the game reports analytics. Each client is made only when asked
// (the Initialize operations) and every event goes to each client present with the words of its
// vocabulary: the in-house client, the main and the A/B-user Kontagent adapters, Flurry, Adjust,
// the event tracker and the social network's app events. Keys and user ids stored in the settings
// win over what the caller gives. Fire-and-forget, GL thread only.
//
// There is one shared object for the process, of a class that is every vocabulary at once (the
// slot, poker and bingo managers derive virtually from this one), so each GetInstance answers a
// pointer of a class the object really is.
class KestraneAnalyticsManager : public engine::Object {
public:
    static KestraneAnalyticsManager* GetInstance();
    // The shared object as T: KestraneAnalyticsManager, KESlotsAnalyticsManager,
    // KEPokerAnalyticsManager or KEBingoAnalyticsManager.
    template <class T>
    static T* CreateInstance();

    // "iOS", "Android", "Amazon", "Windows" for 0 to 3, else empty.
    static std::string GetPlatform(int platform);

    void SetVersion(const std::string& version);
    const std::string& GetVersion() const { return version_; }
    void SetInGameCurrencyNames(const std::string& primary, const std::string& secondary);

    // Clients.
    void InitializeInHouseAnalytics(const std::string& appId, int platform, const std::string& trackerUrl);
    void ReinitializeInHouseAnalyticsWithUser(const std::string& userId);
    void InitializeKontagent(int mode);
    void InitializeKontagentABUser(int mode);
    void ReinitializeKontagent(const std::string& key, int mode);
    void ReinitializeKontagentABUser(const std::string& key, int mode);
    void DisableKontagentABUser();
    void InitializeFBAnalytics(const std::string& appId);
    void InitializeFlurry(const std::string& key);
    void ReinitializeFlurry(const std::string& key);
    void InitializeAAM(const std::string& appId, int platform, const std::string& version, int interval);
    void ReinitializeAAMWithUser(const std::string& userId);
    void InitializeAdjust(const std::string& token, int mode);
    void ReinitializeAdjust(const std::string& token, int mode);
    void SetUserIDToFlurry(const std::string& userId);

    // Sessions: a start reaches every client, a stop only the in-house and the Kontagent ones.
    void StartSession();
    void StopSession();
    bool sessionActive() const { return sessionActive_; }

    // The keys and sender ids the store sends with each receipt; empty without the adapter (the main
    // sender id also without its key).
    std::string GetKontagentSenterId();
    std::string GetABUserKontagentSenterId();
    std::string GetKontagentKey();
    std::string GetABUserKontagentKey();

    // Event vocabulary.
    void TrackCustomActivityStart(const std::string& name);
    void TrackCustomActivityEnd(const std::string& name, long duration);
    void TrackGameSessionStart(const std::string& a1, const std::string& a2, const std::string& a3,
                               const std::string& a4, const std::string& a5);
    void TrackGameSessionEnd(const std::string& a1, const std::string& a2, const std::string& a3,
                             const std::string& a4, const std::string& a5);
    void TrackGameSessionQuit(const std::string& a1, const std::string& a2, const std::string& a3,
                              const std::string& a4, const std::string& a5);
    void TrackStartGameLoading();
    void TrackGameDataLoading();
    void TrackUserDataLoading();
    void TrackFBLoginSuccess();
    void TrackFinishGameLoading();
    void TrackLocalNotification(const std::string& name);
    void TrackProductLoadSuccess();
    void TrackProductLoadFailed();
    void TrackCheckoutInitiated(const std::string& productId, const std::string& price);
    void TrackPurchaseValidationStart(const std::string& kind, const std::string& productId,
                                      const std::string& price, const std::string& detail,
                                      const std::string& coins, const std::string& xp,
                                      const std::string& other);
    void TrackPurchaseSuccess(const std::string& kind, const std::string& productId, const std::string& price,
                              const std::string& detail, const std::string& analyticsValue,
                              const std::string& coins, const std::string& xp, const std::string& other);
    void TrackPurchaseCancel(const std::string& kind, const std::string& productId, const std::string& price,
                             const std::string& coins, const std::string& xp, const std::string& other,
                             const std::string& reason);
    void TrackPurchaseFailure(const std::string& kind, const std::string& productId, const std::string& price,
                              const std::string& reason, const std::string& coins, const std::string& xp,
                              const std::string& other, const std::string& extra);
    void TrackLevelUp(int newLevel, int oldLevel, const std::string& coins, const std::string& xp,
                      const std::string& other);
    void TrackAchievementUnlocked(const std::string& description);
    // kind: 0 free, 1 paid, 2 free one-time; any other gives no Kontagent sub-category.
    void TrackPrimarySource(const std::string& source, std::int64_t amount, int kind,
                            const std::string& machine, const std::string& coins, const std::string& xp,
                            const std::string& other);
    void TrackSecondarySource(const std::string& source, std::int64_t amount, int kind,
                              const std::string& machine, const std::string& coins, const std::string& xp,
                              const std::string& other);
    void TrackPrimarySink(const std::string& sink, std::int64_t amount, const std::string& machine,
                          const std::string& coins, const std::string& xp, const std::string& other);
    void TrackSecondarySink(const std::string& sink, std::int64_t amount, const std::string& machine,
                            const std::string& coins, const std::string& xp, const std::string& other);
    void TrackFacebookShare();
    void TrackFacebookInvite(int invited);
    void TrackTutorialStart();
    void TrackTutorialSkip();
    void TrackTutorialComplete(int count);
    void TrackGUIEvents(const std::string& a1, const std::string& a2, const std::string& a3,
                        const std::string& a4, const std::string& a5, const std::string& a6);
    // One Kontagent event of seven texts to each Kontagent adapter.
    void TrackKontagentEvent(const std::string& category, const std::string& subcategory,
                             const std::string& thirdLevel, const std::string& eventName,
                             const std::string& level, const std::string& value, const std::string& extra);
    // One in-house event of nine texts.
    void TrackInHouseEvent(const std::string& category, const std::string& action, const std::string& label,
                           const std::string& value1, const std::string& value2, const std::string& value3,
                           const std::string& coins, const std::string& xp, const std::string& other);
    void TrackFlurryEvent(const std::string& name, const engine::Dictionary* parameters);
    void TrackAdjustEvent(const std::string& token);
    void TrackAAMEvent(const std::string& name);

    // The maker of the in-house client and the event tracker from the next Initialize on; null puts
    // the real ones back. For tests, as is the reset: every client dropped (a started Kontagent
    // session stops), the session inactive, times, names and version as new.
    static void SetClientFactory(std::shared_ptr<AnalyticsClientFactory> factory);
    void ResetForTesting();

protected:
    KestraneAnalyticsManager();
    ~KestraneAnalyticsManager() override;

private:
    void sendKontagent(bool abUserToo, const std::string& category, const std::string& subcategory,
                       const std::string& thirdLevel, const std::string& eventName, const std::string& level,
                       const std::string& value, const std::string& extra);
    void sendInHouse(const std::string& category, const std::string& action, const std::string& label,
                     const std::string& value1, const std::string& value2, const std::string& value3,
                     const std::string& coins, const std::string& xp, const std::string& other);
    void sendSocial(const char* eventName, double value,
                    std::initializer_list<std::pair<const char*, std::string>>);
    void rekeyKontagent(KEKontagentAdapter* adapter, const std::string& key, int mode, const char* storedKey,
                        bool logSteps);
    void trackLoadingStep(const char* eventName);
    void trackSource(const std::string& currency, const std::string& source, std::int64_t amount, int kind,
                     const std::string& machine, const std::string& coins, const std::string& xp,
                     const std::string& other);
    void trackSink(const std::string& currency, const std::string& sink, std::int64_t amount,
                   const std::string& machine, const std::string& coins, const std::string& xp,
                   const std::string& other);

    bool sessionActive_ = false;
    std::shared_ptr<InHouseEventsClient> inHouse_;
    KEKontagentAdapter* kontagent_ = nullptr;
    KEKontagentAdapter* abUserKontagent_ = nullptr;
    KEAdjustAdapter* adjust_ = nullptr;
    KEFlurryAdapter* flurry_ = nullptr;
    std::shared_ptr<EventTrackerClient> eventTracker_;
    KEFacebookAdapter* social_ = nullptr;  // the process's social network; not owned
    std::int64_t loadingStartTime_ = 0;
    std::int64_t loadingStepTime_ = 0;
    std::string primaryCurrency_ = "primary";
    std::string secondaryCurrency_ = "secondary";
    std::string version_;
};

template <>
KestraneAnalyticsManager* KestraneAnalyticsManager::CreateInstance<KestraneAnalyticsManager>();

}  // namespace kestrane
