#pragma once

#include <string>

#include "engine/base/Object.h"

namespace engine {
class Texture2D;
}

namespace lumora {

// A loaded picture: one engine texture and the name of the file it came from. The texture cache
// hands these out; display objects hold them without a reference.
class LMRTexture2D : public engine::Object {
public:
    LMRTexture2D() = default;

    // Loads path + HD suffix + "." + extension through the engine's texture cache and holds one
    // reference on the texture. A missing or unreadable file is reported to the error tracker and
    // leaves the texture null. Returns this wrapper.
    LMRTexture2D* LoadTexture(const std::string& path, const std::string& extension);
    // Gives the texture up; the engine's cache forgets it unless others still hold it.
    void Unload();
    void UnloadMaskTexture();
    void LoadTextureFromPath(const std::string& path);
    bool CheckIfFileExits(const std::string& path);
    void ShowWarning(const std::string& text);

    // Last path component of the file loaded, suffix and extension included; empty before a load.
    const std::string& GetName() const { return name_; }

    // The loaded texture, null when the picture failed; read by display objects and screens.
    engine::Texture2D* texture = nullptr;

private:
    std::string name_;
};

}  // namespace lumora
