/*
 * Stores a registration as plain pointers and later calls the target's member function through
 * them.
 */
#include "LMREngine/Notifications/LMRNotificationObserver.h"

namespace lumora {

LMRNotificationObserver::LMRNotificationObserver(engine::Object* target, LMRNotificationCallback callback,
                                                 std::string name, engine::Object* defaultObject)
    : target_(target), callback_(callback), name_(std::move(name)), defaultObject_(defaultObject) {}

// A removed registration would still be called: checking isRemoved is up to the caller.
void LMRNotificationObserver::ProcessNotificationObserver(engine::Object* payload) const {
    if (!target_ || !callback_) {
        return;
    }
    (target_->*callback_)(payload ? payload : defaultObject_);
}

}  // namespace lumora
