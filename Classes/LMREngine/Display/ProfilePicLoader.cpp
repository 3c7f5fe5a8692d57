/*
 * Loads a picture into a view of its own and draws that view in place of the loader's frame.
 * SetImage drops the old view and texture, builds a masked or plain view, loads the texture and
 * fits the view to it. SetCenter and SetScaleY pass their changes on, so the view stays on the
 * loader's centre.
 */
#include "LMREngine/Display/ProfilePicLoader.h"

#include "LMREngine/Display/LMRMaskedObject.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/textures/Texture2D.h"

namespace lumora {

ProfilePicLoader::ProfilePicLoader(float targetWidth, float targetHeight, bool useMask)
    : targetWidth_(targetWidth), targetHeight_(targetHeight), useMask_(useMask) {}

ProfilePicLoader::~ProfilePicLoader() {
    if (!pictureName_.empty()) {
        LMRTextureCache::UnloadTexture(pictureName_);
    }
    if (view_) {
        view_->release();
    }
}

void ProfilePicLoader::SetImage(const std::string& path) {
    if (view_) {
        // The view goes first because it does not retain the texture unloaded next.
        view_->release();
        view_ = nullptr;
    }
    if (!pictureName_.empty()) {
        LMRTextureCache::UnloadTexture(pictureName_);
        pictureName_.clear();
    }
    LMRMaskedObject* masked = useMask_ ? new LMRMaskedObject() : nullptr;
    view_ = masked ? masked : new LMRBasicObject();

    const std::string extension = LMRString::getFileExtensionFromPath(path);
    // The path "pics/face-hd.png" gives the name "pics/face".
    const std::string name =
        LMRString::replaceString(LMRString::getStringByDeletingPathExtension(path), "-hd", "");
    pictureName_ = name;
    LMRTexture2D* texture = LMRTextureCache::LoadTexture(name, false, extension);
    // The new view stays set though empty, so Draw no longer falls back to the loader's own frame.
    if (texture == nullptr || texture->texture == nullptr) {
        return;
    }
    // The view's size is in design points: 200 HD pixels become 100.
    const float k = EngineUtils::GetInstance()->getIsHDDisplay() ? 2.0f : 1.0f;
    const engine::Size content = texture->texture->contentSize();
    view_->InitializeSimple(0.0f, 0.0f, content.width / k, content.height / k, texture);
    if (masked) {
        masked->LoadMask("ProfileMask", texture);
    }
    view_->SetScalingFactor(targetWidth_ / content.width);
    view_->SetCenter(GetCenterX(), GetCenterY());
}

void ProfilePicLoader::SetCenter(float x, float y) {
    LMRBasicObject::SetCenter(x, y);
    if (view_) {
        view_->SetCenterX(x);
        view_->SetCenterY(y);
    }
}

void ProfilePicLoader::SetScaleY(float scale) {
    LMRBasicObject::SetScaleY(scale);
    if (view_) {
        view_->SetScaleY(scale);
        // Scaling can move the view's centre, so it is put back.
        view_->SetCenter(GetCenterX(), GetCenterY());
    }
}

void ProfilePicLoader::Draw() {
    if (!IsVisible()) {
        return;
    }
    if (view_) {
        view_->Draw();
    } else {
        LMRBasicObject::Draw();
    }
}

}  // namespace lumora
