/*
 * Fills, moves and draws an array of coins that the calling popup owns. Make must run once before
 * Fall and Draw do anything, as both just walk the array. Coins that drop out of view are not sent
 * back to the top.
 */
#include "game/machines/popups/FallingCoins.h"

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "studio/slots/SlotMachineUtils.h"

namespace oxb {

namespace {
constexpr float kSpeed = 0.3f;
constexpr float kScale = 0.4f;
constexpr int kTop = 320;
constexpr int kSideWidth = 160;
constexpr int kRightSide = 320;
}  // namespace

void FallingCoins::Make(engine::Array* coins, const std::string& animation) {
    kestrane::SlotMachineUtils* utils = kestrane::SlotMachineUtils::GetInstance();
    for (int i = 0; i < kCoins; ++i) {
        auto* coin = new lumora::LMRBasicObject();
        coin->PlayAnimationWithName(animation, kSpeed, -1);
        // The texture name is read from the coin, so the animation has to be set first.
        coin->SetTexture(lumora::LMRTextureCache::GetTextureWithName(coin->GetTextureName()));
        coin->SetScaleFromCenter(kScale);
        // Heights run from 320 to 639, so the coins enter spread over time; x is 0 to 159, or 320
        // to 479 for the second half.
        const auto y = static_cast<int>(kTop + utils->CosmeticRandom() % kTop);
        auto x = static_cast<int>(utils->CosmeticRandom() % kSideWidth);
        if (i >= kCoins / 2) {
            x += kRightSide;
        }
        coin->SetCenter(static_cast<float>(x), static_cast<float>(y));
        // Drawn even when there are no frames, so each coin takes three numbers from the stream;
        // the check below avoids a remainder by zero.
        const std::uint32_t frame = utils->CosmeticRandom();
        if (coin->GetMaxFrames() > 0) {
            coin->SetFrame(static_cast<int>(frame % static_cast<std::uint32_t>(coin->GetMaxFrames())));
        }
        coins->addObject(coin);
        coin->release();
    }
}

void FallingCoins::Fall(engine::Array* coins) {
    for (engine::Object* coin : *coins) {
        // The cast is unchecked: the array may hold nothing but display objects.
        static_cast<lumora::LMRBasicObject*>(coin)->MoveY(-kFall);
    }
}

void FallingCoins::Draw(engine::Array* coins) {
    for (engine::Object* coin : *coins) {
        static_cast<lumora::LMRBasicObject*>(coin)->Draw();
    }
}

}  // namespace oxb
