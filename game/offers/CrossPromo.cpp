/*
 * Runs a button that shows a placeholder until its downloaded icon can be loaded, and passes its
 * link to a member function of its target when pressed. Update polls the game state's icon list
 * under the tile's image name, and SetImage loads the texture found there and sets the flag that
 * Draw, the hold effect and Update itself go by. The icon takes its position from the placeholder,
 * so the placeholder has to be placed first.
 */
#include "game/offers/CrossPromo.h"

#include "LMREngine/Textures/LMRTexture2D.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/textures/Texture2D.h"
#include "game/state/GameUtils.h"

namespace oxb {

namespace {
constexpr float kHeldAlpha = 0.5f;
}  // namespace

// The base gets no action of its own, because ProcessButton is overridden to call the callback
// with the link.
CrossPromo::CrossPromo(engine::Object* target, CrossPromoCallback callback)
    : GHButton(target, nullptr),
      callbackTarget_(target),
      callback_(callback),
      image_(new lumora::LMRBasicObject()),
      dummy_(new lumora::LMRBasicObject()) {}

CrossPromo::~CrossPromo() {
    // Gives back the texture taken by LoadTexture in SetImage. The name stays empty if no icon was
    // ever loaded.
    if (!imageTexture_.empty()) {
        lumora::LMRTextureCache::UnloadTexture(imageTexture_);
    }
    engine::assignRetained(image_, nullptr);
    engine::assignRetained(dummy_, nullptr);
}

void CrossPromo::setImage(lumora::LMRBasicObject* image) {
    engine::assignRetained(image_, image);
}

void CrossPromo::setDummy(lumora::LMRBasicObject* dummy) {
    engine::assignRetained(dummy_, dummy);
}

void CrossPromo::ProcessButton() {
    if (callbackTarget_ != nullptr && callback_ != nullptr) {
        (callbackTarget_->*callback_)(lumora::LMRString::createWithString(url_));
    }
}

void CrossPromo::Update() {
    if (imageAvailable_) {
        return;
    }
    const auto* name = dynamic_cast<const engine::String*>(
        GameUtils::GetInstance()->getCrossPromoIconList()->objectForKey(imageName_));
    // A missing entry, or one that is not a string, makes the cast null. The tile then keeps its
    // placeholder and asks again on the next update.
    if (name != nullptr && !name->text().empty()) {
        SetImage(name->text());
    }
}

void CrossPromo::SetImage(const std::string& textureName) {
    lumora::LMRTexture2D* texture = lumora::LMRTextureCache::LoadTexture(textureName, false, "png");
    imageTexture_ = textureName;
    // A texture 128 pixels wide gives an icon 64 units wide. Without pixel data the size is 0.
    const float width = texture->texture ? static_cast<float>(texture->texture->pixelsWide()) / 2.0f : 0.0f;
    const float height = texture->texture ? static_cast<float>(texture->texture->pixelsHigh()) / 2.0f : 0.0f;
    image_->InitializeSimple(0.0f, 0.0f, width, height, texture);
    image_->SetCenter(dummy_->GetCenterX(), dummy_->GetCenterY());
    imageAvailable_ = true;
}

void CrossPromo::SetCPCenterX(float x) {
    SetCenterX(x);
    if (imageAvailable_) {
        image_->SetCenterX(x);
    }
    // The placeholder moves even while hidden, so that an icon arriving later is centred on the
    // right spot.
    dummy_->SetCenterX(x);
}

void CrossPromo::Draw() {
    // The board is drawn first so that the icon or placeholder lies on top of it.
    GHButton::Draw();
    if (imageAvailable_) {
        image_->Draw();
    } else {
        dummy_->Draw();
    }
}

void CrossPromo::HoldGHButton() {
    GHButton::HoldGHButton();
    if (imageAvailable_) {
        image_->SetAlpha(kHeldAlpha);
    }
}

void CrossPromo::EnableGHButton() {
    GHButton::EnableGHButton();
    if (imageAvailable_) {
        image_->SetAlpha(1.0f);
    }
}

}  // namespace oxb
