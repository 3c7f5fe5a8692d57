#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Array.h"
#include "game/machines/GenericGlimmerhallMachine.h"
#include "studio/slots/SlotEngineConstants.h"

namespace oxb {

class GHExpandingWildsAnimation;

// The machine of the first two lobby machines: a wild on reel 2 or 4 fills its whole column for the
// evaluation, while the reels keep showing what was drawn; once the reels rest, the fire bird plays
// over reel 2 and then the ice bear over reel 4, and only then does the result show. GL thread only.
class ExpandingWildsMachine : public GenericGlimmerhallMachine {
public:
    explicit ExpandingWildsMachine(const std::string& machineName);
    ~ExpandingWildsMachine() override;

    // Marks the reels whose column the evaluation sees full of wilds; reels 2 and 4 only.
    virtual void MarkColumnsWithWilds();
    // Between the expansion and the evaluation; machines with multipliers set theirs here.
    virtual void SetMultiplierForEvaluation() {}

    void LoadContent() override;
    void UnloadContent() override;
    void Update(std::int64_t milliseconds) override;
    void Draw() override;
    void PreSpinGeneration() override;
    void PreEvaluation() override;
    void PostEvaluation() override;
    void SpinCompleted() override;
    void onReelStop(engine::Object* reel) override;

    bool IsColumnExpanded(int reel) const {
        return reel >= 0 && reel < kestrane::SlotLimits::kMaxCols && wildColumns[reel];
    }
    bool IsExpansionShowing() const { return isExpansionShowing; }
    GHExpandingWildsAnimation* GetFireWildAnimation() const { return fireWildAnimation; }
    GHExpandingWildsAnimation* GetIceWildAnimation() const { return iceWildAnimation; }
    const engine::Array* GetDrawnGrid() const { return drawnGrid; }
    const engine::Array* GetEvaluatedGrid() const { return evaluatedGrid; }

protected:
    void AddTextureNames();

    engine::Array* drawnGrid = nullptr;
    engine::Array* evaluatedGrid = nullptr;
    bool wildColumns[kestrane::SlotLimits::kMaxCols] = {};
    bool isExpansionShowing = false;
    GHExpandingWildsAnimation* fireWildAnimation = nullptr;
    GHExpandingWildsAnimation* iceWildAnimation = nullptr;
    bool iceWildIntroPlayed = false;
    bool fireWildIntroPlayed = false;

private:
    // One column's two steps: its cell animation and sound first, its picture on the next frame.
    void PlayColumn(int reel, GHExpandingWildsAnimation* animation, bool& introPlayed, int story,
                    int otherReel, const char* sound, const char* historyText);
    void EndExpansion();
    void ReleaseContent();
};

}  // namespace oxb
