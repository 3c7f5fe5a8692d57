#pragma once

#include <json/json.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace server {

struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The server's data folder, read once at start:
//   gameConfig.json     the "gameConfig" answer (feature flags, keys, notices)
//   sheets/NAME.json    one configuration sheet each, an array of rows
//   machineConfig.json  the machine configuration ("machines" and the sheets the machines name)
//   events.json         the limited-time events ({"events": [...]})
//   files/              what the server hands out as static files
// The MD5 digests that the configuration gives for downloadable files are taken from the files
// themselves, so they cannot go stale when a file is replaced.
class DataFolder {
public:
    explicit DataFolder(const std::string& dataDir);

    const Json::Value& gameConfig() const { return gameConfig_; }
    const Json::Value& sheets() const { return sheets_; }
    const Json::Value& machineConfig() const { return machineConfig_; }
    const Json::Value& events() const { return events_; }

    bool hasMachine(const std::string& machineName) const;
    // "dailyBonusTime" of the first "mobileDefaults" row; one day when absent.
    std::int64_t dailyBonusSeconds() const;

    const std::string& filesRoot() const { return filesRoot_; }
    // The file a decoded URL path names below the files folder; nothing when there is no such
    // regular file or the path would lead out of the folder ("..", symbolic links, odd characters).
    std::optional<std::string> resolveFile(const std::string& urlPath) const;

private:
    void fillChecksums();
    void fillChecksum(Json::Value& row, const char* pathKey, const char* checksumKey) const;

    std::string filesRoot_;
    Json::Value gameConfig_;
    Json::Value sheets_{Json::objectValue};
    Json::Value machineConfig_;
    Json::Value events_{Json::arrayValue};
};

// 32 lower-case hexadecimal digits of a file's MD5 digest; empty when the file cannot be read.
std::string md5HexOfFile(const std::string& path);

}  // namespace server
