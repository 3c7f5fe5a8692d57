/*
 * Loads the server's JSON configuration into memory and maps URL paths to files below the "files"
 * folder. The constructor parses the tables and tests their shapes, then fixes the files root, and
 * fills in the checksums last because that needs both. A required file that is missing or
 * misshapen throws DataError, so no half-loaded object comes into being. Later calls read the
 * loaded tables; resolveFile() also asks the disk, so it finds files added since, while the
 * checksums stay as they were taken at construction.
 */
#include "server/core/DataFolder.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "server/core/HexDigest.h"
#include "server/core/JsonText.h"

namespace server {

namespace fs = std::filesystem;

namespace {

// An absent optional file gives null, but a file that is there and does not parse throws even when
// it is optional.
Json::Value readJsonFile(const fs::path& path, bool required) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (required) {
            throw DataError("cannot read " + path.string());
        }
        return Json::Value();
    }
    std::ostringstream text;
    text << in.rdbuf();
    Json::Value value;
    std::string error;
    if (!parseJson(text.str(), value, &error)) {
        throw DataError(path.string() + ": " + error);
    }
    return value;
}

// An empty segment comes from "a//b" or a trailing slash and is refused like the dot names.
// Backslash and colon have a meaning in Windows paths. The loop uses unsigned char so that UTF-8
// bytes from 0x80 up do not count as below 0x20.
bool isSafeSegment(const std::string& segment) {
    if (segment.empty() || segment == "." || segment == "..") {
        return false;
    }
    for (unsigned char c : segment) {
        if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') {
            return false;
        }
    }
    return true;
}

}  // namespace

DataFolder::DataFolder(const std::string& dataDir) {
    fs::path root(dataDir);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        throw DataError("no data folder at " + dataDir);
    }

    gameConfig_ = readJsonFile(root / "gameConfig.json", true);
    // isObject() must come first: looking up a name in an array or a scalar is an error in JsonCpp
    // and would take the place of the message below.
    if (!gameConfig_.isObject() || !gameConfig_["config"].isObject()) {
        throw DataError("gameConfig.json must be an object with a \"config\" object");
    }

    std::vector<fs::path> sheetFiles;
    if (fs::is_directory(root / "sheets", ec)) {
        for (const auto& entry : fs::directory_iterator(root / "sheets")) {
            if (entry.is_regular_file() && entry.path().extension() == ".json") {
                sheetFiles.push_back(entry.path());
            }
        }
    }
    // A directory is listed in no fixed order; sorting makes the first bad sheet reported the same
    // from run to run.
    std::sort(sheetFiles.begin(), sheetFiles.end());
    for (const fs::path& file : sheetFiles) {
        Json::Value rows = readJsonFile(file, true);
        if (!rows.isArray()) {
            throw DataError(file.string() + ": a sheet must be an array of rows");
        }
        // The file name without its extension becomes the sheet's name: "sheets/CrossPromo.json"
        // fills the sheet "CrossPromo".
        sheets_[file.stem().string()] = std::move(rows);
    }

    machineConfig_ = readJsonFile(root / "machineConfig.json", true);
    if (!machineConfig_.isObject() || !machineConfig_["machines"].isArray()) {
        throw DataError("machineConfig.json must be an object with a \"machines\" array");
    }

    Json::Value events = readJsonFile(root / "events.json", false);
    // With no file, or no "events" array in it, events_ stays an empty array.
    if (events.isObject() && events["events"].isArray()) {
        events_ = events["events"];
    }

    // Stored in canonical form because resolveFile() compares it as a text prefix, and set before
    // fillChecksums(), which resolves paths against it. The folder need not exist; on an error the
    // text is empty and resolveFile() then finds nothing.
    filesRoot_ = fs::weakly_canonical(root / "files", ec).string();
    fillChecksums();
}

bool DataFolder::hasMachine(const std::string& machineName) const {
    for (const Json::Value& row : machineConfig_["machines"]) {
        if (row.isObject() && row["machineName"].isString() && row["machineName"].asString() == machineName) {
            return true;
        }
    }
    return false;
}

std::int64_t DataFolder::dailyBonusSeconds() const {
    // On a const value a missing sheet reads as null, which falls through to the default at the
    // end.
    const Json::Value& rows = sheets_["mobileDefaults"];
    if (rows.isArray() && !rows.empty() && rows[0].isObject()) {
        const Json::Value& value = rows[0]["dailyBonusTime"];
        if (value.isNumeric()) {
            return value.asInt64();
        }
        if (value.isString()) {
            // Reading stops at the first character that is no digit, so "3600s" gives 3600; a text
            // with no leading number gives 0, not the default.
            return std::strtoll(value.asCString(), nullptr, 10);
        }
    }
    return 86400;
}

// Works in two stages: the text is checked segment by segment, then the real path on disk is
// compared with the root, since links cannot be seen in the text.
std::optional<std::string> DataFolder::resolveFile(const std::string& urlPath) const {
    if (filesRoot_.empty()) {
        return std::nullopt;
    }
    // Leading slashes are dropped first, or "/a/b" would begin with an empty segment and be
    // refused.
    std::string relative = urlPath;
    while (!relative.empty() && relative.front() == '/') relative.erase(relative.begin());
    if (relative.empty() || relative.size() > 1024) {
        return std::nullopt;
    }
    fs::path path(filesRoot_);
    size_t start = 0;
    // The "<=" gives a trailing slash a round of its own: for "a/" start reaches 2, the size, and
    // the empty segment is refused.
    while (start <= relative.size()) {
        size_t slash = relative.find('/', start);
        std::string segment =
            relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!isSafeSegment(segment)) {
            return std::nullopt;
        }
        path /= segment;
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    std::error_code ec;
    // canonical() follows links and fails for a path that does not exist, so a missing file ends
    // here.
    fs::path real = fs::canonical(path, ec);
    if (ec) {
        return std::nullopt;
    }
    // Symbolic links inside the folder must not lead out of it.
    std::string realText = real.string();
    // The slash after the prefix matters: with the root "/d/files", the path "/d/files2/x" has the
    // same start but fails. The size test refuses the root itself and keeps the index in range.
    if (realText.size() <= filesRoot_.size() || realText.compare(0, filesRoot_.size(), filesRoot_) != 0 ||
        realText[filesRoot_.size()] != '/') {
        return std::nullopt;
    }
    if (!fs::is_regular_file(real, ec)) {
        return std::nullopt;
    }
    return realText;
}

void DataFolder::fillChecksum(Json::Value& row, const char* pathKey, const char* checksumKey) const {
    if (!row.isObject() || !row[pathKey].isString()) {
        return;
    }
    std::optional<std::string> file = resolveFile(row[pathKey].asString());
    // A path that leads to no file leaves whatever checksum the row came with.
    if (!file) {
        return;
    }
    std::string digest = md5HexOfFile(*file);
    // The checksum written when the pack was built, beside the file, is the one announced: a file
    // damaged on this disk since must not be announced as good, so the server does not start on it.
    std::ifstream companion(*file + ".md5", std::ios::binary);
    std::string built;
    if (companion && std::getline(companion, built)) {
        // A line such as "DIGEST  name" is cut after the digest. The comparison is by text, so the
        // companion must use lower-case digits as md5HexOfFile() does. With no companion, or one
        // of zero length, the file's own digest is used.
        built = built.substr(0, built.find_first_of(" \t\r"));
        if (built != digest) {
            throw DataError(*file + " does not match its checksum " + *file + ".md5 (" + built +
                            ", the file " + digest + ")");
        }
    }
    if (!digest.empty()) {
        row[checksumKey] = digest;
    }
}

void DataFolder::fillChecksums() {
    for (Json::Value& machine : machineConfig_["machines"]) {
        fillChecksum(machine, "machineAssetsName", "machineAssetChecksum");
        fillChecksum(machine, "symbolAssetsName", "symbolAssetsChecksum");
        fillChecksum(machine, "imageName", "imageChecksum");
    }
    // The names are a copy, so changing rows inside the loop does not disturb it. Sheets are
    // picked by shape: an array under a name other than "machines" is walked for "assetsName".
    for (const std::string& name : machineConfig_.getMemberNames()) {
        Json::Value& sheet = machineConfig_[name];
        if (name == "machines" || !sheet.isArray()) {
            continue;
        }
        for (Json::Value& row : sheet) fillChecksum(row, "assetsName", "assetsNameChecksum");
    }
    // Without this test the lookup would add a null "CrossPromo" to the sheets.
    if (sheets_.isMember("CrossPromo")) {
        for (Json::Value& row : sheets_["CrossPromo"]) fillChecksum(row, "icon", "checksum");
    }
    for (Json::Value& event : events_) fillChecksum(event, "assetUrl", "checksum");
}

std::string md5HexOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::string();
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) {
        return std::string();
    }
    char buffer[65536];
    while (in) {
        // A short last read puts the stream in a failed state, yet gcount() still tells how many
        // bytes arrived, so they are hashed before the loop ends. A file of exactly 65536 bytes
        // causes one more read of 0 bytes, which is skipped.
        in.read(buffer, sizeof buffer);
        std::streamsize got = in.gcount();
        if (got > 0 && EVP_DigestUpdate(context.get(), buffer, static_cast<size_t>(got)) != 1) {
            return std::string();
        }
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
        return std::string();
    }
    return HexDigest::of(digest, length);
}

}  // namespace server
