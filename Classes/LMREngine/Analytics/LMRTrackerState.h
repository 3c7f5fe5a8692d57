#pragma once

#include <cstdint>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"

namespace aam {

// What the event tracker keeps in the stored settings: its queued events' lines and its eight
// economy sums (64-bit, so a large source is exact), as the dictionary of "_eventArray",
// "_coinSourceCount", ... ; with a report frozen, also its key "_reportID" and the number of
// leading lines it carries, "_reportCount".
class LMRTrackerState : public engine::Object {
public:
    enum Sum {
        kCoinSourceCount,
        kCoinSinkCount,
        kCoinSourceAmount,
        kCoinSinkAmount,
        kSecondarySourceCount,
        kSecondarySourceAmount,
        kSecondarySinkCount,
        kSecondarySinkAmount,
        kSumCount
    };

    LMRTrackerState();
    ~LMRTrackerState() override;

    virtual engine::Array* getEventArray() const { return events_; }
    // Retains the new array and releases the old one.
    virtual void setEventArray(engine::Array* events);

    std::int64_t sum(Sum which) const { return sums_[which]; }
    void setSum(Sum which, std::int64_t value) { sums_[which] = value; }
    const std::string& reportKey() const { return reportKey_; }
    std::int64_t reportCount() const { return reportCount_; }
    void setReport(const std::string& key, std::int64_t count) {
        reportKey_ = key;
        reportCount_ = count;
    }

    // The stored form, autoreleased.
    engine::Dictionary* getAsDictionary() const;
    // Holds the dictionary's "_eventArray" (none: no events) and reads the sums (0 when absent).
    void initFromDictionary(const engine::Dictionary* stored);

    static const char* sumKey(Sum which);

private:
    engine::Array* events_ = nullptr;
    std::int64_t sums_[kSumCount] = {};
    std::string reportKey_;
    std::int64_t reportCount_ = 0;
};

// The framework's stored tracker state, a singleton of its own.
class LocalStorage : public LMRTrackerState {
public:
    static LocalStorage* GetInstance();
};

}  // namespace aam
