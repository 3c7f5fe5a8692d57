#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"

namespace lumora {

// The names a screen layout file uses, and its reading. A layout file "<path>_layout_iPhone4.json"
// holds "screenName" and "objects" (each with "name", "type", "x", "y", "w", "h").
class LMRScreenLayout {
public:
    LMRScreenLayout() = delete;

    static constexpr const char* kDeviceWord = "iPhone4";
    // Bounds of a layout file, far above the pack's (under a hundred objects in a few KiB): past
    // them the layout is refused, never laid out.
    static constexpr std::size_t kMaxLayoutBytes = 8u << 20;
    static constexpr std::size_t kMaxLayoutObjects = 5000;

    static std::string LayoutFileName(const std::string& path);
    // The path without its last component, ending in "/"; empty for a plain name.
    static std::string FolderOfPath(const std::string& path);
    // "<folder><screen name>_<nn>": the sheet's texture and description name.
    static std::string SheetName(const std::string& folder, const std::string& screenName, int sheet);
    // "<screen name>_<nn>/<object name>": an object's frame or animation in a sheet.
    static std::string FrameName(const std::string& screenName, int sheet, const std::string& objectName);

    // The layout of the path as a dictionary (belonging to the current frame) with an array under
    // "objects", or null with a log line when the file is missing or is no such object.
    // Null, with the reason logged, for a file that is missing, no layout or past the bounds.
    static engine::Dictionary* ReadLayout(const std::string& path);
    // A member as text ("" when absent) or as a whole number (0 when absent; reals are truncated).
    static std::string TextOf(const engine::Dictionary* dictionary, const std::string& key);
    static int IntOf(const engine::Dictionary* dictionary, const std::string& key);
};

}  // namespace lumora
