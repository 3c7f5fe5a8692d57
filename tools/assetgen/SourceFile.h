#pragma once

#include <json/json.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen {

// A fault in a source: the command reports "FILE: OBJECT: WHAT" and exits with 2.
class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A JSON source a person edits (comments allowed) and the typed reads of its keys. Every failed
// read throws a SourceError naming the file, the object and what is wrong.
class SourceFile {
public:
    explicit SourceFile(std::string path);

    const std::string& path() const { return path_; }
    // The file name without folder: what the manifest records as an output's source.
    std::string fileName() const { return path_.substr(path_.find_last_of('/') + 1); }
    // The file name without folder and extension: the name its outputs are filed under.
    std::string stem() const;
    const Json::Value& root() const { return root_; }

    [[noreturn]] void fail(const std::string& object, const std::string& what) const;

    const Json::Value& member(const Json::Value& value, const char* key, const std::string& object) const;
    std::string text(const Json::Value& value, const char* key, const std::string& object) const;
    std::string text(const Json::Value& value, const char* key, const std::string& object,
                     const std::string& fallback) const;
    int integer(const Json::Value& value, const char* key, const std::string& object) const;
    int integer(const Json::Value& value, const char* key, const std::string& object, int fallback) const;
    // A pair of numbers written [a, b].
    void pair(const Json::Value& value, const char* key, const std::string& object, int& a, int& b) const;
    // An array member (empty when absent).
    const Json::Value& list(const Json::Value& value, const char* key, const std::string& object) const;

    // A name that becomes part of a file or frame path: not empty, no "..", no "/" at its start, no
    // backslash.
    void checkName(const std::string& name, const std::string& object) const;

private:
    std::string path_;
    Json::Value root_;
};

}  // namespace assetgen
