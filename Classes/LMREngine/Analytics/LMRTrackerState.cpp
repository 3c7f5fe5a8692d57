/*
 * Converts the tracker's events, economy sums and frozen report into a dictionary of objects and
 * back. getAsDictionary and initFromDictionary use the same keys, so what the first writes the
 * second reads; an entry that is absent or of another type falls back to an empty or zero value.
 * The event array is held by reference count, and every change of it goes through setEventArray,
 * the destructor's release included.
 */
#include "LMREngine/Analytics/LMRTrackerState.h"

#include "LMREngine/Utils/LMRString.h"
#include "engine/base/String.h"

namespace aam {

namespace {

constexpr const char* kEvents = "_eventArray";
constexpr const char* kReportKey = "_reportID";
constexpr const char* kReportCount = "_reportCount";

}  // namespace

const char* LMRTrackerState::sumKey(Sum which) {
    // The keys stand in the order of the Sum enum, whose value indexes them:
    // kSecondarySourceAmount is 5 and gives "_secondarySourceAmount". A new sum needs its key at
    // the same position.
    static const char* const keys[kSumCount] = {
        "_coinSourceCount",      "_coinSinkCount",         "_coinSourceAmount",   "_coinSinkAmount",
        "_secondarySourceCount", "_secondarySourceAmount", "_secondarySinkCount", "_secondarySinkAmount"};
    return keys[which];
}

LMRTrackerState::LMRTrackerState() : events_(new engine::Array()) {}

LMRTrackerState::~LMRTrackerState() {
    setEventArray(nullptr);
}

void LMRTrackerState::setEventArray(engine::Array* events) {
    engine::assignRetained(events_, events);
}

engine::Dictionary* LMRTrackerState::getAsDictionary() const {
    engine::Dictionary* stored = engine::Dictionary::create();
    // With no array held, an empty one is stored, so "_eventArray" is present in each stored form.
    stored->setObject(events_ ? events_ : engine::Array::create(), kEvents);
    for (int which = 0; which < kSumCount; ++which) {
        stored->setObject(lumora::LMRString::createWithLongLong(sums_[which]),
                          sumKey(static_cast<Sum>(which)));
    }
    if (!reportKey_.empty()) {
        stored->setObject(lumora::LMRString::createWithRawString(reportKey_), kReportKey);
        stored->setObject(lumora::LMRString::createWithLongLong(reportCount_), kReportCount);
    }
    return stored;
}

void LMRTrackerState::initFromDictionary(const engine::Dictionary* stored) {
    auto* events = stored ? dynamic_cast<engine::Array*>(stored->objectForKey(kEvents)) : nullptr;
    setEventArray(events ? events : engine::Array::create());
    for (int which = 0; which < kSumCount; ++which) {
        const auto* value = stored ? dynamic_cast<const lumora::LMRString*>(
                                         stored->objectForKey(sumKey(static_cast<Sum>(which))))
                                   : nullptr;
        sums_[which] = value ? value->LongLongValue() : 0;
    }
    const auto* key =
        stored ? dynamic_cast<const engine::String*>(stored->objectForKey(kReportKey)) : nullptr;
    const auto* count =
        stored ? dynamic_cast<const lumora::LMRString*>(stored->objectForKey(kReportCount)) : nullptr;
    // Key and count are taken only as a pair: a count without its key, or the reverse, reads as no
    // frozen report.
    reportKey_ = key && count ? key->text() : std::string();
    reportCount_ = key && count ? count->LongLongValue() : 0;
}

LocalStorage* LocalStorage::GetInstance() {
    static LocalStorage* storage = new LocalStorage();
    return storage;
}

}  // namespace aam
