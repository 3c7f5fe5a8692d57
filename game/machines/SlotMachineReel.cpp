/*
 * Fakes an endlessly turning strip with two copies of one picture, which SetImage stacks one
 * picture height apart and each setReelPositons call scrolls down, lifting a copy that has run out
 * above the other.
 */
#include "game/machines/SlotMachineReel.h"

#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/base/Object.h"

namespace oxb {

SlotMachineReel::SlotMachineReel()
    : image_(new lumora::LMRBasicObject()), dummy_(new lumora::LMRBasicObject()) {}

SlotMachineReel::~SlotMachineReel() {
    image_->release();
    dummy_->release();
}

void SlotMachineReel::setImage(lumora::LMRBasicObject* image) {
    engine::assignRetained(image_, image);
}

void SlotMachineReel::setDummy(lumora::LMRBasicObject* dummy) {
    engine::assignRetained(dummy_, dummy);
}

void SlotMachineReel::SetImage(const std::string& frameName, float x, float y) {
    for (lumora::LMRBasicObject* part : {dummy_, image_}) {
        part->LoadFrameWithName(frameName);
        part->SetTexture(lumora::LMRTextureCache::GetTextureWithName(part->GetTextureName()));
        part->SetObjectLayer(1.0f);
    }
    dummy_->SetCenter(x, y);
    image_->SetCenter(x, y - image_->GetHeight());
}

void SlotMachineReel::setReelPositons() {
    // The wrap comes before the move, so both copies then shift by the same step and stay one
    // height apart: at height 100, centres 28 and 128 become 228 and 128, then 224 and 124.
    if (dummy_->GetCenterY() < kWrapY) {
        dummy_->SetCenterY(image_->GetCenterY() + image_->GetHeight());
    } else if (image_->GetCenterY() < kWrapY) {
        image_->SetCenterY(dummy_->GetCenterY() + dummy_->GetHeight());
    }
    dummy_->MoveY(-kStep);
    image_->MoveY(-kStep);
}

void SlotMachineReel::Draw() {
    dummy_->Draw();
    image_->Draw();
}

}  // namespace oxb
