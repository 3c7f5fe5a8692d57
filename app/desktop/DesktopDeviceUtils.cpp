/*
 * Answers the device class's Java calls from one shared DeviceState. registerDeviceUtils binds
 * method names and signatures to handlers, which count the call and then read a fact or record the
 * texts. The public functions set and read the same state for the host and for tests. The thread
 * in runProbe asks the server and leaves its result in that state, where IsConnectedToNetwork
 * picks it up. The mutex is not recursive, so count, record and setFact, which lock it themselves,
 * must be called without it held.
 */
#include "app/desktop/DesktopDeviceUtils.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "app/desktop/DesktopHttp.h"
#include "app/desktop/DesktopJavaPart.h"
#include "engine/files/AtomicFile.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Log.h"

namespace desktop {

namespace {

using engine::JavaValue;
using Arguments = std::vector<JavaValue>;

constexpr const char* kClass = "com/lumora/lmrjavalib/KEGenericUtils";
constexpr const char* kTag = "DesktopDeviceUtils";
constexpr const char* kText = "Ljava/lang/String;";
// Handed to httpProbe for each request. stopServerProbe() joins the probe's thread, so a request
// under way holds up the stop as well.
constexpr long kProbeTimeoutSeconds = 2;
constexpr int kSlowProbesBeforeGone = 3;

// Plain strings, so that registerFact and setFact can reach one of them through a pointer to
// member. A fresh Facts() is the start state that reset() restores.
struct Facts {
    std::string gameVersion = GLH_DESKTOP_VERSION;
    std::string versionName = GLH_DESKTOP_VERSION;
    std::string deviceModel = "desktop";
    std::string platform = "android";
    std::string facebookAppId = "glimmerhall-desktop";
    std::string advertisingId;
    std::string pushRegistrationId;
    std::string deviceId;  // empty: read from (or made in) the documents file when asked
};

// What the handlers, the setters and the probe's thread share. Read and write it under the mutex,
// on which probeSignal waits too.
struct DeviceState {
    std::mutex mutex;
    bool connected = true;
    int connectivityQueries = 0;
    // Raised by count(), by method name. IsConnectedToNetwork raises connectivityQueries instead.
    std::map<std::string, int> queries;
    std::vector<std::string> openedLinks;
    std::vector<DesktopDeviceUtils::Call> calls;
    Facts facts;
    bool printsLines = false;

    // The probe.
    std::condition_variable probeSignal;
    std::thread probe;
    // Both the sign that a probe runs and the request to stop: runProbe leaves its loop once it
    // reads false.
    bool probing = false;
    bool lastProbeReached = true;
    // Numbers start at 1, so 0 finished means none has ended yet. Probes run one after another, so
    // this is at most one ahead of probesFinished.
    std::uint64_t probesStarted = 0;
    std::uint64_t probesFinished = 0;  // the start number of the last one finished
};

DeviceState& state() {
    static DeviceState* shared = new DeviceState();  // handlers may run while the process ends
    return *shared;
}

// An empty result means that nothing is printed, as for the loader calls. A text missing from the
// list reads as empty.
std::string printedLine(const std::string& method, const std::vector<std::string>& texts) {
    const auto at = [&texts](std::size_t i) { return i < texts.size() ? texts[i] : std::string(); };
    if (method == "ShowAlert")
        return "alert: " + at(0) + " | " + at(1);
    // Uses the first, second and fourth text; the third stays out of the line but is kept in the
    // calls.
    if (method == "ShowNativeForceUpdateAlert")
        return "update alert: " + at(0) + " | " + at(1) + " | " + at(3);
    if (method == "OpenURL")
        return "open: " + at(0);
    if (method == "ShowWebView")
        return "web view: " + at(0);
    if (method == "ShowSupportTicket")
        return "support ticket: " + at(0);
    if (method == "ShowQuitAlert")
        return "quit alert";
    return std::string();
}

void record(const std::string& method, std::vector<std::string> texts) {
    std::string line;
    for (const std::string& text : texts) line += " \"" + text + "\"";
    engine::log(engine::LogPriority::Info, kTag, "%s%s", method.c_str(), line.c_str());
    std::lock_guard<std::mutex> lock(state().mutex);
    if (state().printsLines) {
        const std::string printed = printedLine(method, texts);
        if (!printed.empty()) {
            std::printf("%s\n", printed.c_str());
            // Flushed at once, since stdout into a pipe is buffered and a program reading it would
            // see the line late.
            std::fflush(stdout);
        }
    }
    // The texts are moved away here, so the printing above has to come first.
    state().calls.push_back({method, std::move(texts)});
}

void count(const std::string& method) {
    std::lock_guard<std::mutex> lock(state().mutex);
    ++state().queries[method];
}

// A void method whose arguments are all texts (or booleans), recorded as it is called.
void registerRecorded(DesktopJavaPart& javaPart, const char* method, const std::string& signature) {
    // The lambda keeps the bare pointer in method, so callers must pass a string that lives as
    // long as the handler, as the literals below do.
    javaPart.registerMethod(kClass, method, signature, [method](const Arguments& arguments) {
        std::vector<std::string> texts;
        for (const JavaValue& argument : arguments) {
            // A Boolean is spelt out and anything else goes to asText(), so
            // SetAutomaticSleepModeDisable with true is kept as the text "true".
            texts.push_back(argument.kind() == JavaValue::Kind::Boolean
                                ? (argument.asBoolean() ? "true" : "false")
                                : argument.asText());
        }
        count(method);
        record(method, std::move(texts));
        return JavaValue();
    });
}

// Answers a method without arguments from one member of Facts. The member is read at call time, so
// a value set after registration shows in the next answer.
void registerFact(DesktopJavaPart& javaPart, const char* method, std::string Facts::*fact) {
    javaPart.registerMethod(kClass, method, std::string("()") + kText, [method, fact](const Arguments&) {
        // Locks the mutex itself, so it has to return before the lock below is taken.
        count(method);
        std::lock_guard<std::mutex> lock(state().mutex);
        return JavaValue::text(state().facts.*fact);
    });
}

void setFact(std::string Facts::*fact, const std::string& value) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().facts.*fact = value;
}

// Exactly 32 lowercase hex digits. A file ending in a newline has 33 characters and is turned
// down, as is an empty or cut-off one; keptDeviceId() then makes a new id.
bool looksLikeId(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Without a usable path the result is empty. When the write fails, the new id is still returned
// and deviceIdentifier() holds it for this process, but a later process will not find it in the
// file.
std::string keptDeviceId() {
    const std::string path = engine::DocumentsFolder::resolve(DesktopDeviceUtils::kDeviceIdFile, kTag);
    if (path.empty()) {
        return std::string();
    }
    if (const auto kept = engine::FileUtils::readFile(path); kept && looksLikeId(*kept)) {
        return *kept;
    }
    // A device id, not a game draw: it must differ between machines, seeded runs or not.
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id;
    // Each digit carries 4 random bits, 128 in all.
    for (int i = 0; i < 32; ++i) id.push_back("0123456789abcdef"[digit(device)]);
    if (!engine::AtomicFile::writeWhole(path, id)) {
        engine::log(engine::LogPriority::Error, kTag, "cannot keep the device id in %s", path.c_str());
    }
    return id;
}

// Body of the probe's thread. It holds the lock except during the request and the wait between
// probes. The interval runs from the end of one probe to the start of the next.
void runProbe(std::string url, int intervalMilliseconds) {
    std::unique_lock<std::mutex> lock(state().mutex);
    int slowInRow = 0;
    while (state().probing) {
        const std::uint64_t number = ++state().probesStarted;
        // The request may last until its time-out; with the lock held, IsConnectedToNetwork and
        // the other handlers would wait for it.
        lock.unlock();
        const ProbeAnswer answer = httpProbe(url, kProbeTimeoutSeconds);
        lock.lock();
        // A server slower than the probe's time-out may still answer every call: only a run of slow
        // probes, or one that could not connect, counts it as gone.
        slowInRow = answer == ProbeAnswer::Slow ? slowInRow + 1 : 0;
        // Starting from reached, three Slow answers give slowInRow 1, 2, 3 and so true, true,
        // false. A slow answer can only keep the value, not raise it: once the server counts as
        // gone, it takes an Answered to bring it back.
        state().lastProbeReached =
            answer == ProbeAnswer::Answered ||
            (answer == ProbeAnswer::Slow && slowInRow < kSlowProbesBeforeGone && state().lastProbeReached);
        state().probesFinished = number;
        state().probeSignal.notify_all();
        // The predicate ends the wait early when stopServerProbe() clears probing, and sends a
        // spurious wake-up back to sleep.
        state().probeSignal.wait_for(lock, std::chrono::milliseconds(intervalMilliseconds),
                                     [] { return !state().probing; });
    }
}

}  // namespace

void DesktopDeviceUtils::setConnected(bool connected) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().connected = connected;
}

// The switch alone, without the probe's result that IsConnectedToNetwork adds.
bool DesktopDeviceUtils::connected() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().connected;
}

int DesktopDeviceUtils::connectivityQueries() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().connectivityQueries;
}

// Looks up with find(), so asking about a method that was not called gives 0 and adds no entry.
int DesktopDeviceUtils::queries(const std::string& method) {
    std::lock_guard<std::mutex> lock(state().mutex);
    const auto found = state().queries.find(method);
    return found == state().queries.end() ? 0 : found->second;
}

std::vector<std::string> DesktopDeviceUtils::openedLinks() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().openedLinks;
}

std::vector<DesktopDeviceUtils::Call> DesktopDeviceUtils::calls() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().calls;
}

void DesktopDeviceUtils::setGameVersion(const std::string& version) {
    setFact(&Facts::gameVersion, version);
}

void DesktopDeviceUtils::setDeviceModel(const std::string& model) {
    setFact(&Facts::deviceModel, model);
}

void DesktopDeviceUtils::setPlatform(const std::string& storeName) {
    setFact(&Facts::platform, storeName);
}

void DesktopDeviceUtils::setFacebookAppId(const std::string& id) {
    setFact(&Facts::facebookAppId, id);
}

std::string DesktopDeviceUtils::facebookAppId() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().facts.facebookAppId;
}

std::string DesktopDeviceUtils::versionName() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().facts.versionName;
}

void DesktopDeviceUtils::setVersionName(const std::string& name) {
    setFact(&Facts::versionName, name);
}

void DesktopDeviceUtils::setAdvertisingIdentifier(const std::string& id) {
    setFact(&Facts::advertisingId, id);
}

void DesktopDeviceUtils::setPushRegistrationId(const std::string& id) {
    setFact(&Facts::pushRegistrationId, id);
}

// An empty id undoes the replacement: deviceIdentifier() takes empty as not known yet and goes to
// the file.
void DesktopDeviceUtils::setDeviceIdentifier(const std::string& id) {
    setFact(&Facts::deviceId, id);
}

// Answers from the state once an id is known. The lock is released around keptDeviceId(), so its
// file work does not hold up other handlers.
std::string DesktopDeviceUtils::deviceIdentifier() {
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (!state().facts.deviceId.empty()) {
            return state().facts.deviceId;
        }
    }
    const std::string id = keptDeviceId();
    std::lock_guard<std::mutex> lock(state().mutex);
    state().facts.deviceId = id;
    return id;
}

void DesktopDeviceUtils::setPrintsLines(bool prints) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().printsLines = prints;
}

// Ends a running probe first, because assigning to a std::thread that is still joinable terminates
// the process. The new thread needs the mutex to begin, so it finds probing true and the counters
// at 0.
void DesktopDeviceUtils::startServerProbe(const std::string& url, int intervalMilliseconds) {
    stopServerProbe();
    std::lock_guard<std::mutex> lock(state().mutex);
    state().probing = true;
    state().lastProbeReached = true;
    state().probesStarted = 0;
    state().probesFinished = 0;
    state().probe = std::thread(runProbe, url, intervalMilliseconds);
}

// Moves the thread out under the lock and joins it after the release: runProbe must take the mutex
// again to see that probing is false, so joining with the lock held would hang. When no probe
// runs, the join is skipped.
void DesktopDeviceUtils::stopServerProbe() {
    std::thread ending;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().probing = false;
        state().lastProbeReached = true;
        ending = std::move(state().probe);
    }
    // Wakes the probe from its interval, and callers blocked in waitForNextProbe() too.
    state().probeSignal.notify_all();
    if (ending.joinable()) {
        ending.join();
    }
}

bool DesktopDeviceUtils::waitForNextProbe() {
    std::unique_lock<std::mutex> lock(state().mutex);
    if (!state().probing) {
        return false;
    }
    // A probe already under way does not count. With probe 5 running, after is 5 and the wait
    // lasts until probe 6 has finished.
    const std::uint64_t after = state().probesStarted;
    state().probeSignal.wait(lock, [after] { return !state().probing || state().probesFinished > after; });
    // A stop also ends the wait; the result is then false unless a later probe finished first.
    return state().probesFinished > after;
}

int DesktopDeviceUtils::probesFinished() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return static_cast<int>(state().probesFinished);
}

void DesktopDeviceUtils::reset() {
    // Comes before the lock, as it takes the mutex itself and waits for a thread that needs it.
    stopServerProbe();
    std::lock_guard<std::mutex> lock(state().mutex);
    state().connected = true;
    state().connectivityQueries = 0;
    state().queries.clear();
    state().openedLinks.clear();
    state().calls.clear();
    // Empties deviceId too, so the next question goes to the documents file again.
    state().facts = Facts();
    state().printsLines = false;
}

void registerDeviceUtils(DesktopJavaPart& javaPart) {
    const std::string text = kText;
    javaPart.registerMethod(kClass, "IsConnectedToNetwork", "()Z", [](const Arguments&) {
        std::lock_guard<std::mutex> lock(state().mutex);
        ++state().connectivityQueries;
        const bool probed = !state().probing || state().lastProbeReached;
        return JavaValue::boolean(state().connected && probed);
    });
    javaPart.registerMethod(kClass, "OpenURL", "(" + text + ")V", [](const Arguments& arguments) {
        // at() throws when the argument is missing instead of reading past the end.
        const std::string url = arguments.at(0).asText();
        count("OpenURL");
        record("OpenURL", {url});
        std::lock_guard<std::mutex> lock(state().mutex);
        state().openedLinks.push_back(url);
        return JavaValue();
    });
    javaPart.registerMethod(kClass, "GetDeviceIdentifier", "()" + text, [](const Arguments&) {
        count("GetDeviceIdentifier");
        return JavaValue::text(DesktopDeviceUtils::deviceIdentifier());
    });
    javaPart.registerMethod(kClass, "GetDeviceDetails", "()" + text, [](const Arguments&) {
        count("GetDeviceDetails");
        std::lock_guard<std::mutex> lock(state().mutex);
        return JavaValue::text(state().facts.deviceModel + "; Linux desktop");
    });
    javaPart.registerMethod(kClass, "IsAppInstalled", "(" + text + ")Z", [](const Arguments&) {
        count("IsAppInstalled");
        return JavaValue::boolean(false);  // no other game of ours lives on the desktop
    });
    registerFact(javaPart, "GetFacebookAppID", &Facts::facebookAppId);
    registerFact(javaPart, "GetGameVersion", &Facts::gameVersion);
    registerFact(javaPart, "GetPlatform", &Facts::platform);
    registerFact(javaPart, "GetDeviceModel", &Facts::deviceModel);
    registerFact(javaPart, "GetAdvertisingIdentifier", &Facts::advertisingId);
    registerFact(javaPart, "GetVersionName", &Facts::versionName);
    registerFact(javaPart, "GetPushRegistrationID", &Facts::pushRegistrationId);
    registerRecorded(javaPart, "SetAutomaticSleepModeDisable", "(Z)V");
    registerRecorded(javaPart, "ShowNativeForceUpdateAlert", "(" + text + text + text + text + ")V");
    registerRecorded(javaPart, "ShowAlert", "(" + text + text + ")V");
    registerRecorded(javaPart, "HideAlertView", "()V");
    registerRecorded(javaPart, "ShowWebView", "(" + text + ")V");
    registerRecorded(javaPart, "ShowSupportTicket", "(" + text + ")V");
    registerRecorded(javaPart, "ShowLoader", "()V");
    registerRecorded(javaPart, "HideLoader", "()V");
    registerRecorded(javaPart, "ShowQuitAlert", "()V");
    // Recorded like the others: the handler itself does not end the process.
    registerRecorded(javaPart, "QuitGame", "()V");
}

}  // namespace desktop
