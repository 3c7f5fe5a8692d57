/*
 * Sends the queue's batches one at a time. ProcessQueue takes a body from the queue, posts it and
 * keeps the connection; Response drops the batch if the reply confirms it, then releases the
 * connection. A non-null connection_ is the mark of an upload in flight, and a batch that was not
 * confirmed stays in the queue for a later ProcessQueue.
 */
#include "LMREngine/Analytics/LMRInHouseClient.h"

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/Network/LMRHTTPClient.h"
#include "engine/base/Dictionary.h"

namespace lumora {

LMRInHouseClient::LMRInHouseClient(const std::string& fileName, std::string replyNotification,
                                   const std::string& logTag)
    : queue_(fileName, logTag), replyNotification_(std::move(replyNotification)) {
    queue_.restore();
    setUserAgent(LMRFileSaverAdapter::GetUserAgent());
}

LMRInHouseClient::~LMRInHouseClient() {
    setPostDataConnection(nullptr);
    // Removed only if it was added; the notification centre would otherwise keep a callback into a
    // destroyed object.
    if (observing_) {
        LMRNotificationCenter::sharedNotificationCenter()->removeObserver(this, replyNotification_);
    }
}

void LMRInHouseClient::setPostDataConnection(LMRHTTPClient* connection) {
    engine::assignRetained(connection_, connection);
}

void LMRInHouseClient::observeReplies() {
    if (!observing_) {
        LMRNotificationCenter::sharedNotificationCenter()->addObserver(this, &LMRInHouseClient::Response,
                                                                       replyNotification_);
        observing_ = true;
    }
}

void LMRInHouseClient::addCommonMembers(engine::Dictionary& record,
                                        const std::string* const (&values)[9]) const {
    static const char* const keys[12] = {"app_id",     "user_id",   "platform",   "category",
                                         "action",     "opt_label", "opt_value1", "opt_value2",
                                         "opt_value3", "coins",     "xp",         "other"};
    // Texts in their held form, so the writer's output is JSON whatever they hold.
    const std::string* const all[12] = {&appId_,   &userId_,  &platform_, values[0], values[1], values[2],
                                        values[3], values[4], values[5],  values[6], values[7], values[8]};
    // Both arrays run in step: values[0] is all[3] and goes under "category", values[8] is all[11]
    // and goes under "other".
    for (std::size_t i = 0; i < 12; ++i) {
        record.setObject(LMRString::createWithRawString(*all[i]), keys[i]);
    }
}

void LMRInHouseClient::queueRecord(const std::string& record) {
    queue_.append(record);
}

void LMRInHouseClient::SaveQueuedData() {
    queue_.save();
}

void LMRInHouseClient::ProcessQueue() {
    // The connection is tested before a body is asked for, since a frozen batch gives the same
    // body each time and would be posted twice.
    if (queue_.empty() || connection_) {
        return;
    }
    // Registered before the request leaves, so its reply finds an observer.
    observeReplies();
    const std::string body = queue_.nextUploadBody();
    // The queue was not empty, so an empty body means the new batch could not be saved; its
    // records are back in the queue for a later call.
    if (body.empty()) {
        return;
    }
    setPostDataConnection(LMRHTTPClient::SendDataToServer(url_, userAgent_, body, replyNotification_,
                                                          LMRHTTPClient::Replies::SuccessOnly));
}

void LMRInHouseClient::Response(engine::Object* reply) {
    // A reply that comes when no upload is in flight, as after restoreQueue, confirms nothing.
    if (connection_ && LMRInHouseQueue::IsConfirmation(reply)) {
        queue_.confirmBatch();
    }
    // Released after a refusal too, or no further upload could start.
    setPostDataConnection(nullptr);
}

void LMRInHouseClient::restoreQueue() {
    setPostDataConnection(nullptr);
    queue_.restore();
}

}  // namespace lumora
