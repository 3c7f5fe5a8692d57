/*
 * Queues posted notifications and later delivers them to the observers registered under the same
 * name. Posting only changes pending_ under lock_; callbacks run when ProcessFiredNotifications
 * takes the whole queue. Registrations and the delivery snapshots are used without that lock, so
 * adding, removing and processing must happen on one thread. A post made inside a callback waits
 * for the next processing call.
 */
#include "LMREngine/Notifications/LMRNotificationCenter.h"

#include "engine/base/Array.h"
#include "engine/platform/Log.h"

namespace lumora {
namespace {
constexpr const char* kTag = "LMRNotificationCenter";
}

LMRNotificationCenter* LMRNotificationCenter::sharedNotificationCenter() {
    static LMRNotificationCenter* center = new LMRNotificationCenter();
    return center;
}

LMRNotificationCenter::LMRNotificationCenter() : observers_(new engine::Dictionary()) {}

void LMRNotificationCenter::addObserver(engine::Object* target, LMRNotificationCallback callback,
                                        const std::string& name, engine::Object* defaultObject) {
    auto* list = static_cast<engine::Array*>(observers_->objectForKey(name));
    if (!list) {
        list = new engine::Array();
        observers_->setObject(list, name);
        list->release();
    }
    // A target is registered once per name: a second call with another callback leaves the first
    // in place.
    for (const engine::Object* element : *list) {
        if (static_cast<const LMRNotificationObserver*>(element)->ContainsTarget(target)) {
            return;
        }
    }
    auto* observer = new LMRNotificationObserver(target, callback, name, defaultObject);
    list->addObject(observer);
    observer->release();
}

void LMRNotificationCenter::removeObserver(const engine::Object* target, const std::string& name) {
    auto* list = static_cast<engine::Array*>(observers_->objectForKey(name));
    if (!list) {
        return;
    }
    for (std::size_t i = 0; i < list->count();) {
        auto* observer = static_cast<LMRNotificationObserver*>(list->objectAt(i));
        engine::log(engine::LogPriority::Debug, kTag, "\n\n\n Remove %s\n\n\n", name.c_str());
        if (observer->ContainsTarget(target)) {
            // A running delivery may still hold this observer in its snapshot; the mark makes it
            // skip the callback.
            observer->markRemoved();
            list->removeObjectAt(i);
        } else {
            ++i;
        }
    }
    if (list->empty()) {
        observers_->removeObjectForKey(name);
    }
}

void LMRNotificationCenter::postNotification(const std::string& name, bool unique) {
    postNotification(name, nullptr, unique);
}

void LMRNotificationCenter::postNotification(const std::string& name, engine::Object* payload, bool unique) {
    auto* notification = new LMRNotificationObject(name, payload);
    LMRNotificationObject* dropped = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Drops the oldest queued post of this name, and the new one goes to the back: with A, B
        // queued, a unique A leaves B, A.
        if (unique) {
            for (auto it = pending_.begin(); it != pending_.end(); ++it) {
                if ((*it)->name() == name) {
                    dropped = *it;
                    pending_.erase(it);
                    break;
                }
            }
        }
        pending_.push_back(notification);
    }
    // Outside the lock: dropping the payload may run its destructor.
    if (dropped) {
        dropped->release();
    }
}

void LMRNotificationCenter::ProcessFiredNotifications() {
    // Moving the storage out gives a nested call from a callback its own vector instead of the one
    // being walked here.
    std::vector<LMRNotificationObject*> batch = std::move(spareBatch_);
    batch.clear();
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The lock covers just the swap, so callbacks can post without deadlocking.
        batch.swap(pending_);
    }
    for (const LMRNotificationObject* notification : batch) {
        ProcessNotification(notification);
    }
    for (LMRNotificationObject* notification : batch) {
        notification->release();
    }
    batch.clear();
    // Keep the storage for the next frame; a nested call may have left some already.
    if (batch.capacity() > spareBatch_.capacity()) {
        spareBatch_ = std::move(batch);
    }
}

void LMRNotificationCenter::ProcessNotification(const LMRNotificationObject* notification) {
    const auto* list = static_cast<const engine::Array*>(observers_->objectForKey(notification->name()));
    if (!list || list->empty()) {
        return;
    }
    // One slot for each nesting level, which grows when a callback processes notifications itself.
    if (snapshots_.size() <= deliveryDepth_) {
        snapshots_.resize(deliveryDepth_ + 1);
    }
    // Callbacks may add and remove registrations; the snapshot keeps this delivery's list alive.
    std::vector<LMRNotificationObserver*> snapshot = std::move(snapshots_[deliveryDepth_]);
    ++deliveryDepth_;
    for (engine::Object* element : *list) {
        element->retain();
        snapshot.push_back(static_cast<LMRNotificationObserver*>(element));
    }
    // The list is not touched from here on, because a callback that removes the last observer also
    // drops the array from observers_. Observers added by a callback miss this notification.
    for (const LMRNotificationObserver* observer : snapshot) {
        if (observer->isRemoved()) {
            continue;
        }
        engine::log(engine::LogPriority::Debug, kTag, "\n\n\n%s\n\n\n", notification->name().c_str());
        observer->ProcessNotificationObserver(notification->getData());
    }
    for (LMRNotificationObserver* observer : snapshot) {
        observer->release();
    }
    snapshot.clear();
    --deliveryDepth_;
    // Found again by index, since a nested delivery may have resized snapshots_ and moved its
    // elements.
    snapshots_[deliveryDepth_] = std::move(snapshot);
}

std::size_t LMRNotificationCenter::pendingCount() const {
    // Other threads may post as soon as the lock is let go, so the count can be out of date on
    // return.
    std::lock_guard<std::mutex> guard(lock_);
    return pending_.size();
}

}  // namespace lumora
