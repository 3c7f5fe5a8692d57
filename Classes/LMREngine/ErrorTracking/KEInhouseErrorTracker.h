#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"

namespace lumora {
class LMRTimer;
}

namespace kestrane {

class KEInhouseErrorQueueObject;

// The in-house error tracker. Reports are filed from anywhere on the GL thread, taken into a live
// queue at the next frame and mirrored in the stored settings ("KEInhouseErrorTrackerQueue"), and
// sent one at a time as form posts to the error tracker's "error_tracker.php" once `Initialize` has
// given the player's facts.
//
// Nothing that can still be delivered is lost: a report leaves the stored queue only when the
// tracker answered with a 2xx status, so a restart sends again what was in flight (each report
// carries a random "report_id" from its filing, which the tracker stores once). A failed send is
// retried after 5 s, the wait doubling up to 5 min, at most 5 times; then the report is dropped with
// a log line. At most 200 reports wait; past that the oldest go.
class KEInhouseErrorTracker : public engine::Object {
public:
    static constexpr const char* kStoredQueueKey = "KEInhouseErrorTrackerQueue";
    static constexpr const char* kEndpointPath = "error_tracker.php";
    static constexpr std::size_t kMaxQueuedReports = 200;
    static constexpr int kMaxRetries = 5;
    static constexpr double kFirstRetrySeconds = 5.0;
    static constexpr double kLongestRetrySeconds = 300.0;

    // Made on first use (restoring the stored queue); never destroyed.
    static KEInhouseErrorTracker* GetInstance();

    // The build's error-owner id, the owner of the framework's own reports.
    static const char* errorOwnerId();

    // GL thread. Files a report of "error_message", "error_tag", "owner_id" and "report_id", each a
    // text-typed framework string in its held (JSON-escaped) form. Never blocks, never fails.
    void TrackErrorMessage(const std::string& tag, const std::string& message, const std::string& owner);
    // The same with the message a dictionary (a failing server reply) written as compact JSON; the
    // keys go "error_tag", "owner_id", "error_message", "report_id".
    void TrackErrorMessage(const std::string& tag, const engine::Dictionary* message,
                           const std::string& owner);

    // Keeps the player's facts, enables sending and asks for the oldest waiting report to be sent.
    // The endpoint is read from the deployment's error tracker host here. Again after a reload, it
    // never puts a second report in flight.
    void Initialize(const std::string& userId, const std::string& appId, const std::string& platform,
                    const std::string& version);

    // Observers, registered at creation, delivered on the GL thread.
    void AddToQueue(engine::Object* queueObject);
    void ProcessFirstQueuedObject(engine::Object* ignored);
    void TrackCompleted(engine::Object* reply);

    bool isSendingEnabled() const { return sendingEnabled_; }
    const std::string& endpoint() const { return endpoint_; }
    const std::string& userId() const { return userId_; }
    const std::string& appId() const { return appId_; }
    const std::string& platform() const { return platform_; }
    const std::string& version() const { return version_; }
    std::size_t queuedCount() const { return liveQueue_->count(); }
    bool isSending() const { return inFlight_ != nullptr; }
    // Failed sends of the oldest report so far.
    int failedAttempts() const { return failedAttempts_; }
    // The wait before the retry that follows the given number of failed sends.
    static double retryDelaySeconds(int failedSends);

    // Identities empty and sending off again. For tests.
    void ResetIdentities();
    // Forgets the live queue, the report in flight and the retry wait, and restores the queue from
    // the stored settings as a new start would; identities and sending as ResetIdentities. For tests.
    void RestartForTesting();

private:
    KEInhouseErrorTracker();
    ~KEInhouseErrorTracker() override = default;

    void file(engine::Dictionary* report);
    void restoreStoredQueue();
    // The settings' array under the key, made when missing.
    engine::Array* storedQueue();
    void dropOldestBeyond(std::size_t limit);
    void removeReport(std::size_t index);
    void retryDue();
    void cancelRetry();

    bool sendingEnabled_ = false;
    std::string endpoint_;
    std::string userId_;
    std::string appId_;
    std::string userAgent_;
    std::string platform_;
    std::string version_;
    engine::Array* liveQueue_ = nullptr;             // KEInhouseErrorQueueObject, oldest first
    KEInhouseErrorQueueObject* inFlight_ = nullptr;  // the first live report while it is sent
    int failedAttempts_ = 0;
    lumora::LMRTimer* retryTimer_ = nullptr;  // retained while a retry waits
};

}  // namespace kestrane
