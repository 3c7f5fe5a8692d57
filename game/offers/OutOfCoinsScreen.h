#pragma once

#include "game/shell/base/PopUp.h"

namespace oxb {

// The two offers of a short balance.
enum OOCScreenType : int { OutOfCoinsOffer = 0, LowOnCoinsOffer = 1 };

// The store's offer when the balance cannot pay the bet. So far a popup that keeps its type,
// records its opening in the stand-ins' journal ("OutOfCoinsScreen <type>") and shows only the
// shared frame; the offer comes with the store.
class OutOfCoinsScreen : public PopUp {
public:
    explicit OutOfCoinsScreen(OOCScreenType type);

    OOCScreenType getType() const { return type_; }

    void LoadContent() override;

private:
    OOCScreenType type_;
};

}  // namespace oxb
