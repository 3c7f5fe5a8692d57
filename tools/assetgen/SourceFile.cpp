/*
 * Reads a whole JSON source in the constructor and then answers typed reads of its values. A read
 * that finds its key goes through member(), which proves the holder is an object and the key is
 * there before the caller looks at the type. Faults found by these checks leave through fail(),
 * which throws, so the code after a check may rely on what it tested. member() and list() hand
 * back references, so the JSON value they were given must outlive the result.
 */
#include "tools/assetgen/SourceFile.h"

#include <fstream>
#include <sstream>

namespace assetgen {

SourceFile::SourceFile(std::string path) : path_(std::move(path)) {
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        fail("file", "cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Comments are accepted but not kept. A key written twice is an error, since JsonCpp would
    // otherwise quietly keep the later value.
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    builder["rejectDupKeys"] = true;
    std::string errors;
    const std::string content = text.str();
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(content.data(), content.data() + content.size(), &root_, &errors)) {
        fail("file", "not JSON: " + errors);
    }
    if (!root_.isObject()) {
        fail("file", "the top level is not an object");
    }
}

// Cuts at the first dot after the last slash, so "art/a.b.json" gives "a", not "a.b".
std::string SourceFile::stem() const {
    const std::size_t slash = path_.find_last_of('/');
    std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    const std::size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

void SourceFile::fail(const std::string& object, const std::string& what) const {
    throw SourceError(path_ + ": " + object + ": " + what);
}

const Json::Value& SourceFile::member(const Json::Value& value, const char* key,
                                      const std::string& object) const {
    if (!value.isObject()) {
        fail(object, "is not an object");
    }
    // find() takes the key's begin and end and gives a null pointer when it is absent, adding
    // nothing to the tree. A key that holds null counts as found.
    const Json::Value* found = value.find(key, key + std::char_traits<char>::length(key));
    if (found == nullptr) {
        fail(object, std::string("missing key \"") + key + "\"");
    }
    return *found;
}

std::string SourceFile::text(const Json::Value& value, const char* key, const std::string& object) const {
    const Json::Value& found = member(value, key, object);
    if (!found.isString()) {
        fail(object, std::string("\"") + key + "\" is not a text");
    }
    return found.asString();
}

// The fallback stands in for an absent key only: a key that is present with another type, null
// included, still fails.
std::string SourceFile::text(const Json::Value& value, const char* key, const std::string& object,
                             const std::string& fallback) const {
    return value.isMember(key) ? text(value, key, object) : fallback;
}

int SourceFile::integer(const Json::Value& value, const char* key, const std::string& object) const {
    const Json::Value& found = member(value, key, object);
    // isNumeric() turns away true, false and null, which JsonCpp would otherwise convert to 1 or
    // 0. The second test turns away numbers outside the range of int, on which asInt() would throw
    // its own error.
    if (!found.isNumeric() || !found.isConvertibleTo(Json::intValue)) {
        fail(object, std::string("\"") + key + "\" is not a whole number");
    }
    return found.asInt();
}

int SourceFile::integer(const Json::Value& value, const char* key, const std::string& object,
                        int fallback) const {
    return value.isMember(key) ? integer(value, key, object) : fallback;
}

void SourceFile::pair(const Json::Value& value, const char* key, const std::string& object, int& a,
                      int& b) const {
    const Json::Value& found = member(value, key, object);
    if (!found.isArray() || found.size() != 2 || !found[0].isNumeric() || !found[1].isNumeric() ||
        !found[0].isConvertibleTo(Json::intValue) || !found[1].isConvertibleTo(Json::intValue)) {
        fail(object, std::string("\"") + key + "\" is not a pair of whole numbers [a, b]");
    }
    // Set only after both elements have passed, so a failed read leaves the caller's a and b as
    // they were.
    a = found[0].asInt();
    b = found[1].asInt();
}

const Json::Value& SourceFile::list(const Json::Value& value, const char* key,
                                    const std::string& object) const {
    // Static because a reference to it is returned and must outlive the call.
    static const Json::Value empty(Json::arrayValue);
    if (!value.isMember(key)) {
        return empty;
    }
    const Json::Value& found = member(value, key, object);
    if (!found.isArray()) {
        fail(object, std::string("\"") + key + "\" is not a list");
    }
    return found;
}

void SourceFile::checkName(const std::string& name, const std::string& object) const {
    if (name.empty()) {
        fail(object, "the name is empty");
    }
    // Refused anywhere in the name, so "a..b" fails as well as "../a". A slash further in is
    // allowed: "reels/a" passes.
    if (name.find("..") != std::string::npos) {
        fail(object, "the name \"" + name + "\" holds \"..\"");
    }
    if (name.front() == '/') {
        fail(object, "the name \"" + name + "\" starts with \"/\"");
    }
    if (name.find('\\') != std::string::npos) {
        fail(object, "the name \"" + name + "\" holds a backslash");
    }
}

}  // namespace assetgen
