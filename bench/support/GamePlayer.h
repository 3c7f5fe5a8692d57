#pragma once

// Header only: for the benchmarks that link the game.

#include "engine/platform/Random.h"
#include "game/state/GameUtils.h"
#include "game/state/User.h"
#include "studio/services/userdata/KEUserDataManager.h"

namespace bench_support {

// A player record with that many coins as the game's current one, the default-bet notice already
// shown and every random stream seeded, as the game's machine benchmarks start.
inline void installPlayer(long long coins) {
    auto* user = new oxb::User();
    kestrane::KEUserDataManager::GetInstance()->setKEUserObject(user);
    user->release();
    user->AddCoins(coins);
    oxb::GameUtils::GetInstance()->setDefaultBetPopupShown(true);
    engine::Random::seedAll(7);
}

}  // namespace bench_support
