#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"
#include "studio/slots/ReelStrips.h"

namespace kestrane {

// A machine's betting state: the line-count and bet-per-line choices with the current one of each,
// the total bet, the reel strips under "reel_%d" and the amount the win field shows.
class SlotMachineDataManager : public engine::Object {
public:
    SlotMachineDataManager();
    ~SlotMachineDataManager() override;

    virtual int getNumBetlineOptions() const { return static_cast<int>(betLineOptions.size()); }
    virtual int getNumBetAmountOptions() const { return static_cast<int>(betAmountOptions.size()); }
    // Replace the choices and take the first as current; the total bet waits for the next change.
    // A count of 0 or less (or no values) keeps the old choices.
    virtual void SetBetlinesValues(const std::int32_t* values, int count);
    virtual void SetBetValues(const std::int32_t* values, int count);
    virtual void IncrementBetLines();
    virtual void DecrementBetLines();
    virtual void IncrementBetAmount();
    virtual void DecrementBetAmount();
    // Stores a copy of each inner array under "reel_%d" (1 for the first).
    virtual void SetReelValues(const engine::Array* reels);
    virtual engine::Dictionary* getReelValues() const { return reelValues; }
    // Stores the given array itself under the key of the reel (0 for the first).
    virtual void ReplaceReelValues(int reel, engine::Array* strip);
    // The strips of the first `reels` reels as plain integers, read from the reel values again only
    // after a strip was set or replaced (through the two calls above) or the count changed; null
    // when they do not read so (a strip missing, empty, too long or holding a non-id), and a spin
    // then reads the engine form.
    const ReelStrips* GetPlainReelStrips(int reels);
    virtual void SetMaxBetAmount();
    virtual void SetMaxBetForCurrentBetAmount();
    virtual void SetMinBetAmount();
    virtual bool IsMaxBetAmount() const;
    virtual void SetTotalBet();
    virtual std::int64_t GetTotalBet() const { return totalBet; }
    // Next line count, wrapping from the last choice to the first.
    virtual void SetBetLines();
    virtual std::int32_t GetBetLines() const { return betLines; }
    virtual void SetWinningAmount(std::int64_t amount) { winningAmount = amount; }
    virtual std::int64_t GetWinningAmount() const { return winningAmount; }
    // Next bet per line, wrapping from the last choice to the first.
    virtual void SetBetAmountPerLine();
    virtual std::int32_t GetBetAmountPerLine() const { return betAmountPerLine; }
    virtual std::int32_t GetFreeSpinsRemaining() const { return freeSpinsRemaining; }
    virtual void SetFreeSpinsRemaining(std::int32_t count) { freeSpinsRemaining = count; }
    virtual bool IsBonusGameActive() const { return bonusGameActive; }
    virtual void SetBonusGameStatus(bool active) { bonusGameActive = active; }
    // Take the value whether or not it is among the choices; stepping then leaves it where it is.
    virtual void ForceSetCurrentBet(std::int32_t amount);
    virtual void ForceSetCurrentBetLines(std::int32_t lines);
    virtual std::int64_t GetFreeSpinEarnings() const { return freeSpinEarnings; }
    virtual void SetFreeSpinEarnings(std::int64_t earnings) { freeSpinEarnings = earnings; }

    std::int32_t betLines = 20;
    std::int32_t betAmountPerLine = 10;
    // 64-bit so that large bets per line times many lines cannot wrap.
    std::int64_t totalBet = 200;
    std::int64_t winningAmount = 0;
    std::int32_t freeSpinsRemaining = 0;
    std::int64_t freeSpinEarnings = 0;
    bool bonusGameActive = false;
    engine::Dictionary* reelValues;

private:
    std::unique_ptr<ReelStrips> plainStrips_;
    int plainReels_ = -1;  // the count plainStrips_ was read for; -1 when the strips changed since
    bool plainRead_ = false;

public:
    // The choices in stepping order; they take as many entries as they are given.
    std::vector<std::int32_t> betLineOptions{1, 5, 10, 15, 20, 25, 30};
    std::vector<std::int32_t> betAmountOptions{1, 5, 10, 25, 50};
};

}  // namespace kestrane
