#include "game/offers/DDPopUp.h"

#include "game/offers/OfferPurchase.h"
#include "studio/services/common/StandInCalls.h"
#include "studio/services/platform/LeanplumAdapter.h"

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
    : texts_{name, singleOfferPack, coins, tokens, text1, text2} {
    kestrane::StandInCalls::Record(joined(texts_));
    // A deal without a name has no art of its own: the folder alone leads to no files.
    if (!name.empty()) {
        SetResourcePath(kestrane::LeanplumAdapter::GetResourceFolderName() + "/" + name);
    }
}

lumora::LMRBasicObject* DDPopUp::CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                                    int w, int h) {
    (void)h;
    return CreateTwoTextObject(name, type, x, y, w, texts_[First], texts_[Second],
                               static_cast<GHButtonAction>(&DDPopUp::BuyOffer));
}

void DDPopUp::BuyOffer() {
    if (!IsClosing()) {
        OfferPurchase::Buy({texts_[Pack], texts_[Coins], texts_[Tokens], kPrefix});
    }
}

}  // namespace oxb
