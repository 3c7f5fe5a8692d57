#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"

namespace kestrane {

// The studio analytics manager. So far it keeps the calls it is asked, each as its name and its
// arguments ("TrackUserDataLoading", "ReinitializeAAMWithUser:ID", "ReinitializeKontagent:KEY:MODE");
// the analytics services come with it.
class KestraneAnalyticsManager : public engine::Object {
public:
    static KestraneAnalyticsManager* GetInstance();

    void ReinitializeInHouseAnalyticsWithUser(const std::string& userId);
    void ReinitializeAAMWithUser(const std::string& userId);
    void SetUserIDToFlurry(const std::string& userId);
    void TrackUserDataLoading();
    void TrackFacebookShare();
    // "TrackFacebookInvite:COUNT".
    void TrackFacebookInvite(int invited);
    void TrackGameDataLoading();
    void SetVersion(const std::string& version);
    void StartSession();
    void StopSession();
    void TrackStartGameLoading();
    void TrackFinishGameLoading();
    void TrackFBLoginSuccess();
    void TrackProductLoadFailed();
    // The Kontagent sender id of the player; so far the player id the analytics were given.
    std::string GetKontagentSenterId();
    // One event of the slot games' analytics: its seven texts, joined by ':' in the record.
    void TrackKontagentEvent(const std::string& category, const std::string& subcategory, const std::string& kind,
                             const std::string& action, const std::string& level, const std::string& value,
                             const std::string& extra);

    // The purchase events, each recorded as its name and its texts joined by ':'.
    void TrackCheckoutInitiated(const std::string& analyticsName, const std::string& analyticsPrice);
    void TrackPurchaseValidationStart(const std::string& category, const std::string& analyticsName,
                                      const std::string& analyticsPrice, const std::string& transactionId,
                                      const std::string& coins, const std::string& xp, const std::string& tokens);
    void TrackPurchaseSuccess(const std::string& category, const std::string& analyticsName, const std::string& amount,
                              const std::string& transactionId, const std::string& analyticsValue,
                              const std::string& coins, const std::string& xp, const std::string& tokens);
    void TrackPurchaseFailure(const std::string& category, const std::string& analyticsName,
                              const std::string& analyticsPrice, const std::string& reason, const std::string& coins,
                              const std::string& xp, const std::string& tokens, const std::string& error);
    void TrackPurchaseCancel(const std::string& category, const std::string& analyticsName,
                             const std::string& analyticsPrice, const std::string& coins, const std::string& xp,
                             const std::string& tokens, const std::string& error);
    // The logging keys and the A/B adapter's sender id; empty until the Kontagent adapters exist.
    std::string GetKontagentKey();
    std::string GetABUserKontagentKey();
    std::string GetABUserKontagentSenterId();

    // Kontagent keys of the main and the A/B-user adapter.
    void ReinitializeKontagent(const std::string& key, int mode);
    void ReinitializeKontagentABUser(const std::string& key, int mode);
    void DisableKontagentABUser();

    const std::vector<std::string>& calls() const { return calls_; }
    void Reset() { calls_.clear(); }

private:
    KestraneAnalyticsManager() = default;
    ~KestraneAnalyticsManager() override = default;

    std::vector<std::string> calls_;
};

}  // namespace kestrane
