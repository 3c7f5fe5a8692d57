#include "game/state/GameUtils.h"

#include "studio/services/platform/KEFacebookAdapter.h"

namespace oxb {

GameUtils* GameUtils::GetInstance() {
    static GameUtils instance;
    return &instance;
}

bool GameUtils::IsFBLoggedIn() {
    ++loginChecks_;
    if (kestrane::KEFacebookAdapter::GetInstance()->IsLoggedIn()) {
        fbLoggedIn_ = true;
    }
    return fbLoggedIn_;
}

void GameUtils::Reset() {
    fbLoggedIn_ = false;
    loginChecks_ = 0;
}

}  // namespace oxb
