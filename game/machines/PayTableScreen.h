#pragma once

#include <cstdint>
#include <string>

#include "game/machines/PayTableDefinition.h"
#include "game/machines/PayTablePopUp.h"

namespace engine {
class Array;
}

namespace oxb {

// The paged pay table of the machines of types 0 to 5, laid out from the shared layout
// "Paytable": a machine shows the objects on its first pages, its own symbols and line pays from
// its symbol definition, and, for types 3 to 5, the fire-bonus (and for 4 and 5 the ice-bonus)
// game's symbols, which cross-fade where both exist. RUVIROZUV shows every object one page later
// except its jackpot objects. Paging and drawing are PayTablePopUp's.
class PayTableScreen : public PayTablePopUp {
public:
    static constexpr int kFadeHoldFrames = 60;
    // The fade moves in steps of 0.05: 20 steps from one group to the other.
    static constexpr int kFadeSteps = 20;

    explicit PayTableScreen(const std::string& machineName);
    ~PayTableScreen() override;

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;

    // The text of a pay row's label: its non-zero pays of two to five, a line each, the last one
    // without a line break.
    static std::string PayText(const engine::Dictionary* row);
    // The text and scaling factor of a "text" object by the words its name contains.
    static const char* TextFor(const std::string& name, float& scale);

    const std::string& GetMachineName() const { return machineName_; }
    int GetLayoutShift() const { return layoutShift_; }
    const PayTableDefinition& GetMachineDefinition() const { return machine_; }
    const PayTableDefinition& GetFireDefinition() const { return fire_; }
    const PayTableDefinition& GetIceDefinition() const { return ice_; }
    const engine::Array* GetFirstFadeGroup() const { return firstFadeGroup_; }
    const engine::Array* GetSecondFadeGroup() const { return secondFadeGroup_; }
    float GetFadeAlpha() const { return static_cast<float>(fadeStep_) / kFadeSteps; }
    int GetHoldCounter() const { return holdCounter_; }

private:
    // The picture and the pay label of the id, each where the definition has it, into the group
    // when one is given.
    void addSymbolAndPays(const PayTableDefinition& definition, const std::string& id, int x, int y,
                          engine::Array* group, float alpha);
    void crossFade();
    static void applyAlpha(const engine::Array* group, float alpha);

    std::string machineName_;
    int layoutShift_ = 0;
    PayTableDefinition machine_;
    PayTableDefinition fire_;
    PayTableDefinition ice_;
    engine::Array* firstFadeGroup_;
    engine::Array* secondFadeGroup_;
    // Whole steps, so that rounding cannot carry the alpha past the ends and stall the cycle.
    int fadeStep_ = kFadeSteps;
    int holdCounter_ = kFadeHoldFrames;
};

}  // namespace oxb
