#pragma once

#include <cstdint>
#include <string>

namespace kestrane {

// A spin result as a host casino application wants it; the host defines it, the engine only passes
// it on.
struct KECasinoResult;

// The studio's sources of coins, passed on to the host with a coin-source event.
enum class SourceType : std::int32_t {
    Unknown = 0,
    SpinWin = 1,
    BonusRoundWin = 2,
    Purchase = 3,
    Gift = 4,
};

// What a host casino application implements to receive a machine's events and supply the player's
// currencies, experience and level. Nothing in this game implements it.
class KECasinoInterface {
public:
    // Hosts are deleted through the interface.
    virtual ~KECasinoInterface() = default;

    virtual void AddPrimaryCurrency(std::int64_t amount) = 0;
    virtual void AddSecondaryCurrency(std::int64_t amount) = 0;
    virtual void AddXP(std::int64_t amount) = 0;
    virtual std::int64_t GetPrimaryCurrency() = 0;
    virtual std::int64_t GetSecondaryCurrency() = 0;
    virtual std::int64_t GetXP() = 0;
    virtual void SetCurrentLevel(std::int32_t level) = 0;
    virtual std::int32_t GetCurrentLevel() = 0;
    virtual void NotifyLoadingComplete() = 0;
    virtual void NotifySpinStart(bool started) = 0;
    virtual void NotifyBetAmountChange(std::int32_t bet) = 0;
    virtual void NotifyResult(const KECasinoResult* result) = 0;
    virtual void NotifyOutOfCoins(std::int32_t first, std::int32_t second) = 0;
    virtual void TriggerMachineEvent(const std::string& name, std::int64_t first, std::int64_t second) = 0;
    virtual void TriggerMachineEventCoinSink(const std::string& sink, std::int64_t amount,
                                             const std::string& detail) = 0;
    virtual void TriggerMachineEventCoinSource(SourceType type, const std::string& source,
                                               std::int64_t amount, const std::string& detail) = 0;
};

}  // namespace kestrane
