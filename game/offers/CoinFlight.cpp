/*
 * Creates a staggered group of coins, draws them and reports the moment the group is used up.
 * Launch fills the array with coins that are already tweening, and Add puts in one made elsewhere.
 * Draw then has to run each frame, using a coin's visibility as the sign that it is still flying.
 * The array keeps the coins alive, so removing one from it gives up the flight's hold on it.
 */
#include "game/offers/CoinFlight.h"

#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/platform/Random.h"
#include "game/offers/TweeningParticle.h"

namespace oxb {

CoinFlight::CoinFlight() : coins_(new engine::Array()) {}

CoinFlight::~CoinFlight() {
    coins_->release();
}

void CoinFlight::Launch(const std::string& animation, engine::Point from, engine::Point to, int count,
                        int firstSteps, int stepsApart) {
    engine::Random::RandR& random = engine::Random::rand();
    engine::Random::Mt19937& cosmetic = engine::Random::cosmetic();
    // Sign and size are separate draws, giving whole offsets from -19 to 19. The sign is drawn
    // even when the size is 0, so each offset takes exactly two draws.
    auto offset = [&cosmetic]() {
        const bool negative = cosmetic.next() % 2 != 0;
        const auto value = static_cast<float>(cosmetic.next() % 20);
        return negative ? -value : value;
    };
    for (int i = 0; i < count; ++i) {
        auto* coin = new TweeningParticle();
        coin->PlayAnimationWithName(animation, 0.5f, -1);
        coin->SetTexture(lumora::LMRTextureCache::GetTextureWithName(coin->GetTextureName()));
        // A coin whose animation is missing keeps the stream as it is: it has no frame to pick.
        if (coin->GetSpriteAnimation() != nullptr && coin->GetMaxFrames() > 0) {
            coin->SetFrame(static_cast<int>(random.next() % coin->GetMaxFrames()));
        }
        // One of 0.4, 0.5 or 0.6.
        coin->SetScalingFactor(static_cast<float>(random.next() % 3 + 4) / 10.0f);
        const float dx = offset();
        const float dy = offset();
        // With firstSteps 20 and stepsApart 5, the first three coins take 20, 25 and 30 steps.
        coin->AddTweenFrom({from.x + dx, from.y + dy}, to, static_cast<float>(firstSteps + stepsApart * i));
        coins_->addObject(coin);
        // The array holds the coin from here on, so the reference from new is given back.
        coin->release();
    }
}

void CoinFlight::Add(TweeningParticle* coin) {
    coins_->addObject(coin);
}

bool CoinFlight::Draw() {
    bool landed = false;
    // The index moves on only past a coin that stays: after a removal the next coin has slid into
    // the same place.
    for (std::size_t i = 0; i < coins_->count();) {
        auto* coin = static_cast<TweeningParticle*>(coins_->objectAt(i));
        if (coin->IsVisible()) {
            coin->Draw();
            ++i;
            continue;
        }
        coins_->removeObjectAt(i);
        // Only a removal can set this, so an array that was already empty at the start of the
        // frame gives false.
        landed = coins_->empty();
    }
    return landed;
}

}  // namespace oxb
