/*
 * Keeps an output folder's JSON manifest in memory between a locked load and an explicit write.
 * The constructor waits for an exclusive lock, then reads the file; callers change the tree
 * through section and addFile, and nothing reaches the disk until save. The lock lasts as long as
 * the object, so load, change and save form one step for others that take the same lock.
 */
#include "tools/assetgen/Manifest.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "tools/assetgen/OutputFiles.h"

namespace assetgen {

Manifest::Manifest(std::string outDir) : outDir_(std::move(outDir)), root_(Json::objectValue) {
    // A hidden lock file beside the manifest: the manifest itself is replaced by a rename.
    const std::string lockPath = joinPath(outDir_, ".pack-manifest.lock");
    lock_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX) != 0) {
        error_ = "cannot lock " + lockPath;
        return;
    }
    std::string text;
    // A folder with no manifest yet is no error: root_ stays an empty object.
    if (!readWholeFile(joinPath(outDir_, kFileName), text)) {
        return;
    }
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &root_, &errors) || !root_.isObject()) {
        // A damaged manifest is rebuilt from what the following commands write.
        root_ = Json::Value(Json::objectValue);
    }
}

Manifest::~Manifest() {
    // Closing the descriptor also releases the lock.
    if (lock_ >= 0) {
        ::close(lock_);
    }
}

Json::Value& Manifest::section(const char* name) {
    // operator[] adds a missing name as null, which then becomes an object. The reference points
    // into root_, so edits through it are saved.
    Json::Value& value = root_[name];
    if (!value.isObject()) {
        value = Json::Value(Json::objectValue);
    }
    return value;
}

bool Manifest::addFile(const std::string& relativePath, const std::string& source, std::string& error) {
    std::string bytes;
    if (!readWholeFile(joinPath(outDir_, relativePath), bytes)) {
        error = "cannot read back " + relativePath;
        return false;
    }
    Json::Value entry(Json::objectValue);
    entry["bytes"] = static_cast<Json::UInt64>(bytes.size());
    entry["md5"] = md5Hex(bytes);
    entry["source"] = source;
    section("files")[relativePath] = entry;
    return true;
}

bool Manifest::save(std::string& error) {
    return writeJsonFile(joinPath(outDir_, kFileName), root_, error);
}

}  // namespace assetgen
