/*
 * Answers the game's static Java calls with handlers that registerMiscManager puts on a Java part.
 * The handlers share one MiscState for the whole process: scheduling calls go to its record and to
 * a log file, value calls read and rewrite a JSON file whole, Init hands over the registration id,
 * and the rest are recorded or answered at once. The state's mutex is not recursive, so clearLog
 * and readValues take no lock and count on their caller to hold it. RecordedCalls has its own
 * mutex, taken inside the state's where both are held.
 */
#include "app/desktop/DesktopMiscManager.h"

#include <json/json.h>

#include <mutex>
#include <sstream>

#include "app/desktop/DesktopDeviceUtils.h"
#include "app/desktop/DesktopJavaPart.h"
#include "app/desktop/JsonLines.h"
#include "engine/files/AtomicFile.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "engine/java/JavaNatives.h"
#include "engine/platform/Log.h"

namespace desktop {
namespace {

using engine::JavaValue;
using Arguments = std::vector<JavaValue>;

constexpr const char* kClass = "com/kestrane/glimmerhall/MiscManager";
constexpr const char* kTag = "DesktopMiscManager";
constexpr const char* kText = "Ljava/lang/String;";

struct MiscState {
    std::mutex mutex;  // also orders the writes of the two documents files
    RecordedCalls calls{kTag};
    std::string registrationId;
    // Raised by the first Init that finds an id. It stays false while the id is empty, so a later
    // Init can still deliver one.
    bool registrationDelivered = false;
};

// Built once at the first call, even when threads race for it, and shared by every Java part
// registered in the process, so recorded calls outlast one part until reset clears them.
MiscState& state() {
    static MiscState* shared = new MiscState();  // handlers may run while the process ends
    return *shared;
}

// Needs the state's mutex held. Writes the file whole with no text instead of deleting it; with an
// empty path it does nothing.
void clearLog() {
    const std::string path = engine::DocumentsFolder::resolve(DesktopMiscManager::kNotificationLog, kTag);
    if (!path.empty() && !engine::AtomicFile::writeWhole(path, "")) {
        engine::log(engine::LogPriority::Error, kTag, "cannot empty %s",
                    DesktopMiscManager::kNotificationLog);
    }
}

// A scheduling call: one JSON line with its arguments under the given names.
void registerScheduling(DesktopJavaPart& javaPart, const char* method, const std::string& signature,
                        std::vector<const char*> names) {
    // The handler outlives this call, so it holds its own copy of names. The method is captured as
    // a pointer, which must stay valid as long as the handler, as a string literal does.
    javaPart.registerMethod(kClass, method, signature, [method, names](const Arguments& arguments) {
        Json::Value line(Json::objectValue);
        line["method"] = method;
        // Names pair with arguments by position, and the shorter list ends the loop. A call with
        // 3600 under the names {"seconds"} gives a line with "method" and "seconds":3600; a method
        // without names logs its name alone.
        for (std::size_t i = 0; i < names.size() && i < arguments.size(); ++i) {
            line[names[i]] = JsonLines::valueOf(arguments[i]);
        }
        // One lock spans the record and the append, so both list the scheduling calls in the same
        // order and no clearing falls between them.
        std::lock_guard<std::mutex> lock(state().mutex);
        state().calls.record(method, arguments);
        JsonLines::append(DesktopMiscManager::kNotificationLog, line, kTag);
        return JavaValue();
    });
}

// For calls that have no further effect here. No file is touched, so the lock inside RecordedCalls
// is enough.
void registerRecorded(DesktopJavaPart& javaPart, const char* method, const std::string& signature) {
    javaPart.registerMethod(kClass, method, signature, [method](const Arguments& arguments) {
        state().calls.record(method, arguments);
        return JavaValue();
    });
}

// Needs the state's mutex held. The file is parsed anew at each call, with nothing cached. No
// path, an unreadable file, broken JSON or a root that is not an object all give an empty object,
// which callers can index by key.
Json::Value readValues() {
    const std::string path = engine::DocumentsFolder::resolve(DesktopMiscManager::kValuesFile, kTag);
    Json::Value values(Json::objectValue);
    const auto text = path.empty() ? std::nullopt : engine::FileUtils::readFile(path);
    if (text) {
        Json::CharReaderBuilder builder;
        std::string errors;
        std::istringstream in(*text);
        // Parsed into a separate value, so a parse that fails midway leaves values the empty
        // object.
        Json::Value read;
        if (Json::parseFromStream(builder, in, &read, &errors) && read.isObject()) {
            values = read;
        }
    }
    return values;
}

// Reads the file, changes one key and writes everything back. The lock spans all three steps:
// without it two threads could start from the same old text, and the later write would drop the
// earlier key. A failed write is logged but not reported to the Java caller.
void saveValue(const std::string& key, const Json::Value& value) {
    std::lock_guard<std::mutex> lock(state().mutex);
    Json::Value values = readValues();
    values[key] = value;
    const std::string path = engine::DocumentsFolder::resolve(DesktopMiscManager::kValuesFile, kTag);
    if (path.empty() || !engine::AtomicFile::writeWhole(path, JsonLines::compact(values))) {
        engine::log(engine::LogPriority::Error, kTag, "cannot keep %s", key.c_str());
    }
}

// A key that is not in the file gives a null value, which fails the getters' type checks and so
// leads to the caller's default. The result is a copy, since the parsed document ends with this
// call.
Json::Value storedValue(const std::string& key) {
    std::lock_guard<std::mutex> lock(state().mutex);
    return readValues()[key];
}

// Savers keep the JSON type of what they store, and getters answer the caller's default when it
// does not match: after SaveBoolean("k", true), GetInteger("k", 7) gives 7. Whole numbers are
// checked by range, not by saver: a 5 from SaveLong can be read with GetInteger, but 3000000000
// does not fit an int and gives the default.
void registerValues(DesktopJavaPart& javaPart) {
    const std::string text = kText;
    javaPart.registerMethod(kClass, "SaveBoolean", "(" + text + "Z)V", [](const Arguments& a) {
        saveValue(a[0].asText(), a[1].asBoolean());
        return JavaValue();
    });
    javaPart.registerMethod(kClass, "SaveInteger", "(" + text + "I)V", [](const Arguments& a) {
        saveValue(a[0].asText(), a[1].asInt());
        return JavaValue();
    });
    javaPart.registerMethod(kClass, "SaveLong", "(" + text + "J)V", [](const Arguments& a) {
        // The cast names the 64-bit type Json::Value has a constructor for, so the call does not
        // depend on which integer type asLong returns.
        saveValue(a[0].asText(), Json::Int64(a[1].asLong()));
        return JavaValue();
    });
    javaPart.registerMethod(kClass, "SaveString", "(" + text + text + ")V", [](const Arguments& a) {
        saveValue(a[0].asText(), a[1].asText());
        return JavaValue();
    });
    javaPart.registerMethod(kClass, "GetBoolean", "(" + text + "Z)Z", [](const Arguments& a) {
        const Json::Value value = storedValue(a[0].asText());
        return JavaValue::boolean(value.isBool() ? value.asBool() : a[1].asBoolean());
    });
    javaPart.registerMethod(kClass, "GetInteger", "(" + text + "I)I", [](const Arguments& a) {
        const Json::Value value = storedValue(a[0].asText());
        return JavaValue::integer(value.isInt() ? value.asInt() : a[1].asInt());
    });
    javaPart.registerMethod(kClass, "GetLong", "(" + text + "J)J", [](const Arguments& a) {
        const Json::Value value = storedValue(a[0].asText());
        return JavaValue::longInteger(value.isInt64() ? value.asInt64() : a[1].asLong());
    });
    javaPart.registerMethod(kClass, "GetString", "(" + text + text + ")" + text, [](const Arguments& a) {
        const Json::Value value = storedValue(a[0].asText());
        return JavaValue::text(value.isString() ? value.asString() : a[1].asText());
    });
}

}  // namespace

std::vector<RecordedCall> DesktopMiscManager::calls() {
    return state().calls.calls();
}

// The id is just stored; the next Init hands it over, unless one was already delivered since the
// last reset.
void DesktopMiscManager::setRegistrationId(const std::string& id) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().registrationId = id;
}

// Clears the state in memory; both documents files stay. With the flag down again, an id set
// afterwards is delivered by the next Init.
void DesktopMiscManager::reset() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().calls.clear();
    state().registrationId.clear();
    state().registrationDelivered = false;
}

void registerMiscManager(DesktopJavaPart& javaPart) {
    const std::string text = kText;
    DesktopJavaPart* part = &javaPart;  // owns these handlers
    javaPart.registerMethod(kClass, "Init", "()V", [part](const Arguments& arguments) {
        state().calls.record("Init", arguments);
        std::string id;
        {
            // The flag is tested and raised under one lock, so of two Inits at once just one
            // delivers. The id is copied out, and the lock ends with this block, before other
            // classes are called.
            std::lock_guard<std::mutex> lock(state().mutex);
            if (state().registrationDelivered || state().registrationId.empty()) {
                return JavaValue();
            }
            state().registrationDelivered = true;
            id = state().registrationId;
        }
        // Set before the callback is posted, so the id is already in place when the native side
        // hears of it.
        DesktopDeviceUtils::setPushRegistrationId(id);
        // The lambda carries its own copy of the id, because it may run after this handler has
        // returned.
        part->postCallback([id] {
            engine::JavaNatives::call(kClass, "nativeSaveRegistrationIDCallBack", {JavaValue::text(id)});
        });
        return JavaValue();
    });
    javaPart.registerMethod(kClass, "GetVersionName", "()" + text, [](const Arguments&) {
        return JavaValue::text(DesktopDeviceUtils::versionName());
    });
    javaPart.registerMethod(kClass, "GetFBAppID", "()" + text, [](const Arguments&) {
        return JavaValue::text(DesktopDeviceUtils::facebookAppId());
    });
    // True on the thread that runs the posted callbacks, which stands for the Java main thread
    // here.
    javaPart.registerMethod(kClass, "isMainThread", "()Z", [part](const Arguments&) {
        return JavaValue::boolean(part->isCallbackThread());
    });
    // The names must agree with the signature's parameters in number and order: "(I" plus one text
    // is an int and a string, so two names. J stands for a 64-bit long.
    registerScheduling(javaPart, "SetLocalNotificationForFreshInstallWithTimeRemaining", "(I" + text + ")V",
                       {"seconds", "message"});
    registerScheduling(javaPart, "SetLocalNotificationWithSpecificValuesWithTimeRemaining",
                       "(J" + text + text + ")V", {"seconds", "message", "key"});
    registerScheduling(javaPart, "SetLocalNotificationWithSpecificMessageswithStartDateAndEndDate",
                       "(II" + text + text + ")V", {"start", "end", "message", "key"});
    registerScheduling(javaPart, "SetLocalNotificationWithSpecificMessagesFromStartDay",
                       "(I" + text + text + ")V", {"start", "message", "key"});
    registerScheduling(javaPart, "SetLocalNotificationForHourlyBonus", "()V", {});
    registerScheduling(javaPart, "SetLocalNotificationForHourlyBonusWithTimeRemaining", "(I)V", {"seconds"});
    // Both empty the log file but keep the calls recorded so far, and are recorded themselves. The
    // pointer is captured by value, because the loop variable is gone when a handler runs.
    for (const char* clearing : {"clearAllLocalNotifications", "CancelAllLocalNotification"}) {
        javaPart.registerMethod(kClass, clearing, "()V", [clearing](const Arguments& arguments) {
            std::lock_guard<std::mutex> lock(state().mutex);
            state().calls.record(clearing, arguments);
            clearLog();
            return JavaValue();
        });
    }
    registerValues(javaPart);
    registerRecorded(javaPart, "VibrateDevice", "(I)V");
    registerRecorded(javaPart, "ShowSearch", "()V");
    registerRecorded(javaPart, "HideSearch", "()V");
    registerRecorded(javaPart, "ShowCrossPromo", "(" + text + ")V");
    registerRecorded(javaPart, "DownloadImages", "([" + text + "[" + text + ")V");
    registerRecorded(javaPart, "RemoveFile", "(" + text + ")V");
}

}  // namespace desktop
