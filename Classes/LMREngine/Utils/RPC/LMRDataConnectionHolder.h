#pragma once

#include <string>

#include "LMREngine/Notifications/LMRNotificationObserver.h"
#include "engine/base/Object.h"

namespace lumora {

// Waits for the reply of one JSON-RPC call (the notification named after its method) and turns it
// into exactly one callback on the GL thread. Its targets are not retained: they must outlive the
// call. It holds its own reference from the call until the reply is handled.
class LMRDataConnectionHolder : public engine::Object {
public:
    LMRDataConnectionHolder(engine::Object* successTarget, LMRNotificationCallback successCallback,
                            engine::Object* failureTarget, LMRNotificationCallback failureCallback,
                            const std::string& methodName);

    // The notification callback; the object is the engine string posted under the method's name.
    void Response(engine::Object* object);
    // Stops observing and lets the holder go at the end of the frame.
    void addToRemoveArray();

    const std::string& methodName() const { return methodName_; }

private:
    void succeed(engine::Object* result);
    void fail(engine::Object* reason);

    engine::Object* successTarget_;
    LMRNotificationCallback successCallback_;
    engine::Object* failureTarget_;
    LMRNotificationCallback failureCallback_;
    std::string methodName_;
};

}  // namespace lumora
