/*
 * Collects missing-asset signs from two sources into one counted list. Log lines arrive through a
 * sink put in front of the previous one, and tracker reports through a nested listener on the
 * notification center; both end in note, which merges equal texts under mutex_. A second mutex
 * guards the previous sink, so passing a line on does not hold up readers of the list.
 */
#include "LMREngine/Assets/MissingAssetWatch.h"

#include "LMREngine/Assets/MissingAssetSigns.h"
#include "LMREngine/ErrorTracking/KEInhouseErrorEvents.h"
#include "LMREngine/ErrorTracking/KEInhouseErrorQueueObject.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"

#include <cstdio>

namespace lumora {

// A reference-counted object of its own, as the watch itself is not an engine::Object. It points
// back at the watch without owning it, so the watch has to outlive its registration.
class MissingAssetWatch::Listener : public engine::Object {
public:
    explicit Listener(MissingAssetWatch* watch) : watch_(watch) {
        LMRNotificationCenter::sharedNotificationCenter()->addObserver(
            this, &Listener::heard, kestrane::KEInhouseErrorEvents::AddToQueue());
    }
    void leave() {
        LMRNotificationCenter::sharedNotificationCenter()->removeObserver(
            this, kestrane::KEInhouseErrorEvents::AddToQueue());
    }
    void heard(engine::Object* payload) {
        // A payload of another type, or one without parameters, is ignored; a missing text inside
        // a report reads as empty.
        const auto* queued = dynamic_cast<const kestrane::KEInhouseErrorQueueObject*>(payload);
        const engine::Dictionary* report = queued ? queued->getParams() : nullptr;
        if (report == nullptr) {
            return;
        }
        const std::string tag = text(report, "error_tag");
        if (MissingAssetSigns::IsTrackerSign(tag)) {
            watch_->note(tag + ": " + text(report, "error_message"));
        }
    }

private:
    static std::string text(const engine::Dictionary* report, const char* key) {
        const auto* value = dynamic_cast<const engine::String*>(report->objectForKey(key));
        return value != nullptr ? value->text() : std::string();
    }

    MissingAssetWatch* watch_;
};

// The listener is the last member, so the list and both mutexes are constructed before it
// registers.
MissingAssetWatch::MissingAssetWatch() : listener_(new Listener(this)) {
    // The log calls its sink holding its own lock, and the sink takes previousMutex_: so the old
    // sink is stored after the swap, never with both locks held. A line from another thread in
    // between goes to the standard error stream.
    engine::LogSink previous =
        engine::setLogSink([this](engine::LogPriority priority, const char* tag, const char* text) {
            // Matched on the text as logged, before the line breaks are stripped, because some
            // signs themselves begin with one. "\nframe not found x" is therefore recognised first
            // and then counted as "frame not found x".
            if (priority >= engine::LogPriority::Warn && MissingAssetSigns::LogSignOf(text) != nullptr) {
                std::string line = text;
                // The framework's lines begin with a line break; the report shows one line each.
                while (!line.empty() && line.front() == '\n') {
                    line.erase(line.begin());
                }
                note(line);
            }
            // Every line is passed on, counted or not, and with its original text. Without an
            // earlier sink it is printed to the standard error stream.
            std::lock_guard<std::mutex> passOn(previousMutex_);
            if (previous_) {
                previous_(priority, tag, text);
            } else {
                std::fprintf(stderr, "%c/%s: %s\n", engine::logPriorityLetter(priority), tag, text);
            }
        });
    std::lock_guard<std::mutex> hold(previousMutex_);
    previous_ = std::move(previous);
}

MissingAssetWatch::~MissingAssetWatch() {
    // The sink captures this object, so it is replaced before the members it uses are destroyed.
    // The listener likewise leaves the center before its reference is dropped.
    engine::setLogSink(previous_);
    listener_->leave();
    listener_->release();
}

void MissingAssetWatch::note(const std::string& text) {
    std::lock_guard<std::mutex> hold(mutex_);
    // A linear search keeps the order first seen, and a repeated text only raises its count, so
    // the list grows with distinct texts.
    for (Seen& seen : seen_) {
        if (seen.text == text) {
            ++seen.count;
            return;
        }
    }
    seen_.push_back({text, 1});
}

std::vector<MissingAssetWatch::Seen> MissingAssetWatch::seen() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return seen_;
}

bool MissingAssetWatch::any() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return !seen_.empty();
}

std::string MissingAssetWatch::report() const {
    std::string out;
    // Works on the copy that seen() returns, so the lock is not held while the text is built.
    for (const Seen& seen : this->seen()) {
        out += std::to_string(seen.count) + " x " + seen.text + "\n";
    }
    return out;
}

}  // namespace lumora
