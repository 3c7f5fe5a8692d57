/*
 * Draws a display object's picture through a mask, in place of the base class's plain quad.
 * LoadMask takes a counted load of the mask from the texture cache and hands the picture to the
 * base; DrawQuad then passes both to the mask program. That program is shared through the shader
 * cache, while each object gives back its own mask load.
 */
#include "LMREngine/Display/LMRMaskedObject.h"

#include "LMREngine/Geometry/LMRVector2.h"
#include "LMREngine/Textures/LMRCCTexture2D.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "LMREngine/Textures/LMRTextureCache.h"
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
    // The cache must hold the program before the creator's reference is released, since the
    // pointer is still returned afterwards.
    cache.addProgram(program, maskProgramKey());
    program->release();
    return program;
}

void LMRMaskedObject::LoadMask(const std::string& maskName, LMRTexture2D* picture) {
    if (maskTexture_) {
        // A second mask gives the first one's counted load back.
        LMRTextureCache::UnloadTexture(maskName_);
    }
    // Replaced only after the unload above, which needs the old name.
    maskName_ = maskName;
    maskTexture_ = LMRTextureCache::LoadTexture(maskName, false, "png");
    SetTexture(picture);
}

void LMRMaskedObject::DrawQuad(float zoom, const float colour[4]) {
    engine::ShaderProgram* program = MaskShaderProgram();
    // Both the wrapper and its inner texture are tested, as either can be null; the quad is then
    // skipped.
    if (texture_ != nullptr && texture_->texture != nullptr && maskTexture_ != nullptr &&
        maskTexture_->texture != nullptr && program != nullptr) {
        LMRCCTexture2D::drawStretchedTextureAtPositionWithMask(
            texture_->texture, scaledSourceRect_, drawingOffset_, scaleX_ * zoom, scaleY_ * zoom,
            flippedHorizontally_, flippedVertically_, alpha_, skewed_, skew_, rotatedFrame_, colour,
            maskTexture_->texture->name(), program);
    }
}

}  // namespace lumora
