/*
 * Answers the static methods of one Java class from a JSON object kept in process-wide state,
 * which is either downloaded from a server or set directly. The two loading methods only record
 * the call and queue load on the Java part's callback thread; load fetches the content, stores it
 * and then tells the native side. The getters read whatever is stored at that moment, so before
 * any content arrives they give empty text and false.
 */
#include "app/desktop/DesktopLeanplumManager.h"

#include <json/json.h>

#include <mutex>
#include <sstream>

#include "app/desktop/DesktopHttp.h"
#include "app/desktop/DesktopJavaPart.h"
#include "app/desktop/DesktopUnzip.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/java/JavaNatives.h"
#include "engine/platform/Log.h"

namespace desktop {
namespace {

using engine::JavaValue;
using Arguments = std::vector<JavaValue>;

// Serves both ways: the handlers are registered under it and load calls the native callback
// through it.
constexpr const char* kClass = "com/kestrane/glimmerhall/LeanplumManager";
constexpr const char* kTag = "DesktopLeanplumManager";
constexpr const char* kText = "Ljava/lang/String;";
// Passed to the content download and the archive download separately, not shared between them.
constexpr long kFetchTimeoutSeconds = 10;

// The mutex guards the fields below it except calls, which is recorded to and read without it.
// content is an object at all times, since parse accepts nothing else and setText indexes it by
// name.
struct RemoteState {
    std::mutex mutex;
    RecordedCalls calls{kTag};
    std::string serverBase;
    Json::Value content{Json::objectValue};
    std::string resourceFolder;
    int loadRequests = 0;
};

RemoteState& state() {
    static RemoteState* shared = new RemoteState();  // handlers may run while the process ends
    return *shared;
}

std::string compact(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

// A valid document that is not an object, such as [1], also fails. The value may have been written
// to by then, so callers must drop it on false.
bool parse(const std::string& text, Json::Value* value) {
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    return Json::parseFromStream(builder, in, value, &errors) && value->isObject();
}

// A value set as the Java side hands it over: JSON text, empty when the content has none.
std::string valueText(const Json::Value& content, const char* name) {
    const Json::Value& value = content[name];
    if (value.isNull())
        return std::string();
    // A string goes out without its JSON quotes, other values as JSON on one line: "abc" gives
    // abc, and {"a": 1} gives {"a":1}.
    return value.isString() ? value.asString() : compact(value);
}

// The content's resource archive, fetched and unpacked below the documents folder; the folder's
// path, or empty.
std::string unpackResources(const std::string& base, const Json::Value& content) {
    const Json::Value& archive = content["resourceArchive"];
    if (!archive.isString() || archive.asString().empty()) {
        // Content without an archive is normal, so nothing is logged.
        return std::string();
    }
    const auto bytes = httpGet(base + archive.asString(), kFetchTimeoutSeconds);
    const std::string folder =
        engine::DocumentsFolder::resolve(DesktopLeanplumManager::kResourceFolder, kTag);
    // Tested in this order, so nothing is unpacked unless the bytes arrived and the folder was
    // resolved. A failure here does not stop load: the content is still stored, with an empty
    // folder.
    if (!bytes || folder.empty() || !unzipInto(*bytes, folder)) {
        engine::log(engine::LogPriority::Error, kTag, "the resource archive %s did not arrive whole",
                    archive.asString().c_str());
        return std::string();
    }
    return folder;
}

// Without a server base nothing is fetched, and the content already set is announced as if it had
// just arrived.
void load() {
    std::string base;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        ++state().loadRequests;
        // Copied so that the mutex is free during the downloads; getters on other threads would
        // otherwise block on them. A base set meanwhile counts from the next load.
        base = state().serverBase;
    }
    Json::Value content;
    std::string folder;
    if (!base.empty()) {
        const auto text = httpGet(base + DesktopLeanplumManager::kContentPath, kFetchTimeoutSeconds);
        if (!text || !parse(*text, &content)) {
            engine::log(engine::LogPriority::Error, kTag, "no remote content at %s%s", base.c_str(),
                        DesktopLeanplumManager::kContentPath);
            // The earlier content and folder stay as they were, though the request has been
            // counted.
            return;  // as the service does offline: no callback, the game keeps waiting
        }
        folder = unpackResources(base, content);
    }
    std::string packs;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (!base.empty()) {
            // Content and folder change under one lock, so no getter runs between the two.
            state().content = content;
            state().resourceFolder = folder;
        }
        packs = valueText(state().content, "iapProducts");
    }
    // Called after the mutex is released: the native side may call a getter from here, which locks
    // the same non-recursive mutex.
    engine::JavaNatives::call(kClass, "nativeContentLoadedCallBack", {JavaValue::text(packs)});
}

// The handler keeps the field pointer, not a copy of the text, so pass a literal or something else
// that outlives the handler.
void registerText(DesktopJavaPart& javaPart, const char* method, const char* field) {
    javaPart.registerMethod(kClass, method, std::string("()") + kText, [field](const Arguments&) {
        std::lock_guard<std::mutex> lock(state().mutex);
        return JavaValue::text(valueText(state().content, field));
    });
}

void registerSwitch(DesktopJavaPart& javaPart, const char* method, const char* field) {
    javaPart.registerMethod(kClass, method, "()Z", [field](const Arguments&) {
        std::lock_guard<std::mutex> lock(state().mutex);
        const Json::Value& value = state().content[field];
        // Only a JSON true turns it on; a missing field, 1 or the text "true" gives false.
        return JavaValue::boolean(value.isBool() && value.asBool());
    });
}

void registerRecorded(DesktopJavaPart& javaPart, const char* method, const std::string& signature) {
    javaPart.registerMethod(kClass, method, signature, [method](const Arguments& arguments) {
        state().calls.record(method, arguments);
        return JavaValue();
    });
}

}  // namespace

void DesktopLeanplumManager::setServerBase(const std::string& base) {
    std::lock_guard<std::mutex> lock(state().mutex);
    // Paths are appended directly, so the base must end in a slash: "host" becomes "host/",
    // "host/" stays, and empty stays empty, which means no server.
    state().serverBase = base.empty() || base.back() == '/' ? base : base + "/";
}

void DesktopLeanplumManager::setContent(const std::string& json) {
    Json::Value content;
    if (!parse(json, &content)) {
        // Unreadable text empties the content instead of keeping the old one.
        content = Json::Value(Json::objectValue);
    }
    std::lock_guard<std::mutex> lock(state().mutex);
    state().content = content;
}

void DesktopLeanplumManager::setText(const std::string& field, const std::string& text) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().content[field] = text;
}

void DesktopLeanplumManager::setResourceFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().resourceFolder = folder;
}

// Counts loads that have begun to run, not calls of the loading methods, so wait for the callbacks
// before reading it.
int DesktopLeanplumManager::loadRequests() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().loadRequests;
}

std::vector<RecordedCall> DesktopLeanplumManager::calls() {
    return state().calls.calls();
}

void DesktopLeanplumManager::reset() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().calls.clear();
    state().serverBase.clear();
    state().content = Json::Value(Json::objectValue);
    state().resourceFolder.clear();
    state().loadRequests = 0;
}

void registerLeanplumManager(DesktopJavaPart& javaPart) {
    const std::string text = kText;
    DesktopJavaPart* part = &javaPart;  // owns these handlers
    for (const char* loading : {"LoadData", "ForceReload"}) {
        javaPart.registerMethod(kClass, loading, "()V", [part, loading](const Arguments& arguments) {
            state().calls.record(loading, arguments);
            // The handler returns before anything is fetched; the result comes through the native
            // callback.
            part->postCallback(load);
            return JavaValue();
        });
    }
    javaPart.registerMethod(kClass, "GetResourceFolderName", "()" + text, [](const Arguments&) {
        std::lock_guard<std::mutex> lock(state().mutex);
        return JavaValue::text(state().resourceFolder);
    });
    registerText(javaPart, "GetIAPProducts", "iapProducts");
    registerText(javaPart, "GetLTEMValues", "ltemValues");
    registerText(javaPart, "GetNPSValues", "npsValues");
    registerText(javaPart, "GetDDValues", "ddValues");
    registerText(javaPart, "GetOOCValues", "oocValues");
    registerText(javaPart, "GetLOCValues", "locValues");
    registerText(javaPart, "GetOfferButtonValues", "offerButtonValues");
    registerText(javaPart, "GetDailyDealButtonText", "dailyDealButtonText");
    registerSwitch(javaPart, "IsDailyDealActive", "dailyDealActive");
    registerSwitch(javaPart, "IsGiftingActive", "giftingActive");
    // The signature is part of the lookup key and must match the caller's exactly: here a boolean
    // and three strings, returning nothing.
    registerRecorded(javaPart, "Initialize", "(Z" + text + text + text + ")V");
    registerRecorded(javaPart, "SetUserID", "(" + text + ")V");
    registerRecorded(javaPart, "TrackPurchase", "(" + text + "F)V");
    registerRecorded(javaPart, "TrackEvent", "(" + text + ")V");
}

}  // namespace desktop
