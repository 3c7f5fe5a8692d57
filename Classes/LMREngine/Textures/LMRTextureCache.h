#pragma once

#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"
#include "engine/base/String.h"

namespace lumora {

class LMRTexture2D;

// Textures by key, counted: every LoadTexture is matched by an UnloadTexture, and CleanUpTextures
// frees the entries no longer counted. A key is the last path component without extension and
// without any "-hd", so "a/reel_01", "b/reel_01" and "reel_01-hd" share one entry. GL thread only.
class LMRTextureCache : public engine::Object {
public:
    static LMRTextureCache* GetInstance();

    // The texture of the name's key, never null; its engine texture is null when the picture
    // failed, and stays so until the entry is cleaned up.
    static LMRTexture2D* LoadTexture(const std::string& name, bool noCopy = false,
                                     const std::string& extension = "png");
    static LMRTexture2D* LoadTexture(const engine::String* name, bool noCopy = false,
                                     const std::string& extension = "png");
    static void UnloadTexture(const std::string& name);
    static void UnloadTexture(const engine::String* name);
    static void CleanUpTextures();
    // Null for a key never loaded or already cleaned up; counts nothing.
    static LMRTexture2D* GetTextureWithName(const std::string& name);
    static LMRTexture2D* GetTextureWithName(const engine::String* name);
    static void ResetShader();

    static std::string TextureKey(const std::string& name);

    LMRTexture2D* loadTexture(const std::string& name, bool noCopy, const std::string& extension);
    void unloadTexture(const std::string& name);
    void cleanUpTextures();
    LMRTexture2D* getTextureWithName(const std::string& name) const;
    void ResetShaderForAllTexture();
    // Drops every entry whatever its count.
    void forceRemoveAllTextures();

    // Half-size copies of HD art for displays that are not HD, kept under "NonRetinaImages/" in the
    // documents folder; used only while automatic non-retina support is on.
    static std::string GetNonRetinaFileName(const std::string& name);
    // Draws the HD file at half size into the documents copy; its path, or empty when it cannot be saved.
    std::string GenerateNonRetinaImageFile(const std::string& hdFile);
    // Stores the packaged HD file's modification time under its name in the stored settings.
    void StoreTextureModificationTime(const std::string& file);
    std::string GetTextureModificationTime(const std::string& file);
    std::string GetStoredTextureModificationTimeForKey(const std::string& file);
    // Notification callback: posts "ResetShader" once the copy's frame is over.
    void shouldResetTextureCache(engine::Object* object);

    // The outstanding loads of the name's key; -1 without an entry.
    int referenceCountForName(const std::string& name) const;
    std::size_t count() const { return entries_->count(); }
    // The keys of every entry, counted or not.
    std::vector<std::string> keys() const { return entries_->keys(); }

private:
    LMRTextureCache();
    // Makes or refreshes the copy of name's HD file; returns the copy's path without extension.
    std::string useNonRetinaCopy(const std::string& name, const std::string& extension);

    engine::Dictionary* entries_;  // key -> LMRTextureStorage
};

}  // namespace lumora
