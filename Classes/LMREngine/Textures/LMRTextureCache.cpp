#include "LMREngine/Textures/LMRTextureCache.h"

#include <vector>

#include "LMREngine/Textures/LMRCCTexture2D.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "LMREngine/Textures/LMRTextureStorage.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUtils.h"
#include "engine/platform/Log.h"

namespace lumora {
namespace {

constexpr const char* kTag = "LMRTextureCache";

const std::string& textOf(const engine::String* name) {
    static const std::string empty;
    return name != nullptr ? name->text() : empty;
}

}  // namespace

LMRTextureCache* LMRTextureCache::GetInstance() {
    static LMRTextureCache* cache = new LMRTextureCache();
    return cache;
}

LMRTextureCache::LMRTextureCache() : entries_(new engine::Dictionary()) {}

std::string LMRTextureCache::TextureKey(const std::string& name) {
    std::string key = LMRString::getLastPathComponent(name);
    const std::size_t dot = key.rfind('.');
    if (dot != std::string::npos) {
        key.erase(dot);
    }
    return LMRString::replaceString(key, "-hd", "");
}

LMRTexture2D* LMRTextureCache::LoadTexture(const std::string& name, bool noCopy,
                                           const std::string& extension) {
    return GetInstance()->loadTexture(name, noCopy, extension);
}

LMRTexture2D* LMRTextureCache::LoadTexture(const engine::String* name, bool noCopy,
                                           const std::string& extension) {
    return GetInstance()->loadTexture(textOf(name), noCopy, extension);
}

void LMRTextureCache::UnloadTexture(const std::string& name) {
    GetInstance()->unloadTexture(name);
}

void LMRTextureCache::UnloadTexture(const engine::String* name) {
    GetInstance()->unloadTexture(textOf(name));
}

void LMRTextureCache::CleanUpTextures() {
    GetInstance()->cleanUpTextures();
}

LMRTexture2D* LMRTextureCache::GetTextureWithName(const std::string& name) {
    return GetInstance()->getTextureWithName(name);
}

LMRTexture2D* LMRTextureCache::GetTextureWithName(const engine::String* name) {
    return GetInstance()->getTextureWithName(textOf(name));
}

void LMRTextureCache::ResetShader() {
    GetInstance()->ResetShaderForAllTexture();
}

LMRTexture2D* LMRTextureCache::loadTexture(const std::string& name, bool /*noCopy*/,
                                           const std::string& extension) {
    const std::string key = TextureKey(name);
    const std::string file = LMRUtils::AppendSuffix(name, extension);
    if (auto* entry = static_cast<LMRTextureStorage*>(entries_->objectForKey(key))) {
        if (entry->file != file) {
            // Keys drop the folders, so two pictures of one name in different folders share the
            // first one's texture.
            engine::log(engine::LogPriority::Warn, kTag,
                        "texture key %s was loaded from %s and is now asked for from %s: the first "
                        "texture is used",
                        key.c_str(), entry->file.c_str(), file.c_str());
        }
        ++entry->referenceCount;
        return entry->texture;
    }
    auto* texture = new LMRTexture2D();
    auto* entry = new LMRTextureStorage(texture, file);
    texture->LoadTexture(name, extension);
    entries_->setObject(entry, key);
    entry->release();
    return texture;
}

void LMRTextureCache::unloadTexture(const std::string& name) {
    auto* entry = static_cast<LMRTextureStorage*>(entries_->objectForKey(TextureKey(name)));
    if (entry != nullptr && entry->referenceCount > 0) {
        --entry->referenceCount;
    }
}

void LMRTextureCache::cleanUpTextures() {
    std::vector<std::string> freed;
    for (const auto& item : *entries_) {
        auto* entry = static_cast<LMRTextureStorage*>(item.value);
        if (entry->referenceCount < 1) {
            entry->texture->Unload();
            freed.push_back(item.key);
        }
    }
    for (const std::string& key : freed) {
        entries_->removeObjectForKey(key);
    }
}

LMRTexture2D* LMRTextureCache::getTextureWithName(const std::string& name) const {
    auto* entry = static_cast<LMRTextureStorage*>(entries_->objectForKey(TextureKey(name)));
    return entry != nullptr ? entry->texture : nullptr;
}

void LMRTextureCache::ResetShaderForAllTexture() {
    for (const auto& item : *entries_) {
        auto* entry = static_cast<LMRTextureStorage*>(item.value);
        if (entry->texture->texture != nullptr) {
            LMRCCTexture2D::SetShaderProgram(entry->texture->texture);
        }
    }
}

void LMRTextureCache::forceRemoveAllTextures() {
    for (const auto& item : *entries_) {
        static_cast<LMRTextureStorage*>(item.value)->texture->Unload();
    }
    entries_->removeAllObjects();
}

int LMRTextureCache::referenceCountForName(const std::string& name) const {
    auto* entry = static_cast<LMRTextureStorage*>(entries_->objectForKey(TextureKey(name)));
    return entry != nullptr ? entry->referenceCount : -1;
}

}  // namespace lumora
