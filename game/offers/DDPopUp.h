#pragma once

#include <array>
#include <string>

#include "game/shell/base/StandInPopUp.h"

namespace oxb {

// The daily-deal popup with the remote variables' six texts. So far the least form: recorded
// ("DDPopUp " and the texts joined by "|", in the constructor's order) and showing the shared
// frame; the deal comes with the offers.
class DDPopUp : public StandInPopUp {
public:
    DDPopUp(const std::string& name, const std::string& singleOfferPack, const std::string& coins,
            const std::string& tokens, const std::string& text1, const std::string& text2);

    // In the constructor's order.
    const std::array<std::string, 6>& getTexts() const { return texts_; }

private:
    std::array<std::string, 6> texts_;
};

}  // namespace oxb
