#pragma once

#include <cstdint>
#include <string>

#include "game/machines/GenericGlimmerhallMachine.h"

namespace oxb {

class TransformationBonusTable;
class TransformationReelTweener;

// The hold-and-respin machine the lobby opens for machine type 6: sixteen one-cell reels on a
// 4 x 4 grid, 40 lines of four of a kind, and a bonus that five or more bonus symbols start. Their
// cells are held and show the bonus symbol in every respin; respins are free and follow for as long
// as each lands a new bonus symbol (and the grid is not full). The prize panel lights the step of
// the held count, and its prize is paid 75 frames after the last respin's result, before its
// popup. Bets, coins, line wins and the celebrations are the base machine's. GL thread only.
class TransformationMachine : public GenericGlimmerhallMachine {
public:
    static constexpr int kReels = 16;
    static constexpr int kBonusSymbol = 0;
    static constexpr int kMinBonusSymbols = 5;
    static constexpr int kBonusEndFrames = 75;
    static constexpr const char* kMachineName = "TRANSFORMATION";
    static constexpr const char* kBonusSpinSheet = "SymbolsAndAnimations/BonusSpin";
    static constexpr const char* kBonusTableLayout = "WildAnimation/TransformationBonusTable";
    static constexpr std::int32_t kLineOptions[] = {1, 5, 10, 15, 20, 25, 30, 35, 40};

    explicit TransformationMachine(const std::string& machineName);

    void LoadContent() override;
    void UnloadContent() override;
    void Update(std::int64_t milliseconds) override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void PayTableButtonAction() override;
    void PostSpinGeneration() override;
    void PostEvaluation() override;
    void UpdateCurrentState() override;
    void ReelStopAction(int reel) override;
    void OnSpinCompletion() override;
    void OnFreeSpinCompletion() override;
    void TestModeUpdate() override;
    void LoadCustomReelTweener() override;
    void LoadCustomLineAnimation() override;
    void PostMachineDraw() override;

    // The prize panel's intro is over: the respins start.
    void OnBonusAnimComplete();
    // Pays the panel's prize and ends the bonus.
    virtual void OnBonusSpinsComplete();
    void AddTextureNames();

    TransformationReelTweener* GetTransformationReels() const;
    TransformationBonusTable* GetBonusTable() const { return _bonustable; }
    bool IsReelHeld(int reel) const { return reel >= 0 && reel < kReels && _heldreels[reel]; }

    std::int32_t _bounssymbolcount = 0;
    std::int32_t _previouscount = 0;
    bool _heldreels[kReels] = {};
    bool _bonusactive = false;
    bool _respinsrunning = false;
    std::int32_t _bonusendcountdown = 0;
    bool _introhold = false;
    std::int32_t _stoppedreels = 0;

private:
    void EndOfSpin();
    // The bonus is decided: the prize popup queued, the respins over.
    void DecideBonusOver();
    void ClearHolds();
    void HoldForRespin();
    int GridSymbol(int reel) const;
    std::int64_t TestModePrize(int bonusSymbols) const;

    TransformationBonusTable* _bonustable = nullptr;  // owned
    // The bonus started with every cell a bonus symbol: no respin can follow.
    bool fullOnTrigger_ = false;
};

}  // namespace oxb
