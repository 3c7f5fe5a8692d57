/*
 * Keeps the texture reference handed over at construction without retaining it again, and releases
 * it on destruction.
 */
#include "LMREngine/Textures/LMRTextureStorage.h"

#include "LMREngine/Textures/LMRTexture2D.h"

namespace lumora {

LMRTextureStorage::LMRTextureStorage(LMRTexture2D* texture, std::string file)
    : texture(texture), file(std::move(file)) {}

LMRTextureStorage::~LMRTextureStorage() {
    if (texture != nullptr) {
        texture->release();
    }
}

}  // namespace lumora
