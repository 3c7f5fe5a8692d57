#pragma once

// The server's built data folder as the game sees it: the archives machineConfig.json names, with
// the documents folder each one unpacks into, and unpacking them through the framework.

#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LMREngine/Files/ZipArchive.h"
#include "engine/base/Object.h"

namespace served_test {

inline const std::string kDataDir = GLH_SERVED_DATA_DIR;
inline const std::string kFilesDir = kDataDir + "/files";

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline Json::Value readJson(const std::string& path) {
    std::ifstream in(path);
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    if (!Json::parseFromStream(builder, in, &value, &errors)) {
        return Json::Value();
    }
    return value;
}

inline Json::Value machineConfig() {
    return readJson(kDataDir + "/machineConfig.json");
}

// One archive of the configuration: where it is named, the field that carries its MD5 and the
// documents folder the game unpacks it into.
struct Archive {
    std::string path;         // below files/
    std::string checksumKey;  // the row's MD5 field
    std::string folder;       // the destination folder in the documents
    std::string row;          // "CREATION machine", "WildAnimations 1", ... for messages
};

// Every archive of the configuration, as the game's asset descriptors name them: a machine's skin
// and symbol archives into its own folder, the wild-animation rows into "WildAnimation", the
// symbol-animation rows into "SymbolsAndAnimations", a bonus-game row into its "folderName".
inline std::vector<Archive> archivesOf(const Json::Value& config) {
    std::vector<Archive> archives;
    for (const Json::Value& machine : config["machines"]) {
        const std::string name = machine["machineName"].asString();
        archives.push_back(
            {machine["machineAssetsName"].asString(), "machineAssetChecksum", name, name + " machine"});
        archives.push_back(
            {machine["symbolAssetsName"].asString(), "symbolAssetsChecksum", name, name + " symbols"});
    }
    for (const char* sheet : {"WildAnimations", "SymbolAnimations", "ColdWildsBonusGames"}) {
        for (const Json::Value& row : config[sheet]) {
            std::string folder = std::string(sheet) == "WildAnimations"     ? "WildAnimation"
                                 : std::string(sheet) == "SymbolAnimations" ? "SymbolsAndAnimations"
                                                                            : row["folderName"].asString();
            archives.push_back({row["assetsName"].asString(), "assetsNameChecksum", folder,
                                std::string(sheet) + " " + row["id"].asString()});
        }
    }
    return archives;
}

// The configuration row an archive's MD5 field sits in, found by its path.
inline Json::Value rowOf(const Json::Value& config, const Archive& archive) {
    for (const Json::Value& machine : config["machines"]) {
        if (machine["machineAssetsName"].asString() == archive.path ||
            machine["symbolAssetsName"].asString() == archive.path) {
            return machine;
        }
    }
    for (const std::string& sheet : config.getMemberNames()) {
        if (sheet == "machines" || !config[sheet].isArray())
            continue;
        for (const Json::Value& row : config[sheet]) {
            if (row["assetsName"].asString() == archive.path)
                return row;
        }
    }
    return Json::Value();
}

// Unpacks the archive into the folder through the framework's zip extractor (its file calls reach
// the desktop Java part the suite installs, as in the host).
inline bool unpack(const std::string& archive, const std::string& folder) {
    auto* zip = new lumora::ZipArchive();
    const bool ok = zip->UnzipOpenFile(archive) && zip->UnzipFileTo(folder, true);
    const bool closed = zip->UnzipCloseFile();
    zip->release();
    return ok && closed;
}

// The files below a folder by their path relative to it, sorted.
inline std::vector<std::string> filesBelow(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            names.push_back(std::filesystem::relative(entry.path(), folder).generic_string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace served_test
