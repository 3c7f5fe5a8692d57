#pragma once

#include <string>

#include <json/json.h>

namespace assetgen {

// Writes a JSON value with the same bytes every run: keys in order, one-space indents, a final
// line break. Replaces the file atomically. False and `error` on failure.
bool writeJsonFile(const std::string& path, const Json::Value& value, std::string& error);
// Writes bytes to a file atomically (a temporary beside it, then a rename).
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error);
bool readWholeFile(const std::string& path, std::string& bytes);
// The MD5 digest of bytes as 32 lower-case hexadecimal digits.
std::string md5Hex(const std::string& bytes);
// Makes a folder and its parents.
bool makeFolders(const std::string& path, std::string& error);
// "a" + "/" + "b", leaving out empty parts.
std::string joinPath(const std::string& a, const std::string& b);

}  // namespace assetgen
