/*
 * Scrolls one picture downward without a gap by keeping two copies of it one picture height apart.
 * SetImage stacks the copies, setReelPositons moves them one step, and Draw paints them where the
 * last step left them.
 */
#include "game/shell/lobby/MachineReel.h"

#include "LMREngine/Textures/LMRTextureCache.h"

namespace oxb {

namespace {
constexpr float kTileLayer = 1.0f;

float topEdge(const lumora::LMRBasicObject* object) {
    return object->GetCenterY() + object->GetHeight() / 2.0f;
}

void showFrame(lumora::LMRBasicObject* object, const std::string& picture) {
    object->LoadFrameWithName(picture);
    object->SetTexture(lumora::LMRTextureCache::GetTextureWithName(object->GetTextureName()));
    object->SetObjectLayer(kTileLayer);
}
}  // namespace

MachineReel::MachineReel() : image_(new lumora::LMRBasicObject()), dummy_(new lumora::LMRBasicObject()) {}

MachineReel::~MachineReel() {
    engine::assignRetained(image_, nullptr);
    engine::assignRetained(dummy_, nullptr);
}

void MachineReel::SetImage(const std::string& picture, int x, int y) {
    showFrame(dummy_, picture);
    dummy_->SetCenter(static_cast<float>(x), static_cast<float>(y));
    showFrame(image_, picture);
    image_->SetCenter(static_cast<float>(x), static_cast<float>(y) - image_->GetHeight());
}

void MachineReel::setReelPositons(int index) {
    (void)index;
    // The wrap is tested before the move, so a copy jumps on the step after its top edge fell
    // under the line. Its new centre comes from the other copy, and both then drop by the same
    // amount, which keeps them adjoining.
    if (topEdge(dummy_) < kWrapLine) {
        dummy_->SetCenterY(image_->GetCenterY() + image_->GetHeight());
    } else if (topEdge(image_) < kWrapLine) {
        image_->SetCenterY(dummy_->GetCenterY() + dummy_->GetHeight());
    }
    dummy_->SetCenterY(dummy_->GetCenterY() - kStep);
    image_->SetCenterY(image_->GetCenterY() - kStep);
}

void MachineReel::Draw() {
    dummy_->Draw();
    image_->Draw();
}

}  // namespace oxb
