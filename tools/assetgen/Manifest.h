#pragma once

#include <string>

#include <json/json.h>

namespace assetgen {

// "pack-manifest.json" of an output folder: every file written there, each sheet with its frames
// and animations, each layout, font, sound, picture, machine and archive. Commands that run in
// parallel into one folder take turns: the manifest is locked from opening to saving. Entries are
// filed by name, so the manifest does not depend on the order the commands ran in.
class Manifest {
public:
    static constexpr const char* kFileName = "pack-manifest.json";

    explicit Manifest(std::string outDir);
    ~Manifest();
    Manifest(const Manifest&) = delete;
    Manifest& operator=(const Manifest&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // The section ("sheets", "layouts", ...) of the manifest, made when missing.
    Json::Value& section(const char* name);
    // Records a file written below the output folder (a path relative to it) with its size and MD5.
    bool addFile(const std::string& relativePath, const std::string& source, std::string& error);
    bool save(std::string& error);

private:
    std::string outDir_;
    int lock_ = -1;
    Json::Value root_;
    std::string error_;
};

}  // namespace assetgen
