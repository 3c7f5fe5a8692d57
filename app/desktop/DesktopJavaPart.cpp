/*
 * Keeps two separate things under two mutexes: a table of handlers, which callStatic looks up and
 * runs on the caller's own thread, and a queue of callbacks, which one worker thread drains in
 * order. A handler whose result comes later posts a callback and returns at once.
 * installDesktopJavaPart fills the table before it hands the object to the engine.
 */
#include "app/desktop/DesktopJavaPart.h"

#include "app/desktop/DesktopAnalyticsVendors.h"
#include "app/desktop/DesktopAppLovinManager.h"
#include "app/desktop/DesktopDeviceUtils.h"
#include "app/desktop/DesktopFacebookManager.h"
#include "app/desktop/DesktopFileSaver.h"
#include "app/desktop/DesktopInAppBilling.h"
#include "app/desktop/DesktopLeanplumManager.h"
#include "app/desktop/DesktopMiscManager.h"
#include "app/desktop/DesktopTapjoyManager.h"
#include "engine/platform/BackgroundWork.h"

namespace desktop {

void DesktopJavaPart::registerMethod(const std::string& classPath, const std::string& method,
                                     const std::string& signature, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    handlers_[Key(classPath, method, signature)] = std::move(handler);
}

// The handlers stay in the table and are only hidden, so passing false brings the class back with
// the same ones.
void DesktopJavaPart::setClassMissing(const std::string& classPath, bool missing) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (missing) {
        missingClasses_.insert(classPath);
    } else {
        missingClasses_.erase(classPath);
    }
}

bool DesktopJavaPart::hasMethod(const std::string& classPath, const std::string& method,
                                const std::string& signature) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return missingClasses_.count(classPath) == 0 &&
           handlers_.count(std::tie(classPath, method, signature)) != 0;
}

std::optional<engine::JavaValue> DesktopJavaPart::callStatic(
    const std::string& classPath, const std::string& method, const std::string& signature,
    const std::vector<engine::JavaValue>& arguments) {
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (missingClasses_.count(classPath) != 0) {
            return std::nullopt;
        }
        const auto found = handlers_.find(std::tie(classPath, method, signature));
        if (found == handlers_.end()) {
            return std::nullopt;
        }
        // A copy, so that registerMethod may replace the table's entry while this call is still
        // running the handler.
        handler = found->second;
    }
    // Handlers run unlocked: a download may take seconds and other threads call meanwhile.
    return handler(arguments);
}

DesktopJavaPart::~DesktopJavaPart() {
    {
        std::lock_guard<std::mutex> lock(callbackMutex_);
        // Set under the lock, so the worker cannot test the flag, miss the notification and then
        // sleep for good.
        stopping_ = true;
    }
    callbackSignal_.notify_all();
    if (callbackThread_.joinable()) {
        if (std::this_thread::get_id() == callbackThread_.get_id()) {
            callbackThread_.detach();  // the last reference went in a callback: the thread ends itself
        } else {
            callbackThread_.join();
        }
    }
}

void DesktopJavaPart::postCallback(std::function<void()> callback) {
    {
        std::lock_guard<std::mutex> lock(callbackMutex_);
        // Counted until it has run: a replayed run's frames wait for it like for a server call.
        callbacks_.push_back(
            [ticket = std::make_shared<engine::BackgroundWork::Ticket>(), callback = std::move(callback)] {
                callback();
                ticket->done();
            });
        ++posted_;
        // Checked under the lock, so two first posts at once cannot start two threads.
        if (!callbackThread_.joinable()) {
            callbackThread_ = std::thread(&DesktopJavaPart::runCallbacks, this);
        }
    }
    callbackSignal_.notify_all();
}

// Both counters only grow, so later posts do not lengthen the wait: with posted_ at 5 and
// finished_ at 3 it ends once two more callbacks have run. Called from a callback it would never
// end, as that callback counts as finished only after it returns.
void DesktopJavaPart::waitForCallbacks() {
    std::unique_lock<std::mutex> lock(callbackMutex_);
    const std::uint64_t target = posted_;
    callbackSignal_.wait(lock, [this, target] { return finished_ >= target; });
}

bool DesktopJavaPart::isCallbackThread() const {
    std::lock_guard<std::mutex> lock(callbackMutex_);
    return std::this_thread::get_id() == callbackThread_.get_id();
}

void DesktopJavaPart::runCallbacks() {
    std::unique_lock<std::mutex> lock(callbackMutex_);
    for (;;) {
        callbackSignal_.wait(lock, [this] { return stopping_ || !callbacks_.empty(); });
        // An empty queue here means stopping_ is set. Testing the queue and not the flag lets
        // callbacks still waiting run first.
        if (callbacks_.empty()) {
            return;
        }
        std::function<void()> callback = std::move(callbacks_.front());
        callbacks_.pop_front();
        // Unlocked, because the callback may itself post another one, which takes this mutex.
        lock.unlock();
        callback();
        lock.lock();
        ++finished_;
        callbackSignal_.notify_all();
    }
}

// Leaves the callback queue alone: a Leanplum load posted earlier still runs afterwards and counts
// as a request again, so wait for the callbacks first when the counts matter.
void resetDesktopStandIns() {
    DesktopDeviceUtils::reset();
    DesktopMiscManager::reset();
    DesktopLeanplumManager::reset();
    DesktopTapjoyManager::reset();
    DesktopAppLovinManager::reset();
    DesktopFacebookManager::reset();
    DesktopInAppBilling::reset();
}

std::shared_ptr<DesktopJavaPart> installDesktopJavaPart() {
    auto javaPart = std::make_shared<DesktopJavaPart>();
    registerFileSaver(*javaPart);
    registerDeviceUtils(*javaPart);
    registerMiscManager(*javaPart);
    registerLeanplumManager(*javaPart);
    registerTapjoyManager(*javaPart);
    registerAppLovinManager(*javaPart);
    registerFacebookManager(*javaPart);
    registerInAppBilling(*javaPart);
    registerAnalyticsVendors(*javaPart);
    engine::JavaPart::setBackend(javaPart);
    return javaPart;
}

}  // namespace desktop
