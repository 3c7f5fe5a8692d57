/*
 * Writes and reads the files of an output folder. JSON goes from writeJsonFile() through the
 * recursive writeValue() into one string, then to writeFileAtomically(), which fills a temporary
 * and renames it over the target, so a reader meets the old file or the new one but not half of
 * one. A failure is returned as false, with a message in `error` where the function takes one.
 * Nothing here keeps state between calls.
 */
#include "tools/assetgen/OutputFiles.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace assetgen {

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
    // The process id keeps parallel commands that write the same target out of each other's
    // temporary. It lies in the target's folder because a rename cannot cross file systems.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a late failure such as a full disk shows in the stream
        // before the rename replaces a good file.
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            error = "cannot write " + path;
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

namespace {

// Empty members do not count, so {"a": {}, "b": 1} still goes on one line.
bool holdsContainers(const Json::Value& value) {
    for (const Json::Value& member : value) {
        if ((member.isObject() || member.isArray()) && !member.empty()) {
            return true;
        }
    }
    return false;
}

// Containers of plain values go on one line; others put a member on each line, one space of
// indent per level. Keys come sorted (jsoncpp keeps them so).
void writeValue(std::string& out, const Json::Value& value, int depth) {
    if (!value.isObject() && !value.isArray()) {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        builder["emitUTF8"] = true;
        out += Json::writeString(builder, value);
        return;
    }
    const bool object = value.isObject();
    if (value.empty()) {
        out += object ? "{}" : "[]";
        return;
    }
    // Decided for each container by itself: {"size": [4, 2]} breaks after its brace, while the
    // list inside stays on one line as [4, 2].
    const bool inline_ = !holdsContainers(value);
    const std::string indent(static_cast<std::size_t>(depth + 1), ' ');
    out += object ? "{" : "[";
    bool first = true;
    auto member = [&](const std::string* key, const Json::Value& item) {
        out += first ? "" : ",";
        out += inline_ ? (first ? "" : " ") : "\n" + indent;
        if (key) {
            out += Json::valueToQuotedString(key->c_str()) + ": ";
        }
        writeValue(out, item, depth + 1);
        first = false;
    };
    if (object) {
        for (const std::string& key : value.getMemberNames()) {
            member(&key, value[key]);
        }
    } else {
        for (const Json::Value& item : value) {
            member(nullptr, item);
        }
    }
    out += inline_ ? "" : "\n" + std::string(static_cast<std::size_t>(depth), ' ');
    out += object ? "}" : "]";
}

}  // namespace

bool writeJsonFile(const std::string& path, const Json::Value& value, std::string& error) {
    std::string text;
    writeValue(text, value, 0);
    return writeFileAtomically(path, text + "\n", error);
}

bool readWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return true;
}

std::string md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    // The high half of a byte comes first: 0xa5 gives "a", then "5".
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

bool makeFolders(const std::string& path, std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(path, code);
    // A folder that is there already is a success, since create_directories reports no error for
    // it.
    if (code || !std::filesystem::is_directory(path)) {
        error = "cannot make the folder " + path;
        return false;
    }
    return true;
}

std::string joinPath(const std::string& a, const std::string& b) {
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    return a.back() == '/' ? a + b : a + "/" + b;
}

}  // namespace assetgen
