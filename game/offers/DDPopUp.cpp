#include "game/offers/DDPopUp.h"

namespace oxb {

namespace {
std::string joined(const std::array<std::string, 6>& texts) {
    std::string line = "DDPopUp ";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        line += (i == 0 ? "" : "|") + texts[i];
    }
    return line;
}
}  // namespace

DDPopUp::DDPopUp(const std::string& name, const std::string& singleOfferPack, const std::string& coins,
                 const std::string& tokens, const std::string& text1, const std::string& text2)
    : StandInPopUp(joined({name, singleOfferPack, coins, tokens, text1, text2})),
      texts_{name, singleOfferPack, coins, tokens, text1, text2} {}

}  // namespace oxb
