#pragma once

#include "game/competition/KRCBasePopUp.h"

namespace oxb {

// The rewards club's tier-up, pushed by the HUD for each upgrade the club reports: the base art with
// its bar and pointer, the new tier and points, the club card on the tier's frame and a lock over
// each tier not reached yet.
class KRCTierUp : public KRCBasePopUp {
public:
    static constexpr const char* kLayout = "KRCTierUp";

    void LoadContent() override;
    void Update(std::int64_t milliseconds) override;
    lumora::LMRBasicObject* CreateCustomObject(engine::String* name, engine::String* type, int x, int y,
                                               int w, int h) override;
    void ClosePopUp() override;

    // Whether the lock of a tier word's card is laid over a player of the tier: only tiers above it
    // are locked, and Bronze never.
    static bool Locked(const std::string& lockName, int tier);
};

}  // namespace oxb
