#pragma once

#include <string>

#include "game/shell/base/PopUp.h"

namespace oxb {

// The store panels a cart can open on.
enum cartPanel : int { CoinsPanel = 0, TokensPanel = 1 };

// The store cart. So far a popup that keeps the panel it opens on and the offer tag, records its
// opening in the stand-ins' journal ("PurchaseScreen <panel> <tag>") and shows only the shared
// frame; the store comes with its own work.
class PurchaseScreen : public PopUp {
public:
    PurchaseScreen(cartPanel panel, std::string tag);

    cartPanel getPanel() const { return panel_; }
    const std::string& getTag() const { return tag_; }

    void LoadContent() override;

private:
    cartPanel panel_;
    std::string tag_;
};

}  // namespace oxb
