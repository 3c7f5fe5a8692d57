/*
 * Recognises the texts that tell of a missing asset. A log line is compared with a fixed list of
 * patterns, whose "%s" stands for any text, while a tracker tag has to equal a listed one exactly.
 */
#include "LMREngine/Assets/MissingAssetSigns.h"

#include <algorithm>

namespace lumora {
namespace {

// Each piece is searched for after the end of the one before. For " file %s does not exists" and
// "No file a.json does not exists", " file " is found at 2, so the search for " does not exists"
// starts at 8 and succeeds at 14. Text before, between and after the pieces is free.
bool carries(const std::string& line, const std::string& sign) {
    std::size_t from = 0;
    std::size_t at = 0;
    while (from <= sign.size()) {
        std::size_t hole = sign.find("%s", from);
        const std::string piece =
            sign.substr(from, hole == std::string::npos ? std::string::npos : hole - from);
        // A "%s" at either end of a sign, or two in a row, leaves an empty piece, which asks
        // nothing of the line.
        if (!piece.empty()) {
            at = line.find(piece, at);
            if (at == std::string::npos) {
                return false;
            }
            at += piece.size();
        }
        if (hole == std::string::npos) {
            break;
        }
        from = hole + 2;
    }
    return true;
}

}  // namespace

const std::vector<std::string>& MissingAssetSigns::LogSigns() {
    static const std::vector<std::string> signs = {
        " file %s does not exists",  // sprite sheet description
        "texture: cannot read",
        "is not a readable PNG",
        "\nframe not found ",
        "\nanimation not found ",
        "bitmap font: cannot read",
        "has no page",
        "font: cannot read",
        "audio: cannot read",
        "audio: cannot decode",
        "ERROR: Layout Object %s could not be found.",
        "ERROR: Could not find Layout Object by name %s",
        "ERROR: Could not find Button Object by name %s",
        "ERROR: Could not find GHButton Object by name %s",
    };
    return signs;
}

const std::vector<std::string>& MissingAssetSigns::TrackerTags() {
    static const std::vector<std::string> tags = {"Texture_Loading_Error", "Set_Texture_Error"};
    return tags;
}

const std::string* MissingAssetSigns::LogSignOf(const std::string& line) {
    for (const std::string& sign : LogSigns()) {
        if (carries(line, sign)) {
            // The first match in list order is returned; the pointer leads into the static list
            // and stays valid.
            return &sign;
        }
    }
    return nullptr;
}

bool MissingAssetSigns::IsTrackerSign(const std::string& tag) {
    const std::vector<std::string>& tags = TrackerTags();
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

}  // namespace lumora
