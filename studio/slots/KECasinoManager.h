#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Object.h"
#include "studio/slots/KECasinoInterface.h"

namespace kestrane {

class KECasinoHUD;

// The bridge through which machines could report to a host casino application and ask it for the
// player's currencies; every operation is safe with no interface and no HUD. GL thread only.
class KECasinoManager : public engine::Object {
public:
    // Made on first use; never destroyed.
    static KECasinoManager* GetInstance();

    virtual KECasinoHUD* getHUD() const { return hud; }
    // Holds the new HUD and lets go of the old one.
    virtual void setHUD(KECasinoHUD* newHud);
    // Not owned: the host keeps its interface alive while it is set.
    void SetCasinoInterface(KECasinoInterface* newInterface) { casinoInterface = newInterface; }
    KECasinoInterface* GetCasinoInterface() const { return casinoInterface; }

    void NotifyLoadingCompleteToCasino();
    void NotifySpinStartToCasino(bool started);
    void NotifyBetAmountChangeToCasino(std::int32_t bet);
    void NotifyResultToCasino(const KECasinoResult* result);
    void NotifyOutOfCoinsToCasino(std::int32_t first, std::int32_t second);
    // The interface's operation, then the HUD shows the interface's new total.
    void AddPrimaryCurrency(std::int64_t amount);
    void AddSecondaryCurrency(std::int64_t amount);
    void AddXP(std::int64_t amount);
    // 0 without an interface.
    std::int64_t GetPrimaryCurrency();
    std::int64_t GetSecondaryCurrency();
    std::int64_t GetXP();
    std::int32_t GetCurrentLevel();
    void SetCurrentLevel(std::int32_t level);
    void DrawHUD();
    void UpdateHUD(std::int64_t milliseconds);
    void HandleHUDTouchStart(int x, int y);
    void HandleHUDTouchMove(int x, int y);
    void HandleHUDTouchEnd(int x, int y);
    void EnableAllHUDButtons();
    void DisableAllHUDButtons();
    void TriggerMachineEvent(const std::string& name, std::int64_t first, std::int64_t second);
    void TriggerMachineEventCoinSink(const std::string& sink, std::int64_t amount, const std::string& detail);
    void TriggerMachineEventCoinSource(SourceType type, const std::string& source, std::int64_t amount,
                                       const std::string& detail);

    // Test seam: no HUD and no interface, as at creation.
    void ResetForTesting();

private:
    KECasinoManager() = default;
    ~KECasinoManager() override;

    KECasinoHUD* hud = nullptr;
    KECasinoInterface* casinoInterface = nullptr;
};

}  // namespace kestrane
