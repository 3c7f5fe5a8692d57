/*
 * Hands out texture wrappers by short name and counts how often each was asked for. Loading raises
 * the count and unloading only lowers it; the texture itself goes when cleanUpTextures finds the
 * count at zero, so a picture needed again before that is not read anew. The static functions
 * forward to the single instance. On displays that are not HD, a load can be redirected to a
 * half-size copy of the HD picture, which is written to the documents folder and renewed when the
 * source's modification time changes.
 */
#include "LMREngine/Textures/LMRTextureCache.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Textures/LMRCCTexture2D.h"
#include "LMREngine/Textures/LMRTexture2D.h"
#include "LMREngine/Textures/LMRTextureStorage.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/LMRUserDefaults.h"
#include "LMREngine/Utils/LMRUtils.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/GLState.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Image.h"

namespace lumora {
namespace {

constexpr const char* kTag = "LMRTextureCache";
constexpr const char* kNonRetinaFolder = "NonRetinaImages/";
constexpr const char* kShouldReset = "ShouldResetTextureCacheInNextUpdate";

// Lets the engine-string overloads treat a null name as an empty one. The static string keeps the
// returned reference valid after the call.
const std::string& textOf(const engine::String* name) {
    static const std::string empty;
    return name != nullptr ? name->text() : empty;
}

}  // namespace

LMRTextureCache* LMRTextureCache::GetInstance() {
    // Created on first use and not deleted here.
    static LMRTextureCache* cache = new LMRTextureCache();
    return cache;
}

LMRTextureCache::LMRTextureCache() : entries_(new engine::Dictionary()) {}

// "ui/button-hd.png", "menu/button.png" and "button" all give the key "button". The cut is at the
// last dot, so a name passed without extension but with a dot inside loses its tail as well:
// "icon_1.5" becomes "icon_1".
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

LMRTexture2D* LMRTextureCache::loadTexture(const std::string& requested, bool noCopy,
                                           const std::string& extension) {
    std::string name = requested;
    const EngineUtils* settings = EngineUtils::GetInstance();
    // The half-size copy is used only when the setting is on, the caller did not refuse it through
    // noCopy and the display is not HD. Key and file are derived afterwards, from the redirected
    // name.
    if (settings->getAutoNonRetinaTextureSupport() && !noCopy && !settings->getIsHDDisplay()) {
        name = useNonRetinaCopy(name, extension);
    }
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
        // Every repeated load counts, so each needs its own unloadTexture before the picture can
        // be freed.
        ++entry->referenceCount;
        return entry->texture;
    }
    auto* texture = new LMRTexture2D();
    auto* entry = new LMRTextureStorage(texture, file);
    texture->LoadTexture(name, extension);
    // The entry is stored even when the picture failed to load. Later calls then get the same
    // wrapper, with a null texture, and do not try the file again until the entry has been
    // removed.
    entries_->setObject(entry, key);
    // Gives up the reference from new; the dictionary holds the entry from here on.
    entry->release();
    return texture;
}

void LMRTextureCache::unloadTexture(const std::string& name) {
    auto* entry = static_cast<LMRTextureStorage*>(entries_->objectForKey(TextureKey(name)));
    // The count stops at zero, so a surplus unload cannot cancel a later load. Unknown names are
    // ignored.
    if (entry != nullptr && entry->referenceCount > 0) {
        --entry->referenceCount;
    }
}

void LMRTextureCache::cleanUpTextures() {
    // Keys are collected first and removed after the loop, because removing entries would disturb
    // the dictionary while it is being walked.
    std::vector<std::string> freed;
    for (const auto& item : *entries_) {
        auto* entry = static_cast<LMRTextureStorage*>(item.value);
        if (entry->referenceCount < 1) {
            // This sets the wrapper's texture to null, so display objects must be finished with
            // pictures whose count has reached zero.
            entry->texture->Unload();
            freed.push_back(item.key);
        }
    }
    for (const std::string& key : freed) {
        entries_->removeObjectForKey(key);
    }
}

// Does not raise the count, so the result stays usable only while somebody else's load keeps the
// entry. Null for a name that is not loaded.
LMRTexture2D* LMRTextureCache::getTextureWithName(const std::string& name) const {
    auto* entry = static_cast<LMRTextureStorage*>(entries_->objectForKey(TextureKey(name)));
    return entry != nullptr ? entry->texture : nullptr;
}

void LMRTextureCache::ResetShaderForAllTexture() {
    for (const auto& item : *entries_) {
        auto* entry = static_cast<LMRTextureStorage*>(item.value);
        // Entries whose picture failed to load have no texture to give a program to.
        if (entry->texture->texture != nullptr) {
            LMRCCTexture2D::SetShaderProgram(entry->texture->texture);
        }
    }
}

// Ignores the counts: even textures still in use are given up, and the names must be loaded again.
void LMRTextureCache::forceRemoveAllTextures() {
    for (const auto& item : *entries_) {
        static_cast<LMRTextureStorage*>(item.value)->texture->Unload();
    }
    entries_->removeAllObjects();
}

// Finds or makes the half-size copy and returns its path without extension, since loadTexture
// appends that again. For "ui/button" and "png" the source is "ui/button-hd.png" and the copy sits
// under NonRetinaImages/ui/button in the documents folder.
std::string LMRTextureCache::useNonRetinaCopy(const std::string& name, const std::string& extension) {
    const std::string hdFile = LMRString::getStringByDeletingPathExtension(name) + "-hd." + extension;
    const std::string copyPath =
        LMRFileSaverAdapter::GetFilePathInDocuments(kNonRetinaFolder + GetNonRetinaFileName(name));
    std::string copyFile;
    if (!LMRFileSaverAdapter::FileExistAtPath(LMRUtils::AppendSuffix(copyPath, extension))) {
        engine::log(engine::LogPriority::Debug, kTag,
                    "Non retina File don't exist in documents. Creating...");
        StoreTextureModificationTime(hdFile);
        copyFile = GenerateNonRetinaImageFile(hdFile);
    } else {
        engine::log(engine::LogPriority::Debug, kTag, "Non retina File exists in documents");
        copyFile = LMRUtils::AppendSuffix(copyPath, extension);
        // Compares for any difference and not for newer, so a source replaced by an older file
        // renews the copy too.
        if (GetStoredTextureModificationTimeForKey(hdFile) != GetTextureModificationTime(hdFile)) {
            StoreTextureModificationTime(hdFile);
            copyFile = GenerateNonRetinaImageFile(hdFile);
        }
    }
    return LMRString::getStringByDeletingPathExtension(copyFile);
}

// "ui/button-hd.png" becomes "NonRetinaImages/ui/button.png". A name without "-hd" comes back
// unchanged, without the folder, which is why useNonRetinaCopy puts the folder in front itself.
// Only the first "-hd" is cut out, and 3 is its length.
std::string LMRTextureCache::GetNonRetinaFileName(const std::string& name) {
    const std::size_t hd = name.find("-hd");
    if (hd == std::string::npos) {
        return name;
    }
    return kNonRetinaFolder + name.substr(0, hd) + name.substr(hd + 3);
}

// Draws the HD picture at half scale into an off-screen target and saves the pixels as a PNG.
// Returns the path written, or an empty string when the source cannot be read, the target cannot
// be made or the file cannot be written.
std::string LMRTextureCache::GenerateNonRetinaImageFile(const std::string& hdFile) {
    engine::Sprite* sprite = engine::Sprite::create(hdFile);
    if (sprite == nullptr) {
        engine::log(engine::LogPriority::Error, kTag, "cannot read %s for its half-size copy",
                    hdFile.c_str());
        return std::string();
    }
    sprite->setScale(0.5f);
    const float width = sprite->contentSize().width * 0.5f;
    const float height = sprite->contentSize().height * 0.5f;
    sprite->setAnchorPoint({0.5f, 0.5f});
    // The anchor is the sprite's middle, so placing it at half the target's size fills the target
    // exactly: a 200 by 100 picture gives a 100 by 50 target with the sprite at (50, 25).
    sprite->setPosition(width / 2, height / 2);

    std::string result;
    engine::RenderTexture* target =
        engine::RenderTexture::create(static_cast<int>(width), static_cast<int>(height));
    if (target == nullptr) {
        return result;
    }
    target->begin();
    sprite->visit();
    target->end();
    engine::GLState::blendDefault();

    const std::string copyFile = LMRFileSaverAdapter::GetFilePathInDocuments(GetNonRetinaFileName(hdFile));
    // The copy keeps the folders of the source name, so its folder may not exist yet and is
    // created before writing.
    LMRFileSaverAdapter::CreateFolderInPath(LMRString::getStringByRemovingLastPathComponent(copyFile));
    // The target holds premultiplied colour; the file holds it straight, as loading premultiplies.
    std::vector<unsigned char> pixels;
    target->readPixels(pixels);
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const unsigned alpha = pixels[i + 3];
        // Alpha 0 is left out as it would divide by zero, and 255 because nothing would change.
        for (std::size_t c = i; c < i + 3 && alpha != 0 && alpha != 255; ++c) {
            // Adding half of alpha rounds to the nearest value: a channel of 64 at alpha 128
            // becomes 16384 / 128 = 128. The cap keeps a channel larger than its alpha from
            // overflowing the byte.
            pixels[c] = static_cast<unsigned char>(std::min(255u, (pixels[c] * 255u + alpha / 2) / alpha));
        }
    }
    if (engine::Image::writePng(copyFile, target->width(), target->height(), pixels.data(), true)) {
        engine::log(engine::LogPriority::Debug, kTag, "Generated and saved non retina file in %s ",
                    copyFile.c_str());
        result = copyFile;
    }
    LMRNotificationCenter* centre = LMRNotificationCenter::sharedNotificationCenter();
    // The observer is added before the post so that it is there to receive it. This happens even
    // when the PNG could not be written.
    centre->addObserver(this, &LMRTextureCache::shouldResetTextureCache, kShouldReset);
    centre->postNotification(kShouldReset);
    target->release();
    return result;
}

void LMRTextureCache::shouldResetTextureCache(engine::Object* /*object*/) {
    LMRNotificationCenter* centre = LMRNotificationCenter::sharedNotificationCenter();
    centre->postNotification("ResetShader");
    // One-shot: the observer removes itself, and the next generated copy registers it again.
    centre->removeObserver(this, kShouldReset);
}

std::string LMRTextureCache::GetTextureModificationTime(const std::string& file) {
    // The given extension is dropped and "png" is looked up whatever it was.
    const std::string bundleName =
        LMRFileSaverAdapter::GetFilePathInBundle(LMRString::getStringByDeletingPathExtension(file), "png");
    std::string path = engine::FileUtils::fullPathForFilename(bundleName);
    // A packaged picture changes only with the package, so the package's own time stands for it.
    if (path.empty() || path[0] != '/') {
        path = engine::FileUtils::packagePath();
    }
    struct stat info {};
    long seconds = 0;
    long long size = 0;
    // When stat fails the result is "0". Two failures in a row therefore compare equal and leave
    // an existing copy in place.
    if (stat(path.c_str(), &info) == 0) {
        seconds = static_cast<long>(info.st_mtime);
        size = static_cast<long long>(info.st_size);
    }
    const std::string text = std::to_string(seconds);
    engine::log(engine::LogPriority::Debug, kTag, "%s   %s", bundleName.c_str(), text.c_str());
    // The size is only logged and plays no part in deciding whether a copy is out of date.
    engine::log(engine::LogPriority::Debug, kTag, "file Size %lld", size);
    return text;
}

void LMRTextureCache::StoreTextureModificationTime(const std::string& file) {
    LMRUserDefaults* defaults = LMRUserDefaults::standardUserDefaults();
    // The value comes first and the key second. The key is the HD file name, the same string
    // GetStoredTextureModificationTimeForKey is asked with.
    defaults->setString(GetTextureModificationTime(file), file);
    defaults->synchronize();
}

std::string LMRTextureCache::GetStoredTextureModificationTimeForKey(const std::string& file) {
    return LMRUserDefaults::standardUserDefaults()->getString(file);
}

int LMRTextureCache::referenceCountForName(const std::string& name) const {
    auto* entry = static_cast<LMRTextureStorage*>(entries_->objectForKey(TextureKey(name)));
    // -1 means not loaded, as opposed to 0 for a picture that is still held but will go at the
    // next clean-up.
    return entry != nullptr ? entry->referenceCount : -1;
}

}  // namespace lumora
