#pragma once

#include <string>
#include <vector>

#include "app/desktop/RecordedCalls.h"

namespace desktop {

class DesktopJavaPart;

// The game's own Java class "com/kestrane/glimmerhall/MiscManager" on the desktop. Each scheduling
// of a local notification is appended as one JSON line to the documents file kNotificationLog
// (its method and arguments by name), which "clearAllLocalNotifications" empties; the key-value
// statics live in the documents file kValuesFile; "Init" delivers the push registration id, when
// one is set, once per process through the native callback, on the Java part's thread (the desktop
// has no push service, so by default there is none). The rest is recorded. Safe from any thread.
class DesktopMiscManager {
public:
    static constexpr const char* kNotificationLog = "LocalNotifications.log";
    static constexpr const char* kValuesFile = "MiscManagerValues.json";

    DesktopMiscManager() = delete;

    static std::vector<RecordedCall> calls();
    // The registration id that "Init" hands over; empty: none.
    static void setRegistrationId(const std::string& id);
    // Nothing recorded, no registration id.
    static void reset();
};

void registerMiscManager(DesktopJavaPart& javaPart);

}  // namespace desktop
