#include "LMREngine/Display/LMRMaskedObject.h"

#include "LMREngine/Geometry/LMRRectangle.h"
#include "LMREngine/Geometry/LMRVector2.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Textures/LMRCCTexture2D.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/textures/Texture2D.h"

namespace lumora {
namespace {

// Held as a string so that the lookup in every draw builds none.
const std::string& maskProgramKey() {
    static const std::string* key = new std::string("LMRMaskShaderProgram");
    return *key;
}

}  // namespace

LMRMaskedObject::LMRMaskedObject() = default;

LMRMaskedObject::~LMRMaskedObject() {
    if (maskTexture_) {
        LMRTextureCache::UnloadTexture(maskName_);
    }
}

engine::ShaderProgram* LMRMaskedObject::MaskShaderProgram() {
    engine::ShaderCache& cache = engine::ShaderCache::instance();
    if (engine::ShaderProgram* kept = cache.programForKey(maskProgramKey())) {
        return kept;
    }
    engine::ShaderProgram* program = LMRCCTexture2D::CreateMaskShaderProgram();
    if (!program) {
        return nullptr;
    }
    cache.addProgram(program, maskProgramKey());
    program->release();
    return program;
}

void LMRMaskedObject::LoadMask(const std::string& maskName, LMRTexture2D* picture) {
    if (maskTexture_) {
        // A second mask gives the first one's counted load back.
        LMRTextureCache::UnloadTexture(maskName_);
    }
    maskName_ = maskName;
    maskTexture_ = LMRTextureCache::LoadTexture(maskName, false, "png");
    SetTexture(picture);
}

void LMRMaskedObject::Draw() {
    const EngineUtils* settings = EngineUtils::GetInstance();
    float zoom = 1.0f;
    float cameraX = 0.0f;
    float cameraY = 0.0f;
    if (objectLayer_ != 0.0f) {
        zoom = settings->getScreenZoomFactor();
        cameraX = settings->getCameraX() / objectLayer_;
        cameraY = settings->getCameraY() / objectLayer_;
    }
    const float factor = settings->getResolutionHandler();
    zoom *= factor;
    cameraX *= factor;
    cameraY *= factor;
    const float hd = settings->getIsHDDisplay() ? 2.0f : 1.0f;

    const float pivotX = location_->x + rotationCentre_->x * scaleX_;
    const float pivotY = location_->y + rotationCentre_->y * scaleY_;
    scaledSourceRect_->CreateFrom(sourceRect_->x * hd, sourceRect_->y * hd, sourceRect_->width * hd,
                                  sourceRect_->height * hd);
    drawingPosition_->x = (pivotX * zoom - cameraX) * hd;
    drawingPosition_->y = (pivotY * zoom - cameraY) * hd;
    const float colour[4] = {red_ * alpha_, green_ * alpha_, blue_ * alpha_, alpha_};

    engine::MatrixStack& matrices = engine::MatrixStack::instance();
    matrices.pushMatrix();
    matrices.translate(drawingPosition_->x + static_cast<float>(settings->getscreenWidthOffset()),
                       drawingPosition_->y + static_cast<float>(settings->getscreenHeightOffset()),
                       static_cast<float>(depth_));
    matrices.rotate(rotation_, 0.0f, 0.0f, 1.0f);
    drawingOffset_->x = (frameOffset_.x - rotationCentre_->x) * zoom * hd * scaleX_;
    drawingOffset_->y = (frameOffset_.y - rotationCentre_->y) * zoom * hd * scaleY_;
    PreDraw();
    if (!IsVisible() || alpha_ <= 0.0f) {
        PostDraw();
        matrices.popMatrix();
        return;
    }
    engine::ShaderProgram* program = MaskShaderProgram();
    if (texture_ != nullptr && texture_->texture != nullptr && maskTexture_ != nullptr &&
        maskTexture_->texture != nullptr && program != nullptr) {
        LMRCCTexture2D::drawStretchedTextureAtPositionWithMask(
            texture_->texture, scaledSourceRect_, drawingOffset_, scaleX_ * zoom, scaleY_ * zoom,
            flippedHorizontally_, flippedVertically_, alpha_, skewed_, skew_, rotatedFrame_, colour,
            maskTexture_->texture->name(), program);
    }
    PostDraw();
    matrices.popMatrix();
    NextFrame();
}

}  // namespace lumora
