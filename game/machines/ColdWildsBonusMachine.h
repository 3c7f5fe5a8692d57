#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/machines/MultiplierBar.h"
#include "game/machines/ZivaDurudMachine.h"

namespace oxb {

// What the fire-bonus and the ice-bonus games share: a cold-wilds machine pushed over the machine
// that landed the bonus, playing only free spins (with their holds and birds) at the landing bet,
// every line win multiplied by a multiplier of 1 to 8 that the bar shows. The fire multiplier
// climbs with wins and each win is paid with the value it climbs to; the ice multiplier climbs
// with losses and a win is paid with it, then spends one step. When the free spins are over the
// total is celebrated, and 60 frames after that popup the machine that started the bonus resumes
// and this one leaves the stack. A folder that cannot be played ends the bonus at once, as a
// bonus of 0. In test mode it simulates whole sessions for the return simulator. GL thread only.
class ColdWildsBonusMachine : public ZivaDurudMachine {
public:
    static constexpr int kStartFrames = 60;
    static constexpr int kEndFrames = 60;
    static constexpr int kMaxMultiplier = 8;
    static constexpr int kAchievementMultiplier = 5;
    static constexpr float kBarX = 444.0f;
    static constexpr float kBarY = 160.0f;

    ~ColdWildsBonusMachine() override;

    void LoadContent() override;
    void UnloadContent() override;
    void Update(std::int64_t milliseconds) override;
    void Draw() override;
    void SpinButtonAction() override;
    void OnSpinCompletion() override;
    void OnFreeSpinCompletion() override;
    void SetMultiplierForEvaluation() override;
    // A preloaded machine keeps no statistics file of its own.
    void CreateTestDataFile() override {}

    // Test mode: plays a session of `count` free spins and every free spin they award (held-wild
    // respins, scatter awards) at the bet handed over in the session state, priced with this
    // machine's pay table; the sum of the spins' wins.
    std::int64_t SimulateFreespinSession(int count);

    // Frames in Idle between the end popup's dismissal and the return (a tunable, as the engine's).
    std::int32_t endFrames = kEndFrames;

    bonusTypes GetBonusType() const { return bonusType_; }
    int GetBonusMultiplier() const { return bonusMultiplier; }
    // The multiplier the next evaluation pays with.
    int GetPayingMultiplier() const;
    std::int64_t GetBonusTotalWin() const { return bonusTotalWin; }
    bool IsBonusEnded() const { return bonusEnded; }
    int GetEndCountdown() const { return endCountdown; }
    MultiplierBar* GetMultiplierBar() const { return multiplierBar; }

protected:
    ColdWildsBonusMachine(const std::string& machineName, bonusTypes type);

    std::int32_t bonusMultiplier = 1;
    std::int32_t endCountdown = 0;
    bool bonusEnded = false;
    MultiplierBar* multiplierBar = nullptr;
    std::int64_t bonusTotalWin = 0;

private:
    // The multiplier's step after a spin that won `win`; the bar follows when it is shown.
    void StepMultiplier(std::int64_t win, bool moveBar);
    void StepEnd();
    // The machine that started the bonus goes on.
    void ReturnToStartingMachine();
    void GiveTexturesBack();

    bonusTypes bonusType_;
    // The textures LoadContent loaded itself (no loading transition brings this machine).
    std::vector<std::string> loadedTextures_;
    bool returned_ = false;
};

// The fire bonus ("glh_mac_FireBonus"): wins raise the multiplier and are paid with the raised value.
class FireBonusMachine : public ColdWildsBonusMachine {
public:
    static constexpr const char* kMachineName = "glh_mac_FireBonus";
    explicit FireBonusMachine(const std::string& machineName = kMachineName)
        : ColdWildsBonusMachine(machineName, BonusFire) {}
};

// The ice bonus ("glh_mac_IceBonus"): losses raise the multiplier, a win is paid with it and lowers it.
class IceBonusMachine : public ColdWildsBonusMachine {
public:
    static constexpr const char* kMachineName = "glh_mac_IceBonus";
    explicit IceBonusMachine(const std::string& machineName = kMachineName)
        : ColdWildsBonusMachine(machineName, BonusIce) {}
};

}  // namespace oxb
