/*
 * Keeps textures under string keys, so that an asset is read, decoded and uploaded on its first
 * request and later ones get the same object. addImage looks in the dictionary first; on a miss
 * the bytes go through the decoder and the alpha multiplication to GL. A failure at any of these
 * steps is logged and stores nothing, so the next request tries again. Returned pointers are
 * borrowed from the dictionary: a caller that needs a texture beyond its removal must retain it.
 */
#include "engine/textures/TextureCache.h"

#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"

namespace engine {

TextureCache& TextureCache::instance() {
    // Allocated and never deleted, so no static destructor releases textures at exit, when the GL
    // context may be gone.
    static TextureCache* cache = new TextureCache();
    return *cache;
}

TextureCache::TextureCache() : textures_(new Dictionary()) {}

Texture2D* TextureCache::textureForKey(const std::string& path) const {
    return static_cast<Texture2D*>(textures_->objectForKey(path));
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (Texture2D* kept = textureForKey(path)) {
        return kept;
    }
    std::vector<std::uint8_t> bytes;
    if (!FileUtils::readAsset(path, bytes)) {
        log(LogPriority::Error, "engine", "texture: cannot read %s", path.c_str());
        return nullptr;
    }
    Image image;
    std::string error;
    if (!image.decode(bytes.data(), bytes.size(), &error)) {
        log(LogPriority::Error, "engine", "texture: %s is not a readable PNG or JPEG (%s)", path.c_str(),
            error.c_str());
        return nullptr;
    }
    image.premultiplyAlpha();
    Texture2D* texture = Texture2D::createWithImage(image);
    if (!texture) {
        log(LogPriority::Error, "engine", "texture: GL refused %s", path.c_str());
        return nullptr;
    }
    textures_->setObject(texture, path);
    // Gives up the reference from creation; the dictionary's own now keeps the texture alive.
    texture->release();
    return texture;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    textures_->setObject(texture, key);
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) {
        return;
    }
    // One texture may sit under several keys. They are gathered first, because removing entries
    // inside the loop would change the dictionary being walked.
    std::vector<std::string> keys;
    for (const auto& entry : *textures_) {
        if (entry.value == texture) {
            keys.push_back(entry.key);
        }
    }
    for (const std::string& key : keys) {
        textures_->removeObjectForKey(key);
    }
}

void TextureCache::removeTextureForKey(const std::string& path) {
    textures_->removeObjectForKey(path);
}

void TextureCache::removeAllTextures() {
    textures_->removeAllObjects();
}

void TextureCache::dumpCachedTextureInfo() const {
    std::size_t totalBytes = 0;
    for (const auto& entry : *textures_) {
        const auto* texture = static_cast<const Texture2D*>(entry.value);
        // Counts 4 bytes a texel: 1024 x 512 is 2,097,152 bytes, logged as 2048 KB.
        const std::size_t bytes =
            static_cast<std::size_t>(texture->pixelsWide()) * texture->pixelsHigh() * 4u;
        totalBytes += bytes;
        log(LogPriority::Debug, "engine", "texture \"%s\" refs=%d gl=%u %u x %u => %zu KB", entry.key.c_str(),
            texture->retainCount(), texture->name(), texture->pixelsWide(), texture->pixelsHigh(),
            bytes / 1024);
    }
    log(LogPriority::Debug, "engine", "texture cache: %zu textures, %zu KB (%.2f MB)", textures_->count(),
        totalBytes / 1024, static_cast<double>(totalBytes) / (1024.0 * 1024.0));
}

}  // namespace engine
