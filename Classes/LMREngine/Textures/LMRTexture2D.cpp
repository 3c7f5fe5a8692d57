/*
 * Wraps one engine texture with a reference of its own. LoadTexture first asks the engine's cache
 * under the bare path and reads the suffixed file only on a miss; Unload reverses it and decides
 * from the reference count whether the engine's cache should let go too. Each successful load adds
 * one reference and Unload gives back one, so the two must be paired.
 */
#include "LMREngine/Textures/LMRTexture2D.h"

#include "LMREngine/ErrorTracking/KEInhouseErrorTracker.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Textures/LMRCCTexture2D.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUtils.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace lumora {

LMRTexture2D* LMRTexture2D::LoadTexture(const std::string& path, const std::string& extension) {
    engine::TextureCache& engineCache = engine::TextureCache::instance();
    engine::Texture2D* loaded = engineCache.textureForKey(path);
    // A hit skips the whole block, so name_ and the texture's shader program stay as they are.
    if (loaded == nullptr) {
        const std::string file = LMRUtils::AppendSuffix(path, extension);
        const std::string fullPath = engine::FileUtils::fullPathForFilename(file);
        // A packaged file resolves to "assets/..."; its existence is asked under its asset name.
        const bool exists =
            LMRFileSaverAdapter::FileExistAtPath(!fullPath.empty() && fullPath[0] == '/' ? fullPath : file);
        name_ = LMRString::getLastPathComponent(file);
        loaded = engineCache.addImage(file);
        if (loaded != nullptr) {
            LMRCCTexture2D::SetShaderProgram(loaded);
        } else {
            kestrane::KEInhouseErrorTracker::GetInstance()->TrackErrorMessage(
                "Texture_Loading_Error", file + (exists ? " is Currepted" : " no such file"),
                kestrane::KEInhouseErrorTracker::errorOwnerId());
        }
    }
    if (loaded != nullptr) {
        loaded->retain();
        texture = loaded;
    }
    return this;
}

void LMRTexture2D::Unload() {
    if (texture == nullptr) {
        return;
    }
    // Holders beyond the engine's cache and this wrapper keep the texture in the engine's cache.
    if (texture->retainCount() <= 2) {
        // Removal comes before the release, while this wrapper's reference still keeps the texture
        // alive.
        engine::TextureCache::instance().removeTexture(texture);
    }
    texture->release();
    // Makes a second Unload a no-op.
    texture = nullptr;
}

void LMRTexture2D::UnloadMaskTexture() {
    if (texture == nullptr) {
        engine::log(engine::LogPriority::Warn, "LMRTexture2D", "\nTrying to release an unallocated texture!");
    }
}

void LMRTexture2D::LoadTextureFromPath(const std::string& /*path*/) {}

bool LMRTexture2D::CheckIfFileExits(const std::string& /*path*/) {
    return false;
}

void LMRTexture2D::ShowWarning(const std::string& /*text*/) {}

}  // namespace lumora
