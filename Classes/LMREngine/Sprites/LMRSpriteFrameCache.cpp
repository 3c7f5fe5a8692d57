/*
 * Reads JSON descriptions of sprite sheets and turns their entries into animations that can be
 * looked up by name. Loading picks the description file, parses it, scales the numbers, splits
 * each entry's file name into animation and frame, and appends the frame to that animation. Two
 * dictionaries are shared by these steps: one holds the animations, the other records which
 * description file created which of them. The second one stops a repeated load and tells removal
 * what to drop.
 */
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"

#include <cstdint>
#include <vector>

#include "LMREngine/Json/LMRJson.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "LMREngine/Sprites/LMRSpriteAnimation.h"
#include "LMREngine/Sprites/LMRSpriteFrame.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/NumberRange.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Log.h"

namespace lumora {
namespace {

constexpr const char* kTag = "LMRSpriteFrameCache";

// Decides both the file suffix and the coordinate scale, so a file's text must be parsed with the
// same noCopy that chose the file. Without an HD display, the HD sheet is used only when automatic
// non-retina support is on and noCopy is false.
bool readsHdSheet(bool noCopy) {
    const EngineUtils* settings = EngineUtils::GetInstance();
    return settings->getIsHDDisplay() || (settings->getAutoNonRetinaTextureSupport() && !noCopy);
}

// At scale 2 a sheet value of 100 becomes 50; at scale 1 it stays 100.
float number(const LMRJson::Object& object, const char* name, float scale) {
    return engine::clampedCast<float>(object.getNumber(name).getValue() / scale);
}

}  // namespace

// The instance is created on the first call and its pointer is never deleted here, so no
// destructor runs for it at exit.
LMRSpriteFrameCache* LMRSpriteFrameCache::GetInstance() {
    static LMRSpriteFrameCache* cache = new LMRSpriteFrameCache();
    return cache;
}

LMRSpriteFrameCache::LMRSpriteFrameCache()
    : animations_(new engine::Dictionary()), loadedSheets_(new engine::Dictionary()) {}

std::string LMRSpriteFrameCache::DescriptionFileName(const std::string& name, bool noCopy) {
    return name + (readsHdSheet(noCopy) ? "-hd.json" : ".json");
}

void LMRSpriteFrameCache::SplitFrameName(const std::string& fileName, std::string& animation,
                                         std::string& frame) {
    const std::string bare = LMRString::getStringByDeletingPathExtension(fileName);
    const std::size_t separator = bare.find_last_of("/\\");
    // A name without a folder becomes an animation of its own: "logo" gives animation "logo" with
    // frame "logo".
    if (separator == std::string::npos) {
        animation = bare;
        frame = bare;
        return;
    }
    // The last separator decides, so nested folders stay in the animation name: "hero/run/01"
    // gives animation "hero/run" and frame "01". For "/01" the folder part is empty and the
    // default root folder name stands in.
    frame = bare.substr(separator + 1);
    animation = separator == 0 ? std::string(kDefaultRootFolder) : bare.substr(0, separator);
}

void LMRSpriteFrameCache::LoadSpriteFramesFromFile(const engine::String* name, bool noCopy) {
    LoadSpriteFramesFromFile(name != nullptr ? name->text() : std::string(), noCopy);
}

void LMRSpriteFrameCache::LoadSpriteFramesFromFile(const std::string& name, bool noCopy) {
    engine::log(engine::LogPriority::Debug, kTag, "[LMR]LoadSpritesFromFile, filename = %s", name.c_str());
    const std::string file = DescriptionFileName(name, noCopy);
    // The key is the description file, not the sheet name, so "hero.json" and "hero-hd.json" count
    // as two sheets.
    if (loadedSheets_->hasKey(file)) {
        engine::log(engine::LogPriority::Debug, kTag, "%s was already loaded", file.c_str());
        return;
    }
    const std::string fullPath = engine::FileUtils::fullPathForFilename(file);
    engine::log(engine::LogPriority::Debug, kTag, "[LMR] file_path = %s", fullPath.c_str());
    std::vector<std::uint8_t> bytes;
    if (!engine::FileUtils::readAsset(fullPath, bytes)) {
        engine::log(engine::LogPriority::Error, kTag, " file %s does not exists", fullPath.c_str());
        return;
    }
    engine::Array* names = AddFramesFromDict(std::string(bytes.begin(), bytes.end()), noCopy);
    // A null result is not recorded, so the next call tries the file again. A sheet that broke off
    // after its list was created is recorded with what it gave, and is not read again until it is
    // removed or the cache is purged.
    if (names != nullptr) {
        loadedSheets_->setObject(names, file);
    }
}

engine::Array* LMRSpriteFrameCache::AddFramesFromDict(const std::string& description, bool noCopy) {
    const float scale = readsHdSheet(noCopy) ? 2.0f : 1.0f;
    engine::Array* names = nullptr;
    // The size is checked before parsing; a description of exactly the limit is still accepted.
    if (description.size() > kMaxSheetBytes) {
        engine::log(engine::LogPriority::Error, kTag, "sheet refused: %zu bytes, more than %zu",
                    description.size(), kMaxSheetBytes);
        return nullptr;
    }
    try {
        // The parser reads up to the first NUL, as a C text would end there.
        LMRJson::Root root(description.c_str());
        const LMRJson::Object& top = root.getObject();
        const LMRJson::Object& meta = top.getObject("meta");
        const LMRJson::Array& frames = top.getArray("frames");
        if (frames.childCount() > kMaxSheetFrames) {
            engine::log(engine::LogPriority::Error, kTag, "sheet refused: %d frames, more than %d",
                        frames.childCount(), kMaxSheetFrames);
            return nullptr;
        }
        // Dropping "-hd" gives both sizes of a sheet the same texture key, for example "hero" for
        // "hero-hd.png".
        const std::string image = meta.getString("image").getValueStr();
        engine::String* textureName = engine::String::create(
            LMRString::replaceString(LMRString::getStringByDeletingPathExtension(image), "-hd", ""));
        // Created only after the image name and the frame list have been read. An error before
        // this point therefore returns null, while one inside the loop returns the names gathered
        // so far.
        names = engine::Array::create();
        for (int i = 0; i < frames.childCount(); ++i) {
            // All JSON values of an entry are read before the frame is allocated, so a parse error
            // cannot leave a frame without an owner.
            const LMRJson::Object& entry = frames.getObject(i);
            const std::string fileName = entry.getString("filename").getValueStr();
            const LMRJson::Object& frame = entry.getObject("frame");
            const LMRJson::Object& sourceSize = entry.getObject("sourceSize");
            const LMRJson::Object& spriteSourceSize = entry.getObject("spriteSourceSize");
            const engine::Rect rect{{number(frame, "x", scale), number(frame, "y", scale)},
                                    {number(frame, "w", scale), number(frame, "h", scale)}};
            const engine::Size source{number(sourceSize, "w", scale), number(sourceSize, "h", scale)};
            const float trimX = number(spriteSourceSize, "x", scale);
            // With a source height of 100, a frame height of 60 and a top trim of 10, the vertical
            // offset computed below is 100 - (60 + 10) = 30.
            const float trimY = number(spriteSourceSize, "y", scale);
            const bool rotated = entry.getBoolean("rotated").getValue();
            // Measured from the bottom of the untrimmed picture, as drawing has y up.
            const engine::Point offset{trimX, source.height - (rect.size.height + trimY)};

            std::string animationName;
            std::string frameName;
            SplitFrameName(fileName, animationName, frameName);
            auto* spriteFrame = new LMRSpriteFrame();
            spriteFrame->InitializeSpriteFrameWithRect(rect, source, offset, rotated);
            spriteFrame->SetName(engine::String::create(frameName));

            auto* animation = static_cast<LMRSpriteAnimation*>(animations_->objectForKey(animationName));
            // The first entry of an animation fixes its texture name and source size. Later
            // entries, also those from other sheets, only append frames and leave these values as
            // they are.
            if (animation == nullptr) {
                animation = new LMRSpriteAnimation();
                animation->SetName(animationName);
                animation->setTextureName(textureName);
                animation->setSourceWidth(source.width);
                animation->setSourceHeight(source.height);
                animations_->setObject(animation, animationName);
                // Gives back the reference from new; the dictionary's reference keeps the
                // animation alive for the append below.
                animation->release();
                // Only the sheet that creates an animation lists it, so removing a sheet that
                // merely added frames leaves the animation in place.
                names->addObject(engine::String::create(animationName));
            }
            // Passes on the frame's reference from new, so it must not be released here.
            animation->AddFramesToAnimation(spriteFrame);
        }
    } catch (const LMRJson::JsonError&) {
        // A bad entry keeps what was read before it; an unreadable sheet gives nothing.
    }
    return names;
}

LMRSpriteAnimation* LMRSpriteFrameCache::SpriteAnimationByName(const engine::String* name) const {
    return name != nullptr ? SpriteAnimationByName(name->text()) : nullptr;
}

LMRSpriteAnimation* LMRSpriteFrameCache::SpriteAnimationByName(const std::string& name) const {
    return static_cast<LMRSpriteAnimation*>(animations_->objectForKey(name));
}

bool LMRSpriteFrameCache::ContainsSpriteFramesWithName(const engine::String* name) const {
    if (name == nullptr) {
        return false;
    }
    const std::string& text = name->text();
    // The text before the last component picks the animation and the last component picks the
    // frame, which must match exactly.
    const LMRSpriteAnimation* animation =
        SpriteAnimationByName(LMRString::getStringByRemovingLastPathComponent(text));
    return animation != nullptr && animation->FrameIndexWithName(LMRString::getLastPathComponent(text)) >= 0;
}

void LMRSpriteFrameCache::RemoveSpriteAnimationByName(const engine::String* name, bool noCopy) {
    RemoveSpriteAnimationByName(name != nullptr ? name->text() : std::string(), noCopy);
}

// Needs the same noCopy choice of file as the load; if the name resolves to another description
// file, nothing is found and nothing is removed.
void LMRSpriteFrameCache::RemoveSpriteAnimationByName(const std::string& name, bool noCopy) {
    const std::string file = DescriptionFileName(name, noCopy);
    auto* names = static_cast<engine::Array*>(loadedSheets_->objectForKey(file));
    if (names == nullptr) {
        return;
    }
    for (engine::Object* animationName : *names) {
        animations_->removeObjectForKey(static_cast<engine::String*>(animationName)->text());
    }
    // Comes after the loop because the dictionary entry holds the list being walked. Without it, a
    // later load would stop at the "already loaded" check and the animations would stay missing.
    loadedSheets_->removeObjectForKey(file);
}

// Both dictionaries are emptied together: a sheet still marked as loaded would not be read again,
// and its animations could not come back.
void LMRSpriteFrameCache::PurgeCachedData() {
    animations_->removeAllObjects();
    loadedSheets_->removeAllObjects();
}

void LMRSpriteFrameCache::Dealloc() {
    // A fresh empty dictionary, so that a stray call afterwards finds nothing instead of crashing.
    animations_->release();
    animations_ = new engine::Dictionary();
}

}  // namespace lumora
