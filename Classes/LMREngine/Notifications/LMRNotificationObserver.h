#pragma once

#include <string>

#include "engine/base/Object.h"

namespace lumora {

// A member function of an engine object that takes the notification's object.
using LMRNotificationCallback = void (engine::Object::*)(engine::Object*);

// One registration: a target, its callback and the name it listens to. It holds no reference on the
// target or the default object; targets remove their registrations before they go.
class LMRNotificationObserver : public engine::Object {
public:
    LMRNotificationObserver(engine::Object* target, LMRNotificationCallback callback, std::string name,
                            engine::Object* defaultObject);

    bool ContainsTarget(const engine::Object* object) const { return target_ == object; }
    // Calls the target with the payload, or with the default object when there is no payload.
    void ProcessNotificationObserver(engine::Object* payload) const;

    const std::string& name() const { return name_; }
    // Set when the registration leaves the table, so a delivery in progress skips it.
    bool isRemoved() const { return removed_; }
    void markRemoved() { removed_ = true; }

private:
    engine::Object* target_;
    LMRNotificationCallback callback_;
    std::string name_;
    engine::Object* defaultObject_;
    bool removed_ = false;
};

}  // namespace lumora
