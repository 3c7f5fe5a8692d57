#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/java/JavaPart.h"

namespace desktop {

// The app's Java part on the desktop: a registry of C++ handlers that behave like the Java classes'
// static methods, looked up by class path, method name and JNI signature exactly as JNI would.
// Its callbacks into the native side (the activity's keys, a store's or the social network's
// results) run on a thread of its own, as the Java part's do on a device.
class DesktopJavaPart : public engine::JavaBackend {
public:
    using Handler = std::function<engine::JavaValue(const std::vector<engine::JavaValue>& arguments)>;

    DesktopJavaPart() = default;
    // Runs the callbacks still waiting, then ends the callback thread.
    ~DesktopJavaPart() override;
    DesktopJavaPart(const DesktopJavaPart&) = delete;
    DesktopJavaPart& operator=(const DesktopJavaPart&) = delete;

    // Queues a callback for the Java part's thread; callbacks run one at a time in the order posted.
    void postCallback(std::function<void()> callback);
    // Waits until every callback posted before this call has run. Not from a callback.
    void waitForCallbacks();
    // Whether the calling thread is the Java part's callback thread.
    bool isCallbackThread() const;

    // A handler replaces any earlier one for the same method.
    void registerMethod(const std::string& classPath, const std::string& method, const std::string& signature,
                        Handler handler);
    // Makes every method of the class unfindable, as in an app built without the class; for the
    // failure paths of callers.
    void setClassMissing(const std::string& classPath, bool missing);
    bool hasMethod(const std::string& classPath, const std::string& method,
                   const std::string& signature) const;

    std::optional<engine::JavaValue> callStatic(const std::string& classPath, const std::string& method,
                                                const std::string& signature,
                                                const std::vector<engine::JavaValue>& arguments) override;

private:
    using Key = std::tuple<std::string, std::string, std::string>;
    mutable std::mutex mutex_;
    // Looked up by the caller's own names (std::less<>): a call copies none of them, so a method
    // polled every few frames allocates nothing here.
    std::map<Key, Handler, std::less<>> handlers_;
    std::set<std::string> missingClasses_;

    void runCallbacks();
    mutable std::mutex callbackMutex_;
    std::condition_variable callbackSignal_;
    std::deque<std::function<void()>> callbacks_;
    std::uint64_t posted_ = 0;
    std::uint64_t finished_ = 0;
    bool stopping_ = false;
    std::thread callbackThread_;  // started by the first post
};

// A desktop Java part with every class this program has, installed as the engine's Java part.
std::shared_ptr<DesktopJavaPart> installDesktopJavaPart();
// Every stand-in class back at the state of a new process (their documents files stay). For tests.
void resetDesktopStandIns();

}  // namespace desktop
