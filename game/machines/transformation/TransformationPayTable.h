#pragma once

#include <string>

#include "game/machines/PayTableDefinition.h"
#include "game/machines/PayTablePopUp.h"

namespace oxb {

// The TRANSFORMATION machine's pay table: six pages laid out from "TransformationPaytable", every
// object at its layout place: the machine's symbols with their pays for four, numbered line
// labels, the rules of the Spin and Lock bonus and, per number of bonus symbols, the prize of the
// configuration sheet "TransformationBonus". Paging and drawing are PayTablePopUp's.
class TransformationPayTable : public PayTablePopUp {
public:
    static constexpr int kPages = 6;
    // Bonus prizes by bonus-symbol count, 0 to 16.
    static constexpr int kPrizeCount = 17;
    static constexpr int kBackButtonShift = 10;

    TransformationPayTable();

    void LoadContent() override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;

    // The prize for a count read from the text's leading digits; 0 outside 0 to 16.
    int GetBonusPrize(const std::string& count) const;
    const PayTableDefinition& GetMachineDefinition() const { return machine_; }

private:
    void addPrizeEntry(const std::string& count, int x, int y);
    void addLabel(lumora::LMRBMFontLabel* label, const std::string& text, int x, int y);
    lumora::LMRBasicObject* addRectText(engine::String* name, int x, int y, int w);

    PayTableDefinition machine_;
    int bonusPrizes_[kPrizeCount] = {};
};

}  // namespace oxb
