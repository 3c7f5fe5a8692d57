/*
 * Plays an offer wall whose balance is kept as decimal text in a documents file and read again at
 * each use. The handlers record their call first, then change the balance through addPoints or
 * post a callback to the Java part. The state's mutex is not recursive: readBalance and
 * writeBalance expect it held, while balance, setBalance and addPoints take it themselves and must
 * be called without it.
 */
#include "app/desktop/DesktopTapjoyManager.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "app/desktop/DesktopJavaPart.h"
#include "engine/files/AtomicFile.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"
#include "engine/java/JavaNatives.h"
#include "engine/platform/Log.h"

namespace desktop {
namespace {

using engine::JavaValue;
using Arguments = std::vector<JavaValue>;

constexpr const char* kClass = "com/kestrane/glimmerhall/TapjoyManager";
constexpr const char* kTag = "DesktopTapjoyManager";

struct WallState {
    std::mutex mutex;  // also orders the balance's read-change-write
    RecordedCalls calls{kTag};
    std::int32_t offerPoints = DesktopTapjoyManager::kDefaultOfferPoints;
};

WallState& state() {
    static WallState* shared = new WallState();  // handlers may run while the process ends
    return *shared;
}

std::string pointsPath() {
    return engine::DocumentsFolder::resolve(DesktopTapjoyManager::kPointsFile, kTag);
}

// strtoll takes the leading number and ignores what follows, so "250\n" gives 250. A missing file,
// or text that does not start with a number, gives 0.
std::int64_t readBalance() {
    const std::string path = pointsPath();
    const auto text = path.empty() ? std::nullopt : engine::FileUtils::readFile(path);
    return text ? std::strtoll(text->c_str(), nullptr, 10) : 0;
}

void writeBalance(std::int64_t points) {
    const std::string path = pointsPath();
    if (path.empty() || !engine::AtomicFile::writeWhole(path, std::to_string(points))) {
        engine::log(engine::LogPriority::Error, kTag, "cannot keep the points balance");
    }
}

// Adds or, for a negative number, deducts under one lock, so that of two changes at once neither
// is lost. The result stops at 0: a balance of 100 with -150 comes to -50 and is written as 0.
void addPoints(std::int64_t points) {
    std::lock_guard<std::mutex> lock(state().mutex);
    const std::int64_t left = readBalance() + points;
    writeBalance(left < 0 ? 0 : left);
}

// Reads the balance when the callback runs, not when GetTapPoints was called, so changes made in
// between are in the reported number.
void reportBalance() {
    engine::JavaNatives::call(kClass, "nativeEarnedTapPointsCallBack",
                              {JavaValue::text(std::to_string(DesktopTapjoyManager::balance()))});
}

}  // namespace

void DesktopTapjoyManager::setOfferPoints(std::int32_t points) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().offerPoints = points;
}

std::int64_t DesktopTapjoyManager::balance() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return readBalance();
}

// Takes the lock so that the new balance cannot fall between the read and the write of addPoints.
void DesktopTapjoyManager::setBalance(std::int64_t points) {
    std::lock_guard<std::mutex> lock(state().mutex);
    writeBalance(points);
}

std::vector<RecordedCall> DesktopTapjoyManager::calls() {
    return state().calls.calls();
}

void DesktopTapjoyManager::reset() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().calls.clear();
    state().offerPoints = kDefaultOfferPoints;
}

void registerTapjoyManager(DesktopJavaPart& javaPart) {
    DesktopJavaPart* part = &javaPart;  // owns these handlers
    javaPart.registerMethod(kClass, "LaunchOfferWall", "()V", [part](const Arguments& arguments) {
        state().calls.record("LaunchOfferWall", arguments);
        std::int32_t offer;
        {
            // Copied out in a block of its own, because addPoints locks the same mutex and would
            // deadlock if this lock were still held.
            std::lock_guard<std::mutex> lock(state().mutex);
            offer = state().offerPoints;
        }
        // Credited before the closed callback is posted, so a balance asked for in that callback
        // already has the new points.
        addPoints(offer);
        part->postCallback([] { engine::JavaNatives::call(kClass, "nativeTJViewClosedCallBAck"); });
        return JavaValue();
    });
    javaPart.registerMethod(kClass, "GetTapPoints", "()V", [part](const Arguments& arguments) {
        state().calls.record("GetTapPoints", arguments);
        part->postCallback(reportBalance);
        return JavaValue();
    });
    javaPart.registerMethod(kClass, "SpendTapPoints", "(I)V", [](const Arguments& arguments) {
        state().calls.record("SpendTapPoints", arguments);
        // Widened to 64 bits before the sign is turned: the negative of the lowest 32-bit value is
        // 2147483648, which does not fit an int.
        addPoints(-static_cast<std::int64_t>(arguments[0].asInt()));
        return JavaValue();
    });
    javaPart.registerMethod(kClass, "AwardTapPoints", "(I)V", [](const Arguments& arguments) {
        state().calls.record("AwardTapPoints", arguments);
        addPoints(arguments[0].asInt());
        return JavaValue();
    });
    javaPart.registerMethod(kClass, "ShowFullScreenAd", "()V", [](const Arguments& arguments) {
        state().calls.record("ShowFullScreenAd", arguments);
        return JavaValue();
    });
}

}  // namespace desktop
