/*
 * Keeps one key, with the host that issued it, in a small JSON document and turns it back into a
 * request header. takeHeader checks a reply line and writes the pair; headerFor, accountId and has
 * read it back through current(), so the document is the only state that lasts between calls. Each
 * of these four holds the one mutex while it touches the document. hostOf reduces a URL to the
 * name that is stored and later compared.
 */
#include "LMREngine/Utils/RPC/CallerCookie.h"

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "LMREngine/Utils/HexDigest.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/files/AtomicFile.h"
#include "engine/files/DocumentsFolder.h"
#include "engine/files/FileUtils.h"

namespace lumora {

namespace {

struct Kept {
    std::string host;
    std::string key;
};

// A function-local static is built on first use, and its construction is thread-safe.
std::mutex& keptMutex() {
    static std::mutex mutex;
    return mutex;
}

// Text that is empty or all white space has no first position, which gives an empty string.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// A key is hex digits: nothing that could end a header line or start another cookie.
bool acceptableKey(const std::string& key) {
    return !key.empty() && key.size() <= 256 &&
           std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::string documentPath() {
    return engine::DocumentsFolder::path() + "/" + CallerCookie::kDocument;
}

// Read at every call, not cached: the documents folder (and what a test left in it) may change.
// Mutex held.
Kept current() {
    Kept value;
    const std::optional<std::string> text = engine::FileUtils::readFile(documentPath());
    Json::Value document;
    // A document without "key" reads as an empty string, which acceptableKey refuses, so a damaged
    // or missing document looks the same as no key.
    if (text && Json::Reader().parse(*text, document, false) && document.isObject() &&
        acceptableKey(document["key"].asString())) {
        value.host = document["host"].asString();
        value.key = document["key"].asString();
    }
    return value;
}

}  // namespace

std::string CallerCookie::hostOf(const std::string& url) {
    const size_t scheme = url.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        authority.erase(0, at + 1);
    }
    // A bracketed IPv6 address contains colons itself, so it is cut after the bracket: "[::1]:80"
    // gives "[::1]".
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        return LMRString::toLower(
            authority.substr(0, close == std::string::npos ? std::string::npos : close + 1));
    }
    return LMRString::toLower(authority.substr(0, authority.find(':')));
}

std::string CallerCookie::headerFor(const std::string& url) {
    std::lock_guard<std::mutex> lock(keptMutex());
    const Kept value = current();
    if (value.key.empty() || value.host != hostOf(url)) {
        return std::string();
    }
    return std::string("Cookie: ") + kName + "=" + value.key;
}

void CallerCookie::takeHeader(const std::string& url, const std::string& headerLine) {
    const size_t colon = headerLine.find(':');
    if (colon == std::string::npos ||
        LMRString::toLower(trimmed(headerLine.substr(0, colon))) != "set-cookie") {
        return;
    }
    const std::string cookie = trimmed(headerLine.substr(colon + 1));
    const std::string name = std::string(kName) + "=";
    if (cookie.compare(0, name.size(), name) != 0) {
        return;
    }
    // For "glh_key=ab12; Path=/" the name takes 8 characters and ';' is at 12, so 4 characters,
    // "ab12", are taken. Without a ';' the count is huge and substr stops at the end.
    const std::string key = trimmed(cookie.substr(name.size(), cookie.find(';') - name.size()));
    if (!acceptableKey(key)) {
        return;
    }
    std::lock_guard<std::mutex> lock(keptMutex());
    const Kept value = current();
    const std::string host = hostOf(url);
    // A server may repeat the cookie on each reply; an unchanged pair costs no write.
    if (value.key == key && value.host == host) {
        return;
    }
    Json::Value document(Json::objectValue);
    document["host"] = host;
    document["key"] = key;
    if (engine::DocumentsFolder::ensureExists()) {
        engine::AtomicFile::writeWhole(documentPath(), Json::FastWriter().write(document));
    }
}

std::string CallerCookie::accountId() {
    std::string key;
    {
        std::lock_guard<std::mutex> lock(keptMutex());
        key = current().key;
    }
    if (key.empty()) {
        return std::string();
    }
    return HexDigest::sha256(key);
}

bool CallerCookie::has() {
    std::lock_guard<std::mutex> lock(keptMutex());
    return !current().key.empty();
}

}  // namespace lumora
