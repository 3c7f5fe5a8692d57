#pragma once

// The game's generated pack for the pack suite: the folder the build generated it into, its
// manifest with look-ups of frames and animations by full name, and the packed app package.

#include <openssl/evp.h>
#include <unzip.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "tests/support/PackManifest.h"

namespace testing_support {

class GamePack {
public:
    // The machine names of the game's machine configuration, in its order (lobby titles, reel strips).
    static constexpr const char* kMachineNames[] = {"CREATION", "COOLDOWN", "THEBATTLE",     "RUVIROZUV",
                                                    "ICEAGE",   "HARMONY",  "TRANSFORMATION"};

    GamePack() : GamePack(folder()) {}
    // Another generated folder of the same kind: a served event resource, say.
    explicit GamePack(const std::string& where) : manifest_(where) {
        const Json::Value& sheets = manifest_.root()["sheets"];
        for (const std::string& sheet : sheets.getMemberNames()) {
            for (const Json::Value& frame : sheets[sheet]["frames"]) {
                stills_.insert(frame["name"].asString());
            }
            for (const std::string& animation : sheets[sheet]["animations"].getMemberNames()) {
                animations_[animation] = sheets[sheet]["animations"][animation].asInt();
            }
        }
    }

    static std::string folder() { return GLH_GAME_PACK_DIR; }
    static std::string package() { return GLH_GAME_PACKAGE; }
    const PackManifest& manifest() const { return manifest_; }

    // A sheet frame by its full name ("Sheet/Name", or "Sheet/Anim/00" for an animation's frame).
    bool hasStill(const std::string& name) const { return stills_.count(name) != 0; }
    // An animation's frame count by its full name ("Sheet/Anim"); 0 when there is none.
    int animationFrames(const std::string& name) const {
        const auto found = animations_.find(name);
        return found == animations_.end() ? 0 : found->second;
    }

    // Every entry of the app package with its inflated bytes.
    static std::map<std::string, std::string> packageEntries() {
        std::map<std::string, std::string> entries;
        unzFile zip = unzOpen64(package().c_str());
        if (zip == nullptr) {
            return entries;
        }
        for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
            char name[512];
            unz_file_info64 info;
            if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
                unzOpenCurrentFile(zip) != UNZ_OK) {
                break;
            }
            std::string bytes(static_cast<std::size_t>(info.uncompressed_size), '\0');
            const int read =
                bytes.empty() ? 0 : unzReadCurrentFile(zip, &bytes[0], static_cast<unsigned>(bytes.size()));
            unzCloseCurrentFile(zip);
            if (read >= 0) {
                bytes.resize(static_cast<std::size_t>(read));
                entries[name] = bytes;
            }
        }
        unzClose(zip);
        return entries;
    }

    static std::string md5(const std::string& bytes) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
        std::string hex;
        char pair[3];
        for (unsigned int i = 0; i < length; ++i) {
            std::snprintf(pair, sizeof pair, "%02x", digest[i]);
            hex += pair;
        }
        return hex;
    }

private:
    PackManifest manifest_;
    std::set<std::string> stills_;
    std::map<std::string, int> animations_;
};

}  // namespace testing_support
