#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Dictionary.h"

namespace engine {

class Texture2D;

// Textures loaded from image files, kept under the path exactly as the caller passed it. The cache
// holds one reference on each texture until it is removed.
class TextureCache {
public:
    static TextureCache& instance();

    // The texture kept under the path, or null.
    Texture2D* textureForKey(const std::string& path) const;
    // The kept texture, else loads the PNG (through FileUtils), keeps it and returns it; null and a
    // log line when the file is missing or is not a readable PNG or JPEG.
    Texture2D* addImage(const std::string& path);
    // Keeps a texture made elsewhere under a key.
    void addTexture(Texture2D* texture, const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& path);
    void removeAllTextures();
    std::size_t count() const { return textures_->count(); }
    // Writes one log line per texture and a total.
    void dumpCachedTextureInfo() const;

private:
    TextureCache();

    Dictionary* textures_;
};

}  // namespace engine
