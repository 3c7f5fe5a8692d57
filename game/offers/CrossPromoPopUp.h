#pragma once

#include <string>

#include "game/offers/DownloadedPopUp.h"

namespace oxb {

// The current cross-promotion event's popup (an offer of availability type 3), laid out entirely
// from its downloaded files; shown once: the game state marks it shown only when it could be laid
// out, so missing files leave it to the next lobby. "PlayNow" closes it and opens the offer's
// "gameUrl" outside the game, unchanged. GL thread only.
class CrossPromoPopUp : public DownloadedPopUp {
public:
    CrossPromoPopUp();

    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void PlayButtonAction();

    const std::string& GetGameLink() const { return gameLink_; }

protected:
    void OnLaidOut() override;

private:
    std::string gameLink_;
};

}  // namespace oxb
