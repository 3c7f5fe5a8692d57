#pragma once

#include <cstdint>
#include <string>

namespace kestrane {

// The three records of the win-rate assist, "CoinsWonRecord", "SpinCountRecord" and
// "CoinsSpentRecord", as 64-bit decimal texts. A machine keeps them in the stored settings; in test
// mode it keeps them in a store of its own, so that a simulation never touches the player's.
class SpinRecordStore {
public:
    static constexpr const char* kCoinsWon = "CoinsWonRecord";
    static constexpr const char* kSpinCount = "SpinCountRecord";
    static constexpr const char* kCoinsSpent = "CoinsSpentRecord";

    // Isolated: the records live in this object only, starting at 0.
    void SetIsolated(bool isolated);
    bool IsIsolated() const { return isolated; }

    // 0 for a missing record or one that is no whole number.
    std::int64_t Get(const char* key) const;
    void Set(const char* key, std::int64_t value);
    void Add(const char* key, std::int64_t amount) { Set(key, Get(key) + amount); }

private:
    std::int64_t* isolatedSlot(const char* key);
    const std::int64_t* isolatedSlot(const char* key) const;

    bool isolated = false;
    std::int64_t coinsWon = 0;
    std::int64_t spinCount = 0;
    std::int64_t coinsSpent = 0;
};

}  // namespace kestrane
