#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "LMREngine/Display/LMRBasicObject.h"
#include "engine/base/Geometry.h"
#include "engine/base/String.h"
#include "game/machines/transformation/TransformationBonusParticle.h"

namespace lumora {
class LMRBMFontLabel;
}

namespace oxb {

// The prize panel of the hold-and-respin bonus: twelve steps, one for each count of held bonus
// symbols from 5 to 16, priced by the "TransformationBonus" sheet's multiplier of the step's id
// times the total bet. It rises into view when the bonus starts, tells its target 75 frames after
// it is in place, lights the step reached, and flies a particle from each newly landed bonus symbol
// to the next step. The step stays within 0 to 11; a layout object it lacks is not drawn. GL thread.
class TransformationBonusTable : public lumora::LMRBasicObject {
public:
    static constexpr int kSteps = 12;
    static constexpr int kRiseStep = 3;
    static constexpr int kIntroFrames = 75;
    static constexpr int kFlightUpdates = 50;
    static constexpr const char* kFont = "AdobeClean-BoldSemiCn_12";

    template <typename Target, typename Class>
    TransformationBonusTable(Target* target, void (Class::*function)())
        : TransformationBonusTable(static_cast<engine::Object*>(target),
                                   static_cast<BonusCallback>(function)) {
        static_assert(std::is_base_of_v<engine::Object, Class> && std::is_base_of_v<Class, Target>,
                      "the callback must be a member of the target, an engine object");
    }
    TransformationBonusTable(engine::Object* target, BonusCallback function);
    ~TransformationBonusTable() override;

    // One object of the panel's layout, by its type; the panel keeps it. Null for other types.
    lumora::LMRBasicObject* CreateCustomObject(const std::string& name, const std::string& type, int x, int y,
                                               int w, int h);
    // A bonus that starts with that many held symbols at that total bet.
    void ActivateBonus(int bonusSymbols, std::int64_t totalBet);
    void Update();
    void Draw() override;
    // A new bonus symbol landed at that screen point: the next step.
    void ChangeBonus(int x, int y);
    void PlayAnimations();
    void CallForNextSpin();
    // Ends a particle's flight and answers the current step's amount.
    std::int64_t GetCurrentBonus();

    // The text a step's amount shows: "%d", or "%dK" above 9,999 and "%dM" above 9,999,999.
    static std::string AmountText(std::int64_t amount);

    int GetCurrentStep() const { return currentStep_; }
    int GetMultiplier(int step) const { return step >= 0 && step < kSteps ? multipliers_[step] : 0; }
    std::int64_t GetAmount(int step) const { return step >= 0 && step < kSteps ? amounts_[step] : 0; }
    bool IsRevealed() const { return revealed_; }
    int GetRise() const { return rise_; }
    const engine::Rect& GetRevealRect() const { return reveal_; }
    lumora::LMRBMFontLabel* GetLabel(int step) const {
        return step >= 0 && step < kSteps ? labels_[step] : nullptr;
    }
    lumora::LMRBasicObject* GetOverlay(int step) const {
        return step >= 0 && step < kSteps ? overlays_[step] : nullptr;
    }
    lumora::LMRBasicObject* GetBox() const { return box_; }
    lumora::LMRBasicObject* GetBackground() const { return background_; }
    TransformationBonusParticle* GetParticle() const { return particle_; }

private:
    void ClipToRise() const;
    static int StepNamed(const std::string& name, const char* prefix);

    lumora::LMRBasicObject* background_ = nullptr;
    engine::Rect reveal_;
    int rise_ = 0;
    lumora::LMRBasicObject* table_ = nullptr;
    lumora::LMRBasicObject* spin_ = nullptr;
    lumora::LMRBasicObject* box_ = nullptr;
    TransformationBonusParticle* particle_ = nullptr;
    lumora::LMRBMFontLabel* labels_[kSteps] = {};
    lumora::LMRBasicObject* overlays_[kSteps] = {};
    int multipliers_[kSteps] = {};
    std::int64_t amounts_[kSteps] = {};
    int currentStep_ = 0;
    bool revealed_ = false;
    int countdown_ = 0;
    engine::Object* target_;  // not retained: the machine owns the panel
    BonusCallback function_;
};

}  // namespace oxb
