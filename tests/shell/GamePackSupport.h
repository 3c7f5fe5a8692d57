#pragma once

// For the shell's tests of screens on the game's own pack (its layouts, art and fonts) rather than
// the shell fixtures: the pack ahead of the fixtures, screenshots kept for looking at, and taps of
// a host script.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/render/FrameCapture.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/TempDocuments.h"

namespace testing_support {

// The game's pack before the asset folders already set (the pack's layout of a screen wins over a
// fixture of the same name).
inline void putGamePackFirst() {
    std::vector<std::string> folders = engine::FileUtils::assetFolders();
    folders.insert(folders.begin(), GLH_GAME_PACK_DIR);
    engine::FileUtils::setAssetFolders(folders);
}

// The last drawn frame as NAME.png in the documents folder, and under $GLH_SHELL_SHOTS when set.
inline bool keepShot(HeadlessGL& gl, const TempDocuments& documents, const std::string& name) {
    const std::string path = documents.file(name + ".png");
    if (!engine::captureFrame(gl.context(), path)) {
        return false;
    }
    if (const char* keep = std::getenv("GLH_SHELL_SHOTS")) {
        std::error_code failed;
        std::filesystem::create_directories(keep, failed);
        std::filesystem::copy_file(path, std::string(keep) + "/" + name + ".png",
                                   std::filesystem::copy_options::overwrite_existing, failed);
    }
    return true;
}

// A host-script tap at a design point of the 960 x 640 window: down and up on two frames.
inline std::string tapAt(int frame, float x, float y) {
    const int wx = static_cast<int>(x * 2.0f);
    const int wy = static_cast<int>(640.0f - y * 2.0f);
    return std::to_string(frame) + " down 0 " + std::to_string(wx) + " " + std::to_string(wy) + "\n" +
           std::to_string(frame + 1) + " up 0 " + std::to_string(wx) + " " + std::to_string(wy) + "\n";
}

}  // namespace testing_support
