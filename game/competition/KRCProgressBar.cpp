/*
 * Fills a row of tier modules one after another by widening each one's source rectangle. SetModule
 * must record the full widths before Create turns the club's points into target widths.
 * StartProgress then empties the row, and each Update adds one unit to the module whose turn it
 * is. A bar that was never created counts as complete, so Update leaves it alone.
 */
#include "game/competition/KRCProgressBar.h"

#include <algorithm>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Geometry/LMRRectangle.h"
#include "studio/services/rewards/KestraneRewardsClubManager.h"

namespace oxb {

void KRCProgressBar::SetModule(int index, lumora::LMRBasicObject* module) {
    if (index < 0 || index >= kModules) {
        return;
    }
    modules_[index] = module;
    // Read before any crop, because cropping narrows this same rectangle.
    fullWidths_[index] =
        module != nullptr && module->GetDrawRect() != nullptr ? module->GetDrawRect()->width : 0.0f;
}

float KRCProgressBar::Fraction(double points, double lowerLimit, double upperLimit) {
    // The lower limit counts in whole points; the upper one as it is.
    const int lower = static_cast<int>(lowerLimit);
    const auto range = static_cast<float>(upperLimit - lower);
    if (!(range > 0.0f)) {
        return 1.0f;  // a tier without width is reached as soon as it is entered
    }
    // With limits 1000 and 5000, 2000 points give 1000 / 4000 = 0.25.
    float fraction = static_cast<float>(points - lower) / range;
    if (fraction > 1.0f) {
        fraction = 1.0f;
    } else if (static_cast<double>(fraction) < 0.05 && fraction >= 0.0f) {
        fraction = 0.05f;
    }
    return fraction;
}

void KRCProgressBar::Create(int tier) {
    kestrane::KestraneRewardsClubManager* club = kestrane::KestraneRewardsClubManager::GetInstance();
    const double lower = tier == 0 ? 0.0 : club->GetTierMaxPoints(tier - 1);
    const float fraction = Fraction(club->GetPoints(), lower, club->GetTierMaxPoints(tier));
    for (int i = 0; i < kModules; ++i) {
        // For tier 2 and a share of 0.25, modules 0 and 1 get their full width, module 2 a quarter
        // of its own, and modules 3 and 4 nothing.
        targets_[i] = i < tier ? fullWidths_[i] : i == tier ? fullWidths_[i] * fraction : 0.0f;
    }
    currentModule_ = 0;
    currentWidth_ = 0.0f;
}

void KRCProgressBar::StartProgress() {
    currentModule_ = 0;
    currentWidth_ = 0.0f;
    for (int i = 0; i < kModules; ++i) {
        crop(i, 0.0f);
    }
}

void KRCProgressBar::Update() {
    if (currentModule_ >= kModules) {
        return;
    }
    currentWidth_ += 1.0f;
    if (currentWidth_ < targets_[currentModule_]) {
        crop(currentModule_, currentWidth_);
        return;
    }
    // The last step snaps to the target: for 10.5 the widths 1 to 10 are shown, then 10.5. A
    // target of 0 still takes one frame.
    crop(currentModule_, targets_[currentModule_]);
    ++currentModule_;
    currentWidth_ = 0.0f;
}

void KRCProgressBar::crop(int index, float width) {
    lumora::LMRBasicObject* module = modules_[index];
    if (module == nullptr || module->GetDrawRect() == nullptr) {
        return;
    }
    const lumora::LMRRectangle* rect = module->GetDrawRect();
    // A share below the tier's lower limit would crop to a negative width: nothing is shown instead.
    module->SetRect(rect->x, rect->y, std::max(0.0f, width), rect->height);
}

}  // namespace oxb
