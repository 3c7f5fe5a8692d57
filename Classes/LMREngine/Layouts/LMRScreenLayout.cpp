/*
 * Builds the file, sheet and frame names that belong to a screen path and loads the screen's
 * layout. ReadLayout goes from path to file name to text to parsed tree and checks each stage
 * before the next one uses it. TextOf and IntOf then read single members out of the resulting
 * dictionaries. Nothing is kept between calls.
 */
#include "LMREngine/Layouts/LMRScreenLayout.h"

#include <cstdio>
#include <optional>

#include "LMREngine/Utils/LMRJSONParser.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/String.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Log.h"

namespace lumora {
namespace {

constexpr const char* kTag = "LMRGameScreen";

}  // namespace

// The path "ui/Menu" gives "ui/Menu_layout_iPhone4.json".
std::string LMRScreenLayout::LayoutFileName(const std::string& path) {
    return path + "_layout_" + kDeviceWord + ".json";
}

std::string LMRScreenLayout::FolderOfPath(const std::string& path) {
    const std::string last = LMRString::getLastPathComponent(path);
    // Only the last component goes: a folder that repeats the screen's name stays whole.
    std::string folder = path.substr(0, path.size() - last.size());
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

std::string LMRScreenLayout::SheetName(const std::string& folder, const std::string& screenName, int sheet) {
    char number[16];
    // Pads to two digits but does not cut longer numbers: 3 gives _03 and 123 gives _123. The
    // longest int with sign, underscore and terminator takes 13 bytes.
    std::snprintf(number, sizeof number, "_%02d", sheet);
    return folder + screenName + number;
}

std::string LMRScreenLayout::FrameName(const std::string& screenName, int sheet,
                                       const std::string& objectName) {
    // The folder is left out: sheet 3 of "Menu" and object "play" give "Menu_03/play".
    return SheetName("", screenName, sheet) + "/" + objectName;
}

engine::Dictionary* LMRScreenLayout::ReadLayout(const std::string& path) {
    const std::string file = LayoutFileName(path);
    const std::optional<std::string> text =
        engine::FileUtils::readFile(engine::FileUtils::fullPathForFilename(file));
    if (!text) {
        engine::log(engine::LogPriority::Error, kTag, "ERROR: Layout file %s could not be read.",
                    file.c_str());
        return nullptr;
    }
    // Checked before parsing, so an oversized text does not reach the parser. Exactly 8388608
    // bytes still pass.
    if (text->size() > kMaxLayoutBytes) {
        engine::log(engine::LogPriority::Error, kTag,
                    "ERROR: Layout file %s refused: %zu bytes, more than %zu.", file.c_str(), text->size(),
                    kMaxLayoutBytes);
        return nullptr;
    }
    // A root that is not a dictionary becomes null here and ends in the same refusal as a missing
    // or mistyped "objects".
    auto* layout = dynamic_cast<engine::Dictionary*>(LMRJSONParser::ParseData(*text));
    const auto* objects =
        layout != nullptr ? dynamic_cast<engine::Array*>(layout->objectForKey("objects")) : nullptr;
    if (objects == nullptr) {
        engine::log(engine::LogPriority::Error, kTag, "ERROR: Layout file %s is not a layout.", file.c_str());
        return nullptr;
    }
    if (objects->count() > kMaxLayoutObjects) {
        engine::log(engine::LogPriority::Error, kTag,
                    "ERROR: Layout file %s refused: %zu objects, more than %zu.", file.c_str(),
                    objects->count(), kMaxLayoutObjects);
        return nullptr;
    }
    return layout;
}

std::string LMRScreenLayout::TextOf(const engine::Dictionary* dictionary, const std::string& key) {
    // A value of another type, such as a nested array, fails the cast and reads like an absent
    // one. The dictionary itself must not be null.
    const auto* text = dynamic_cast<const engine::String*>(dictionary->objectForKey(key));
    return text != nullptr ? text->text() : std::string();
}

int LMRScreenLayout::IntOf(const engine::Dictionary* dictionary, const std::string& key) {
    const auto* text = dynamic_cast<const engine::String*>(dictionary->objectForKey(key));
    return text != nullptr ? text->intValue() : 0;
}

}  // namespace lumora
