#pragma once

#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationObject.h"
#include "LMREngine/Notifications/LMRNotificationObserver.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"

namespace lumora {

// The one notification centre. Any thread may post; the GL thread registers, removes and delivers,
// once per frame in ProcessFiredNotifications. Posts queue under a lock; callbacks run without it.
// A notification keeps its payload alive until the frame that delivers it has ended.
class LMRNotificationCenter {
public:
    static LMRNotificationCenter* sharedNotificationCenter();

    LMRNotificationCenter(const LMRNotificationCenter&) = delete;
    LMRNotificationCenter& operator=(const LMRNotificationCenter&) = delete;

    // GL thread. A target already registered under the name keeps its first registration. The
    // default object is what the callback receives for a notification without payload.
    void addObserver(engine::Object* target, LMRNotificationCallback callback, const std::string& name,
                     engine::Object* defaultObject);
    template <typename Target, typename Class>
    void addObserver(Target* target, void (Class::*callback)(engine::Object*), const std::string& name,
                     engine::Object* defaultObject = nullptr) {
        static_assert(std::is_base_of<engine::Object, Class>::value && std::is_base_of<Class, Target>::value,
                      "the callback must be a member of the target, an engine object");
        addObserver(static_cast<engine::Object*>(target), static_cast<LMRNotificationCallback>(callback),
                    name, defaultObject);
    }
    // GL thread. Removes every registration of the target under the name.
    void removeObserver(const engine::Object* target, const std::string& name);

    // Any thread. With `unique`, the first pending notification of the same name is dropped first.
    void postNotification(const std::string& name, bool unique = false);
    void postNotification(const std::string& name, engine::Object* payload, bool unique = false);

    // GL thread, once per frame: delivers what was posted before the call, in posting order.
    // Anything posted meanwhile waits for the next frame.
    void ProcessFiredNotifications();
    void ProcessNotification(const LMRNotificationObject* notification);

    std::size_t pendingCount() const;

private:
    LMRNotificationCenter();

    mutable std::mutex lock_;
    std::vector<LMRNotificationObject*> pending_;  // each holds one reference
    // GL thread only from here on.
    engine::Dictionary* observers_;  // name -> engine::Array of LMRNotificationObserver
    std::vector<LMRNotificationObject*> spareBatch_;
    std::vector<std::vector<LMRNotificationObserver*>> snapshots_;  // one per nested delivery
    std::size_t deliveryDepth_ = 0;
};

}  // namespace lumora
