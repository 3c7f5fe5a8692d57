/*
 * Lays out and animates a ladder of bonus amounts, one step for each count of held symbols from 5
 * up. The constructor loads the multipliers, CreateCustomObject builds the pictures and labels,
 * and ActivateBonus turns the bet into amounts and picks the first step. Update then raises the
 * table into view, lights the step and calls the target after a pause. ChangeBonus moves up a step
 * and sends a particle, whose landing calls PlayAnimations to move the highlight. GetCurrentBonus
 * reads the amount at currentStep_.
 */
#include "game/machines/transformation/TransformationBonusTable.h"

#include <algorithm>
#include <cstdio>

#include "LMREngine/Display/GLUtils.h"
#include "LMREngine/Text/LMRBMFontLabel.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "studio/services/gamedata/KEGameDataManager.h"
#include "studio/services/gamedata/sheets/TransformationBonusVO.h"
#include "studio/slots/SlotEngineConstants.h"

namespace oxb {

namespace {
// Label alphas are bytes from 0 to 255 and overlay alphas are floats from 0 to 1, so the two pairs
// are not interchangeable.
constexpr std::uint8_t kDimLabel = 127;
constexpr std::uint8_t kLitLabel = 255;
constexpr float kDimOverlay = 0.7f;
constexpr float kLitOverlay = 1.0f;
constexpr float kLabelScale = 0.8f;
constexpr float kSpinSpeed = 0.4f;
constexpr float kBoxSpeed = 0.2f;
constexpr int kForever = -1;
constexpr int kFirstCount = 5;  // the held symbols of step 0

void releaseObject(lumora::LMRBasicObject*& object) {
    if (object != nullptr) {
        object->release();
        object = nullptr;
    }
}

// A picture of the layout: its still frame or its endless animation, with the sheet's texture.
lumora::LMRBasicObject* makePicture(const std::string& name, float speed) {
    auto* object = new lumora::LMRBasicObject();
    if (speed > 0.0f) {
        object->PlayAnimationWithName(name, speed, kForever);
    } else {
        object->LoadFrameWithName(name);
    }
    // The texture name comes from the frame or animation, so one of them has to be loaded first.
    object->SetTexture(lumora::LMRTextureCache::GetTextureWithName(object->GetTextureName()));
    return object;
}

void drawIfAny(lumora::LMRBasicObject* object) {
    if (object != nullptr) {
        object->Draw();
    }
}
}  // namespace

TransformationBonusTable::TransformationBonusTable(engine::Object* target, BonusCallback function)
    : target_(target), function_(function) {
    engine::Array* rows = kestrane::KEGameDataManager::GetVOArray<kestrane::TransformationBonusVO>(
        kestrane::TransformationBonusVO::kSheetName);
    for (const engine::Object* entry : *rows) {
        const auto* row = static_cast<const kestrane::TransformationBonusVO*>(entry);
        // Sheet ids start at 1 and the array at 0, so id 1 fills multipliers_[0]. A row outside 1
        // to kSteps is skipped, as it would write past the array.
        if (row->id >= 1 && row->id <= kSteps) {
            multipliers_[row->id - 1] = row->bonusMultiplierValue;
        }
    }
}

TransformationBonusTable::~TransformationBonusTable() {
    // The flight ends in a call to PlayAnimations on this table, so it is stopped before the
    // labels, overlays and box used there are released.
    if (particle_ != nullptr) {
        particle_->StopTweens();
    }
    releaseObject(background_);
    releaseObject(spin_);
    releaseObject(table_);
    for (int s = 0; s < kSteps; ++s) {
        if (labels_[s] != nullptr) {
            labels_[s]->release();
        }
        releaseObject(overlays_[s]);
    }
    releaseObject(box_);
    if (particle_ != nullptr) {
        particle_->release();
    }
}

// Finds the step in a layout name: "Text5" gives 0 and "Text6" gives 1, since kFirstCount is 5.
// The match may stand anywhere in the name, and -1 means that no step fits.
int TransformationBonusTable::StepNamed(const std::string& name, const char* prefix) {
    char wanted[32];
    for (int s = 0; s < kSteps; ++s) {
        std::snprintf(wanted, sizeof wanted, "%s%d", prefix, kFirstCount + s);
        if (name.find(wanted) != std::string::npos) {
            return s;
        }
    }
    return -1;
}

// Builds one layout object and returns null for an unknown type or step. The table keeps the
// reference to what it returns and releases it in the destructor, or earlier when a second object
// of the kind arrives.
lumora::LMRBasicObject* TransformationBonusTable::CreateCustomObject(const std::string& name,
                                                                     const std::string& type, int x, int y,
                                                                     int w, int /*h*/) {
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    // A second object of a kind replaces the first, so nothing is kept twice.
    const auto keep = [&](lumora::LMRBasicObject*& slot, lumora::LMRBasicObject* object) {
        releaseObject(slot);
        object->SetCenter(fx, fy);
        slot = object;
        return object;
    };
    if (type == "rect") {
        const int step = StepNamed(name, "Text");
        if (step < 0) {
            return nullptr;
        }
        auto* label = new lumora::LMRBMFontLabel(kFont, static_cast<float>(w) / 2.0f, 1);
        label->SetOrigin({fx, fy});
        label->SetText("0");
        label->SetAlpha(kDimLabel);
        label->SetScalingFactor(kLabelScale);
        if (labels_[step] != nullptr) {
            labels_[step]->release();
        }
        labels_[step] = label;
        return label;
    }
    if (type == "Overlay") {
        const int step = StepNamed(name, "Overlay");
        if (step < 0) {
            return nullptr;
        }
        lumora::LMRBasicObject* overlay = keep(overlays_[step], makePicture(name, 0.0f));
        overlay->SetAlpha(kDimOverlay);
        return overlay;
    }
    if (type == "bg") {
        lumora::LMRBasicObject* background = keep(background_, makePicture(name, 0.0f));
        const float width = background->GetWidth();
        const float height = background->GetHeight();
        // Records the background's resting place as the window for the rise. A centre of (240,
        // 160) and a size of 200 by 100 give an origin of (140, 110).
        reveal_ = {fx - width / 2.0f, fy - height / 2.0f, width, height};
        return background;
    }
    if (type == "table") {
        return keep(table_, makePicture(name, 0.0f));
    }
    if (type == "spin") {
        return keep(spin_, makePicture(name, kSpinSpeed));
    }
    if (type == "box") {
        return keep(box_, makePicture(name, kBoxSpeed));
    }
    if (type == "particle") {
        auto* particle = new TransformationBonusParticle(this, &TransformationBonusTable::PlayAnimations);
        particle->LoadFrameWithName(name);
        particle->SetTexture(lumora::LMRTextureCache::GetTextureWithName(particle->GetTextureName()));
        particle->SetCenter(fx, fy);
        // Hidden until ChangeBonus sends it off.
        particle->SetVisible(false);
        if (particle_ != nullptr) {
            particle_->StopTweens();
            particle_->release();
        }
        particle_ = particle;
        return particle;
    }
    return nullptr;
}

// Shortens large amounts by cutting, not rounding: 9999 stays, 15999 becomes 15K, 9999999 becomes
// 9999K and 12345678 becomes 12M. Only the text loses digits; amounts_ keeps the exact value.
std::string TransformationBonusTable::AmountText(std::int64_t amount) {
    char text[32];
    if (amount > 9999999) {
        std::snprintf(text, sizeof text, "%lldM", static_cast<long long>(amount / 1000000));
    } else if (amount > 9999) {
        std::snprintf(text, sizeof text, "%lldK", static_cast<long long>(amount / 1000));
    } else {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(amount));
    }
    return text;
}

void TransformationBonusTable::ActivateBonus(int bonusSymbols, std::int64_t totalBet) {
    revealed_ = false;
    for (int s = 0; s < kSteps; ++s) {
        amounts_[s] = static_cast<std::int64_t>(multipliers_[s]) * totalBet;
        if (labels_[s] != nullptr) {
            labels_[s]->SetText(AmountText(amounts_[s]));
            labels_[s]->SetAlpha(kDimLabel);
        }
        if (overlays_[s] != nullptr) {
            overlays_[s]->SetAlpha(kDimOverlay);
        }
    }
    if (background_ != nullptr) {
        // Starts one full height below the resting place: with an origin of 110 and a height of
        // 100 the centre goes to 60 and later climbs back to 160.
        background_->SetCenterY(reveal_.origin.y + reveal_.size.height / 2.0f - reveal_.size.height);
    }
    rise_ = 0;
    countdown_ = 0;
    // A count of minSymbolsForFreespin gives step 0 and each further symbol one step more; the
    // clamp keeps the index inside the arrays.
    currentStep_ =
        std::clamp(bonusSymbols - kestrane::SlotEngineConstants::minSymbolsForFreespin, 0, kSteps - 1);
}

void TransformationBonusTable::Update() {
    const int height = static_cast<int>(reveal_.size.height);
    if (!revealed_) {
        if (rise_ < height) {
            rise_ += kRiseStep;
            if (background_ != nullptr) {
                background_->SetCenterY(background_->GetCenterY() + static_cast<float>(kRiseStep));
            }
        }
        if (rise_ >= height) {
            if (background_ != nullptr) {
                // The last kRiseStep overshoots when the height is not a multiple of it, so the
                // centre and rise_ are set to their exact ends.
                background_->SetCenterY(reveal_.origin.y + reveal_.size.height / 2.0f);
            }
            rise_ = height;
            revealed_ = true;
            PlayAnimations();
            countdown_ = kIntroFrames;
        }
        return;
    }
    // Counts on below 0 once it has called, so it calls once.
    if (countdown_-- == 1) {
        CallForNextSpin();
    }
}

// Opens a window that grows from the origin of reveal_ as rise_ increases. The table, overlays and
// labels stand still and are uncovered by it, while the background itself moves.
void TransformationBonusTable::ClipToRise() const {
    lumora::GLUtils::EnableClippingInRect(reveal_.origin.x, reveal_.origin.y, reveal_.size.width,
                                          static_cast<float>(rise_));
}

// Clipping is lifted around the spin picture, so it is drawn whole between background and table,
// and then set again for the parts above. The box waits for revealed_, because PlayAnimations
// first places it for the current step at that point.
void TransformationBonusTable::Draw() {
    ClipToRise();
    drawIfAny(background_);
    lumora::GLUtils::DisableClipping();
    drawIfAny(spin_);
    ClipToRise();
    drawIfAny(table_);
    for (int s = 0; s < kSteps; ++s) {
        drawIfAny(overlays_[s]);
        drawIfAny(labels_[s]);
    }
    lumora::GLUtils::DisableClipping();
    if (revealed_) {
        drawIfAny(box_);
    }
    drawIfAny(particle_);
}

// Lights the current step and dims those below it. Steps above are not touched: ActivateBonus has
// left them dim, and the step only climbs until the next activation.
void TransformationBonusTable::PlayAnimations() {
    for (int s = 0; s <= currentStep_; ++s) {
        const bool current = s == currentStep_;
        if (labels_[s] != nullptr) {
            labels_[s]->SetAlpha(current ? kLitLabel : kDimLabel);
        }
        if (overlays_[s] != nullptr) {
            overlays_[s]->SetAlpha(current ? kLitOverlay : kDimOverlay);
        }
    }
    if (box_ == nullptr) {
        return;
    }
    // The first step and the last each have their own box size, and the steps between share one.
    if (currentStep_ == 0) {
        box_->SetScaleX(1.4f);
        box_->SetScaleY(1.1f);
    } else if (currentStep_ == kSteps - 1) {
        box_->SetScalingFactor(1.0f);
    } else {
        box_->SetScaleX(0.67f);
        box_->SetScaleY(0.6f);
    }
    // Without an overlay for this step the box keeps its former centre.
    if (const lumora::LMRBasicObject* overlay = overlays_[currentStep_]) {
        box_->SetCenter(overlay->GetCenterX(), overlay->GetCenterY() - 1.0f);
    }
}

void TransformationBonusTable::ChangeBonus(int x, int y) {
    // The step counts at once, but the highlight waits for the particle to land. At the last step
    // the index stays put, and a further call only sends another particle there.
    currentStep_ = std::min(currentStep_ + 1, kSteps - 1);
    if (particle_ == nullptr) {
        PlayAnimations();  // no flight to wait for
        return;
    }
    particle_->StopTweens();
    const engine::Point start{static_cast<float>(x), static_cast<float>(y)};
    const lumora::LMRBasicObject* overlay = overlays_[currentStep_];
    // A missing overlay makes the flight end where it starts.
    const engine::Point end =
        overlay != nullptr ? engine::Point{overlay->GetCenterX(), overlay->GetCenterY()} : start;
    particle_->AddTweenFrom(start, end, kFlightUpdates);
    particle_->SetVisible(true);
}

void TransformationBonusTable::CallForNextSpin() {
    if (target_ != nullptr && function_ != nullptr) {
        (target_->*function_)();
    }
}

// More than a getter, as it also cuts off a flight under way. The amount is already right in
// mid-flight, since ChangeBonus raises currentStep_ before it sends the particle. ActivateBonus
// has to run first, because it works out the amounts.
std::int64_t TransformationBonusTable::GetCurrentBonus() {
    if (particle_ != nullptr) {
        particle_->StopTweens();
    }
    return amounts_[currentStep_];
}

}  // namespace oxb
