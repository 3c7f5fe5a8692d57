/*
 * Answers the game's calls to the Java analytics classes on the desktop by writing each one to a
 * log file as a line of JSON. Registration ties a class path, method name and signature to a
 * handler that pairs the arguments with field names and appends the line. The sender id request is
 * logged the same way but also returns an id computed from its key. The log can be read back as
 * parsed JSON values.
 */
#include "app/desktop/DesktopAnalyticsVendors.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <mutex>

#include "app/desktop/DesktopJavaPart.h"
#include "app/desktop/JsonLines.h"
#include "engine/files/DocumentsFolder.h"

namespace desktop {
namespace {

using Arguments = std::vector<engine::JavaValue>;

constexpr const char* kTag = "DesktopAnalyticsVendors";
// JNI type descriptors for a Java string and, below, for an array of them.
constexpr const char* kText = "Ljava/lang/String;";
constexpr const char* kTexts = "[Ljava/lang/String;";

struct VendorClass {
    const char* path;
    const char* name;  // as the log names it
};

constexpr VendorClass kKontagent{"com/lumora/lmrjavalib/KEKontagentManager", "KEKontagentManager"};
constexpr VendorClass kFlurry{"com/lumora/lmrjavalib/KEFlurryManager", "KEFlurryManager"};
constexpr VendorClass kAdjust{"com/lumora/lmrjavalib/KEAdjustManager", "KEAdjustManager"};
constexpr VendorClass kGameAdjust{"com/kestrane/glimmerhall/AdjustManager", "AdjustManager"};

// One writer at a time, so lines from several threads never interleave.
std::mutex& logMutex() {
    // Allocated and never freed, so a thread that still logs while the process ends finds a live
    // mutex.
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

void appendLine(const VendorClass& vendor, const char* method, const std::vector<const char*>& names,
                const Arguments& arguments) {
    Json::Value line(Json::objectValue);
    line["class"] = vendor.name;
    line["method"] = method;
    // Names and arguments pair up by position and the shorter list ends the loop. "class" and
    // "method" are already taken: an argument given either name would overwrite that field.
    for (std::size_t i = 0; i < names.size() && i < arguments.size(); ++i) {
        line[names[i]] = JsonLines::valueOf(arguments[i]);
    }
    std::lock_guard<std::mutex> lock(logMutex());
    JsonLines::append(DesktopAnalyticsVendors::kLogFile, line, kTag);
}

// Builds a JNI method descriptor: a string and an int with no result give
// "(Ljava/lang/String;I)V".
std::string signature(const std::string& arguments, const char* result = "V") {
    return "(" + arguments + ")" + result;
}

void logged(DesktopJavaPart& part, const VendorClass& vendor, const char* method,
            const std::string& signatureText, std::vector<const char*> names) {
    // The handler keeps a reference to the vendor and the bare method pointer, so both must last
    // as long as the registration; the constants above and string literals do. The names are
    // copied.
    part.registerMethod(vendor.path, method, signatureText,
                        [&vendor, method, names](const Arguments& arguments) {
                            appendLine(vendor, method, names, arguments);
                            return engine::JavaValue();
                        });
}

}  // namespace

std::string DesktopAnalyticsVendors::senderIdFor(const std::string& key) {
    // FNV-1a: the same key gives the same id on every run and every machine.
    std::uint64_t hash = 14695981039346656037ull;
    // Read as unsigned char so that bytes above 0x7f hash alike whether plain char is signed or
    // not. The multiplication is meant to wrap at 64 bits.
    for (unsigned char c : key) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    // Three characters of prefix, sixteen hex digits and the terminator need 20 bytes. An empty
    // key leaves the starting value as it is and gives "ks-cbf29ce484222325".
    char text[24];
    std::snprintf(text, sizeof text, "ks-%016" PRIx64, hash);
    return text;
}

std::vector<Json::Value> DesktopAnalyticsVendors::logLines() {
    std::vector<Json::Value> lines;
    std::ifstream file(engine::DocumentsFolder::resolve(kLogFile, kTag));
    std::string text;
    Json::CharReaderBuilder builder;
    while (std::getline(file, text)) {
        Json::Value line;
        std::string errors;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        // A line that does not parse is left out and reading goes on; a file that cannot be opened
        // gives an empty list.
        if (reader->parse(text.data(), text.data() + text.size(), &line, &errors)) {
            lines.push_back(line);
        }
    }
    return lines;
}

void registerAnalyticsVendors(DesktopJavaPart& part) {
    const std::string text = kText;
    logged(part, kKontagent, "StartSession", signature(text + "I"), {"key", "testFlag"});
    logged(part, kKontagent, "StopSession", signature(text), {"key"});
    std::string eight;
    // LogEvent takes eight strings, level and value among them; the name list below must follow
    // the same order.
    for (int i = 0; i < 8; ++i) eight += text;
    logged(part, kKontagent, "LogEvent", signature(eight),
           {"key", "category", "subcategory", "thirdLevel", "eventName", "level", "value", "extra"});
    // Registered directly because `logged` returns an empty value, while this method has to hand
    // back a string.
    part.registerMethod(
        kKontagent.path, "GetSenderId", signature(text, kText), [](const Arguments& arguments) {
            appendLine(kKontagent, "GetSenderId", {"key"}, arguments);
            return engine::JavaValue::text(DesktopAnalyticsVendors::senderIdFor(arguments.at(0).asText()));
        });

    logged(part, kFlurry, "StartSession", signature(""), {});
    logged(part, kFlurry, "SetUserID", signature(text), {"userId"});
    logged(part, kFlurry, "LogRevenueEvent", signature(text + "D"), {"text", "amount"});
    logged(part, kFlurry, "LogEconomyEvent", signature(text + text + "D"), {"name", "kind", "amount"});
    // The keys and the values are logged as two separate fields, not joined into pairs.
    logged(part, kFlurry, "LogCustomEvent", signature(text + kTexts + kTexts), {"name", "keys", "values"});

    logged(part, kAdjust, "StartSession", signature(""), {});
    logged(part, kAdjust, "TrackRevenue", signature("F"), {"amount"});
    logged(part, kAdjust, "TrackRevenueWithEvent", signature("F" + text), {"amount", "event"});
    logged(part, kAdjust, "TrackEvent", signature(text), {"event"});

    // This class shares a method name with the one above; the "class" field tells their log lines
    // apart.
    logged(part, kGameAdjust, "TrackRevenue", signature("F"), {"amount"});
}

}  // namespace desktop
