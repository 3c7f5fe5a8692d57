#pragma once

#include <cstdint>

#include "game/shell/base/PopUp.h"

namespace oxb {

// The pick-a-block game after a jackpot hit: 15 blocks hide ten crosses and five diamonds; the game
// ends at the third cross or the fifth diamond, reveals the board (two hidden crosses shown as
// diamonds) and pays "jackpotNx" percent of the jackpot for N diamonds found. Neither the back key
// nor touches during the 120 ending frames do anything. Its shuffle and reveal draw from the
// engine's rand-style stream, so a seeded run replays.
class JackpotMiniGame : public PopUp {
public:
    static constexpr int kBlocks = 15;
    static constexpr int kCross = 1;
    static constexpr int kDiamond = 2;
    static constexpr int kEndFrames = 120;
    static constexpr int kRevealFrame = 95;

    JackpotMiniGame(std::uint64_t jackpotAmount, int tierIndex);
    ~JackpotMiniGame() override;

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override;
    void Draw() override;
    void HandleTouchEndAtX(int x, int y) override;
    void HandleBackButton() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;

    int GetKind(int block) const { return kinds_[block]; }
    bool IsRevealed(int block) const { return revealed_[block] != 0; }
    lumora::LMRBasicObject* GetBlock(int block) const;
    lumora::LMRBasicObject* GetMarker(int marker) const;
    int GetDiamondsFound() const { return diamondsFound_; }
    int GetCrossesFound() const { return crossesFound_; }
    int GetEndCountdown() const { return endCountdown_; }
    std::uint64_t GetJackpotAmount() const { return jackpotAmount_; }
    // The prize for a number of diamonds found under the tier's row; 0 for none.
    std::uint64_t PrizeFor(int diamonds) const;

private:
    void Open(int block);
    void RevealBoard();
    void Award();

    int kinds_[kBlocks];
    int revealed_[kBlocks] = {};
    std::uint64_t jackpotAmount_;
    int tierIndex_;
    int diamondsFound_ = 0;
    int crossesFound_ = 0;
    int endCountdown_ = 0;
    lumora::LMRBasicObject* background_ = nullptr;  // a display child
    engine::Array* blocks_ = nullptr;
    engine::Array* markers_ = nullptr;
};

}  // namespace oxb
