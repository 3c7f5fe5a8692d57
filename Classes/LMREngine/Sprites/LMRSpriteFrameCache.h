#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"
#include "engine/base/String.h"

namespace lumora {

class LMRSpriteAnimation;

// Every animation of every sprite sheet read. A sheet's description ("-hd.json" on HD displays)
// is read once; the folder part of each entry's file name groups its frames into an animation of
// that name, also across sheets. GL thread only.
class LMRSpriteFrameCache : public engine::Object {
public:
    static constexpr const char* kDefaultRootFolder = "LMRDefaultRootFolder";
    // Bounds of a sheet description, far above the pack's (under a hundred frames): past them the
    // sheet is refused and adds nothing.
    static constexpr std::size_t kMaxSheetBytes = 16u << 20;
    static constexpr int kMaxSheetFrames = 10000;

    static LMRSpriteFrameCache* GetInstance();

    void LoadSpriteFramesFromFile(const engine::String* name, bool noCopy);
    void LoadSpriteFramesFromFile(const std::string& name, bool noCopy);
    // The names of the animations the description made (the array belongs to the current frame),
    // or null when it gives nothing. A bad entry ends the reading; the entries before it stay.
    engine::Array* AddFramesFromDict(const std::string& description, bool noCopy);
    LMRSpriteAnimation* SpriteAnimationByName(const engine::String* name) const;
    LMRSpriteAnimation* SpriteAnimationByName(const std::string& name) const;
    // "folder/frame": whether the animation folder exists and has the frame.
    bool ContainsSpriteFramesWithName(const engine::String* name) const;
    // Forgets every animation the sheet made; textures stay loaded.
    void RemoveSpriteAnimationByName(const engine::String* name, bool noCopy);
    void RemoveSpriteAnimationByName(const std::string& name, bool noCopy);
    void PurgeCachedData();
    void Dealloc();

    // The description file a sheet name reads: name + "-hd.json" or name + ".json".
    static std::string DescriptionFileName(const std::string& name, bool noCopy);
    // The folder part of an entry's file name (the animation) and the frame name.
    static void SplitFrameName(const std::string& fileName, std::string& animation, std::string& frame);

private:
    LMRSpriteFrameCache();

    engine::Dictionary* animations_;    // name -> LMRSpriteAnimation
    engine::Dictionary* loadedSheets_;  // description file -> engine::Array of animation names
};

}  // namespace lumora
