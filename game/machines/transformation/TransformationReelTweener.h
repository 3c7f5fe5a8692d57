#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "game/machines/CustomReelTweener.h"

namespace oxb {

class BonusAnimation;

// The reel display of the hold-and-respin machine: sixteen one-cell reels on a 4 x 4 grid (reel r
// in column r / 4 and row r % 4 from the top), each drawn clipped to its own cell. The reels stop
// along the grid's anti-diagonals from the top left: the k-th reel of that order runs a strip of
// 8 + 2k symbols, a held reel one symbol more than the reel before it, and the one reel that may
// still complete or extend the bonus a longer one with its anticipation. A reel drops to a tenth of
// its speed 20 points above its cell and settles there on the next frame; "spin_completed" follows
// the sixteenth. Held cells show the machine's bonus animation over them.
class TransformationReelTweener : public CustomReelTweener {
public:
    static constexpr int kReels = 16;
    static constexpr int kRows = 4;
    static constexpr int kBonusSymbol = 0;
    static constexpr int kLowMixSymbol = 9;
    static constexpr int kHighMixSymbol = 10;
    // The reels in the order they stop: the anti-diagonals, top left first.
    static constexpr int kStopOrder[kReels] = {0, 1, 4, 2, 5, 8, 3, 6, 9, 12, 7, 10, 13, 11, 14, 15};

    explicit TransformationReelTweener(const std::string& machineFolder);
    ~TransformationReelTweener() override;

    engine::Point GetPositionOfSymbol(int reel) const override;
    void HandleBonusWinAnticipation() override;
    void ConstructDisplayReels() override;
    void SetStaticSymbolsToAnimate(int count) override;
    void DrawAnticipationAnimation(int reel) override;
    void PruneReelStripsForQuickStop() override;
    void Update() override;
    void LoadContent() override;
    void UnloadContent() override;

    void HandleAnticipationAnimation(int reel);
    void DrawBonusSymbolAnim(int reel);
    void HandleFreeSpinAnticipation() {}
    // The speed of both anticipation animations of the skin.
    void SetAnticipationSpeed(float speed);

    // The machine's animation over the reel's cell; the display holds one reference.
    void SetBonusAnimation(int reel, BonusAnimation* animation);
    BonusAnimation* GetBonusAnimation(int reel) const;
    bool IsReelHeld(int reel) const;

    const engine::Rect& GetCellClip(int reel) const { return cellClips_[reel]; }
    int GetAnticipationReel() const { return anticipationReel_; }
    // Whether the reel shows its own symbol's win animation (a mixed win's cell).
    bool HasOwnWinAnimation(int reel) const { return ownWinAnimation_[reel]; }

protected:
    void DrawReels() override;

private:
    void MoveReel(int reel);
    void DrawSettledCell(int reel);
    void ClearOwnWinAnimations();

    engine::Point cellCentres_[kReels];
    engine::Rect cellClips_[kReels];
    BonusAnimation* bonusAnimations_[kReels] = {};
    bool ownWinAnimation_[kReels] = {};
    int anticipationReel_ = -1;
};

}  // namespace oxb
